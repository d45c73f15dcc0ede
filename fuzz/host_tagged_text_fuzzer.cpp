// The host tagged-text reader on any text, with an agent that records every call and checks what
// the reader promises: BeginScan first and EndScan once at the end, text in runs of at most 1024
// units with a paragraph end only as a run's last unit, and EndParagraph right after such a run.
// The first byte picks the reader's flags, the stream's encoding and the agent's answers.

#include <cstddef>
#include <cstdint>

#include "docmodel/host_tag_scanner.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/document.h"

namespace {

class CheckingAgent final : public CTagScannerAgent {
public:
    explicit CheckingAgent(uint8_t control) : fControl(control) {}

    int32 BeginScan(ZqTextAttributeMgr*) override {
        Expect(fCalls++ == 0);
        return 0;
    }
    int32 EndParagraph(ZqTextAttributeMgr*) override {
        Expect(fRunEndedWithCR);
        fRunEndedWithCR = false;
        return Call();
    }
    int32 ReportStatus(TagScanStatus status, const UTF16TextChar*, int32) override {
        Expect(status == kTagScanUnknownTag || status == kTagScanMalformedName);
        return (fControl & 0x40) ? status : Call();
    }
    void EndScan(ZqTextAttributeMgr*) override {
        Expect(!fEnded && !fRunEndedWithCR);
        fEnded = true;
    }
    int32 PutText(const UTF16TextChar* units, int32 count) override {
        Expect(count > 0 && count <= CTaggedTextScanner::kBufferUnits && !fRunEndedWithCR);
        for (int32 i = 0; i + 1 < count; ++i)
            Expect(units[i] != 0x0D);
        fRunEndedWithCR = units[count - 1] == 0x0D;
        return Call();
    }
    bool PutSpecialCharacter(UTF32TextChar*) override { return (fControl & 0x20) != 0; }
    int32 BeginTable() override { return Call(); }
    int32 EndTable() override { return Call(); }
    int32 BeginRow() override { return Call(); }
    int32 EndRow() override { return Call(); }
    int32 BeginCell() override { return Call(); }
    int32 EndCell() override { return Call(); }

    bool Ended() const { return fEnded; }

private:
    // Every call counts; with bit 0x80 of the control byte every 50th call answers non-zero.
    int32 Call() { return (fControl & 0x80) && ++fCalls % 50 == 0 ? 99 : 0; }
    static void Expect(bool holds) {
        if (!holds)
            __builtin_trap();
    }

    uint8_t fControl;
    uint32_t fCalls = 0;
    bool fRunEndedWithCR = false;
    bool fEnded = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static IDataBase* db = host::NewDocument();
    static ZqDocument* document = new ZqDocument(db);
    const uint8_t control = data[0];
    const ZqTextEncoding encodings[] = {kZqEncodingMacRoman, kZqEncodingWindows1252, kZqEncodingUTF8,
                                        kZqEncodingUTF16Native};
    const ZqTextEncoding encoding = encodings[(control >> 3) & 0x03];
    {
        ZqMemoryStreamAgent source(data + 1, data + size, encoding);
        ZqTextStream stream(&source, encoding, ZqStream::kFoldLineEnds);
        HostTagScanner scanner(document);
        scanner.SetFlags(control & 0x07);
        CheckingAgent agent(control);
        scanner.Scan(&stream, &agent);
        if (!agent.Ended())
            __builtin_trap();
    }
    // Unknown tag names would pile up from one input to the next.
    FreeHostTagNames();
    return 0;
}
