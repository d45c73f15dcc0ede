// Scans 50 MB of generated UTF-16 XPress Tags text (paragraphs of about 300 characters, each with a
// few escapes and a break) with an agent that only counts, over a memory stream; then reads the
// same bytes through the text stream alone. Prints both rates and their ratio. Then scans 50 MB
// of tag-heavy text (a tag every 50 characters or so: type styles, values, colours and fonts,
// "@name:" at paragraph starts, in version 2.0 with an e-mail address in every line) and prints
// its rate, its ratio to the text stream's and the tags per second. Then runs 1,000,000 short
// scans of a 40-unit value with two tags, as the output path does (Reset and Scan), and prints
// the scans per second and the peak memory after the first 100,000 and after all.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/document.h"
#include "host/plug_in.h"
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

// Paragraphs of about 300 characters with a tag every 50 characters or so; answers the number of
// tags through `tags`.
std::u16string GenerateTagHeavy(size_t bytes, long long* tags) {
    static const char16_t* const kTags[] = {u"<B>",   u"<I>",         u"<z12>",        u"<k20>",
                                            u"<t-5>", u"<cK>",        u"<f\"Times\">", u"<h90>",
                                            u"<s50>", u"<c\"Blau\">", u"<z$>",         u"<P>"};
    static const char16_t* const kWords[] = {u"alpha", u"bravo", u"charlie", u"delta", u"echo", u"foxtrot"};
    static const char16_t* const kSheets[] = {u"@Body:", u"@Head:", u"@:", u"@$:"};
    std::u16string text = u"<v2.0>\r";
    text.reserve(bytes / 2 + 512);
    unsigned state = 4321;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    while (text.size() * 2 < bytes) {
        const size_t start = text.size();
        text += kSheets[next() % 4];
        ++*tags;
        text += u"write to someone@example.com ";
        size_t lastTag = text.size();
        while (text.size() - start < 300) {
            text += kWords[next() % 6];
            text += u' ';
            if (text.size() - lastTag >= 50) {
                text += kTags[next() % 12];
                ++*tags;
                lastTag = text.size();
            }
        }
        text += u"\r";
    }
    return text;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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

    long long tags = 0;
    const std::u16string heavy = GenerateTagHeavy(50u * 1000u * 1000u, &tags);
    const double heavyMegabytes = static_cast<double>(heavy.size() * 2) / 1e6;
    BramoScanner heavyScanner(&document);
    CountingAgent heavyAgent;
    start = std::chrono::steady_clock::now();
    {
        ZqMemoryStreamAgent source(heavy.data(), heavy.data() + heavy.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        heavyScanner.Reset();
        heavyScanner.SetFlags(CTaggedTextScanner::kRecognizeTags);
        heavyScanner.Scan(&stream, &heavyAgent);
    }
    const double heavySeconds = Seconds(start);
    const double heavyRate = heavyMegabytes / heavySeconds;
    std::printf(
        "tag-heavy scan: %.1f MB, %lld tags, %.2f s, %.1f MB/s, %.2f of the text stream's rate, "
        "%.0f tags/s (goal: 0.20 of the rate)\n",
        heavyMegabytes, tags, heavySeconds, heavyRate, heavyRate / streamRate,
        static_cast<double>(tags) / heavySeconds);

    // One scanner for many short pieces, primed as the output path primes it.
    BramoScanner shortScanner(&document);
    {
        const std::u16string header = u"<v2.0><e0>\r";
        ZqMemoryStreamAgent source(header.data(), header.data() + header.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        CTagScannerAgent quiet;
        shortScanner.Scan(&stream, &quiet);
    }
    const std::u16string piece = u"<B>Twenty-three units of text<z14> more.";
    CountingAgent shortAgent;
    constexpr int kScans = 1000000;
    long peakAfterFirst = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScans; ++i) {
        ZqMemoryStreamAgent source(piece.data(), piece.data() + piece.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        shortScanner.Reset();
        shortScanner.SetFlags(CTaggedTextScanner::kRecognizeTags);
        shortScanner.Scan(&stream, &shortAgent);
        if (i == kScans / 10 - 1)
            peakAfterFirst = PeakKilobytes();
    }
    const double shortSeconds = Seconds(start);
    std::printf(
        "short scans: %d of %zu units, %.2f s, %.0f scans/s (goal: 200000), peak memory %ld kB "
        "after %d and %ld kB after all\n",
        kScans, piece.size(), shortSeconds, kScans / shortSeconds, peakAfterFirst, kScans / 10,
        PeakKilobytes());
    return 0;
}

// The box tags bring in the document model's page-item code, which reaches its plug-in through
// GetPlugIn only to place the picture of a missing file; the reader never does.
extern "C" PlugIn* GetPlugIn() { return nullptr; }
