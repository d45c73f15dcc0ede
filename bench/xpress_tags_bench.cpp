// Scans 50 MB of generated UTF-16 XPress Tags text (paragraphs of about 300 characters, each with a
// few escapes and a break) with an agent that only counts, over a memory stream; then reads the
// same bytes through the text stream alone. Prints both rates and their ratio.

#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/document.h"
#include "xpresstags/bramo_scanner.h"

namespace {

class CountingAgent final : public CTagScannerAgent {
public:
    long long units = 0;
    long long paragraphs = 0;
    int32 PutText(const UTF16TextChar*, int32 count) override {
        units += count;
        return 0;
    }
    int32 EndParagraph(ZqTextAttributeMgr*) override {
        ++paragraphs;
        return 0;
    }
};

std::u16string Generate(size_t bytes) {
    static const char16_t* const kWords[] = {u"alpha",   u"Bravo", u"charlie",    u"D\u00E9lta", u"echo",
                                             u"foxtrot", u"golf",  u"h\u00F4tel", u"India",      u"juliett"};
    static const char16_t* const kEscapes[] = {u"<\\e>", u"<\\!s>", u"<\\#65>", u"<\\_>", u"<\\-\\[>"};
    std::u16string text;
    text.reserve(bytes / 2 + 512);
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    while (text.size() * 2 < bytes) {
        const size_t start = text.size();
        for (int escapes = 0; text.size() - start < 300;) {
            text += kWords[next() % 10];
            if (escapes < 3 && next() % 12 == 0) {
                text += kEscapes[next() % 5];
                ++escapes;
            } else {
                text += u' ';
            }
        }
        text += next() % 4 == 0 ? u"<\\c>" : u"\r";
    }
    return text;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const std::u16string text = Generate(50u * 1000u * 1000u);
    const double megabytes = static_cast<double>(text.size() * 2) / 1e6;
    ZqDocument document(host::NewDocument());

    BramoScanner scanner(&document);
    CountingAgent agent;
    auto start = std::chrono::steady_clock::now();
    {
        ZqMemoryStreamAgent source(text.data(), text.data() + text.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        scanner.Reset();
        scanner.SetFlags(CTaggedTextScanner::kRecognizeTags);
        scanner.Scan(&stream, &agent);
    }
    const double scanSeconds = Seconds(start);

    long long characters = 0;
    start = std::chrono::steady_clock::now();
    {
        ZqMemoryStreamAgent source(text.data(), text.data() + text.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        while (stream.GetChar() >= 0)
            ++characters;
    }
    const double streamSeconds = Seconds(start);

    const double scanRate = megabytes / scanSeconds;
    const double streamRate = megabytes / streamSeconds;
    std::printf("xpress tags scan: %.1f MB, %lld units, %lld paragraphs, %.2f s, %.1f MB/s\n", megabytes,
                agent.units, agent.paragraphs, scanSeconds, scanRate);
    std::printf("text stream alone: %lld characters, %.2f s, %.1f MB/s\n", characters, streamSeconds,
                streamRate);
    std::printf("ratio: %.2f of the text stream's rate\n", scanRate / streamRate);
    return 0;
}
