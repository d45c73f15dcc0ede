// The XPress Tags reader on any text, scanned twice with a Reset between, as the output path
// reads one piece after another. The agent checks what the reader promises: BeginScan first and
// EndScan once at the end, text in runs of at most 1024 units with a paragraph end only as a
// run's last unit, and EndParagraph right after such a run. The first byte picks the mode bits
// (bits 0-2), 8-bit text through a text stream or UTF-16 units through the view the output path
// reads fields with (bit 3), whether the scanner is given the output path's header first (bit 4)
// and whether the agent stops the scan at some call (bit 7). Every file name the reader asks the
// agent for is a file made from a slice of the input, so translation files are read too: the
// bytes after the first 0x1A (a control character the reader drops), or without one, from an
// offset that the name picks.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "docmodel/document.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/file_uri.h"

#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "foundation/utf16_text_source.h"
#include "host/document.h"
#include "host/plug_in.h"
#include "xpresstags/bramo_registration.h"

namespace {

// The file that every name resolves to, in a folder of its own for the process.
const std::string& SliceFilePath() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string folder = std::string(base && *base ? base : "/tmp") + "/xpress-tags-fuzz-XXXXXX";
        if (!::mkdtemp(folder.data()))
            return std::string();
        return folder + "/slice";
    }();
    return path;
}

void RemoveSliceFile() {
    const std::string& path = SliceFilePath();
    if (path.empty())
        return;
    std::remove(path.c_str());
    ::rmdir(path.substr(0, path.rfind('/')).c_str());
}

class CheckingAgent final : public CTagScannerAgent {
public:
    CheckingAgent(uint8_t control, const uint8_t* input, size_t size)
        : fControl(control), fInput(input), fSize(size) {}

    // Writes the slice that the name picks and answers its file.
    int32 ResolveFile(URI* uri, const UTF16TextChar* path) override {
        Expect(uri != nullptr && path != nullptr);
        const std::string& file = SliceFilePath();
        if (file.empty())
            return kFileNotFound;
        const void* mark = fSize > 0 ? std::memchr(fInput, 0x1A, fSize) : nullptr;
        size_t start = 0;
        if (mark) {
            start = static_cast<size_t>(static_cast<const uint8_t*>(mark) - fInput) + 1;
        } else {
            size_t sum = 0;
            for (const UTF16TextChar* unit = path; *unit != 0; ++unit)
                sum += *unit;
            start = fSize > 0 ? sum % fSize : 0;
        }
        FILE* out = std::fopen(file.c_str(), "wb");
        if (!out)
            return kFileNotFound;
        std::fwrite(fInput + start, 1, fSize - start, out);
        std::fclose(out);
        const std::u16string text(file.begin(), file.end());
        SetURIFromPath(*uri, text.data(), static_cast<int32>(text.size()), false, nullptr);
        return 0;
    }

    int32 BeginScan(ZqTextAttributeMgr*) override {
        Expect(fCalls++ == 0);
        return 0;
    }
    int32 EndParagraph(ZqTextAttributeMgr*) override {
        Expect(fRunEndedWithCR);
        fRunEndedWithCR = false;
        return Call();
    }
    int32 ReportStatus(TagScanStatus status, const UTF16TextChar* tagName, int32) override {
        Expect(status > 0 && tagName != nullptr);
        return Call();
    }
    void EndScan(ZqTextAttributeMgr*) override {
        Expect(!fEnded);
        fEnded = true;
    }
    int32 PutText(const UTF16TextChar* units, int32 count) override {
        Expect(count > 0 && count <= CTaggedTextScanner::kBufferUnits && !fRunEndedWithCR);
        for (int32 i = 0; i + 1 < count; ++i)
            Expect(units[i] != 0x0D);
        fRunEndedWithCR = units[count - 1] == 0x0D;
        Call();
        return 0;
    }

    bool Ended() const { return fEnded; }

private:
    // With bit 0x80 of the control byte every 40th call answers non-zero.
    int32 Call() { return (fControl & 0x80) && ++fCalls % 40 == 0 ? 7 : 0; }
    static void Expect(bool holds) {
        if (!holds)
            __builtin_trap();
    }

    uint8_t fControl;
    const uint8_t* fInput;
    size_t fSize;
    uint32_t fCalls = 0;
    bool fRunEndedWithCR = false;
    bool fEnded = false;
};

void ScanOnce(CTaggedTextScanner& scanner, ZqTextSource& source, const uint8_t* begin, const uint8_t* end,
              uint8_t control) {
    CheckingAgent agent(control, begin, static_cast<size_t>(end - begin));
    scanner.Reset();
    scanner.SetFlags(control & 0x07);
    scanner.Scan(&source, &agent);
    if (!agent.Ended())
        __builtin_trap();
}

// Twice over the same text, from its start each time.
void ScanTwice(CTaggedTextScanner& scanner, const uint8_t* begin, const uint8_t* end, uint8_t control) {
    if (control & 0x08) {
        // Whole units; an odd last byte is left out.
        std::u16string units(static_cast<size_t>(end - begin) / 2, u'\0');
        std::memcpy(units.data(), begin, units.size() * sizeof(char16_t));
        for (int pass = 0; pass < 2; ++pass) {
            ZqUTF16TextSource source(units);
            ScanOnce(scanner, source, begin, end, control);
        }
        return;
    }
    for (int pass = 0; pass < 2; ++pass) {
        ZqMemoryStreamAgent bytes(begin, end, kZqEncodingMacRoman);
        ZqTextStream stream(&bytes, kZqEncodingMacRoman, 0);
        ScanOnce(scanner, stream, begin, end, control);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static IDataBase* db = host::NewDocument();
    // The path is made before the removal is registered, so that it outlives the removal.
    static const int removal = (SliceFilePath(), std::atexit(RemoveSliceFile));
    (void)removal;
    static ZqDocument* document = new ZqDocument(db);
    const uint8_t control = data[0];
    static const bool registered = (RegisterBramoScanner(), true);
    (void)registered;
    const std::unique_ptr<CTaggedTextScanner> reader(MakeXPressTagsScanner(document));
    CTaggedTextScanner& scanner = *reader;
    if (control & 0x10)
        scanner.SetHeader(2.0, 1);
    ScanTwice(scanner, data + 1, data + size, control);
    return 0;
}

// The box tags bring in the document model's page-item code, which reaches its plug-in through
// GetPlugIn only to place the picture of a missing file; the reader never does.
extern "C" PlugIn* GetPlugIn() { return nullptr; }
