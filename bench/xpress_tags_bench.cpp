// Scans 50 MB of generated UTF-16 XPress Tags text (paragraphs of about 300 characters, each with a
// few escapes and a break) with an agent that only counts, over a memory stream; then reads the
// same bytes through the text stream alone. Prints both rates and their ratio. Then scans 50 MB
// of tag-heavy text (a tag every 50 characters or so: type styles, values, colours and fonts,
// "@name:" at paragraph starts, in version 2.0 with an e-mail address in every line) and prints
// its rate, its ratio to the text stream's and the tags per second. The same text is scanned
// again under a 200-entry translation table (sources starting with letters common in the text,
// some with code points above U+00FF, a few matching words), and tag-heavy text whose tags are
// macro calls (one call with eight arguments among them) is scanned; both print their rate as a
// share of the plain tag-heavy rate. Then runs 1,000,000 short scans of a 40-unit value with two
// tags, as the output path does (Reset and Scan), and prints the scans per second and the peak
// memory after the first 100,000 and after all; then the same with an "&tte" entry and with a
// macro definition and call in every piece, printing the resident memory after the first
// 100,000 and after all.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/document.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/document.h"
#include "host/plug_in.h"
#include "run_figures.h"
#include "xpresstags/bramo_registration.h"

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

const std::vector<std::u16string> kPlainTags = {u"<B>",   u"<I>",         u"<z12>",        u"<k20>",
                                                u"<t-5>", u"<cK>",        u"<f\"Times\">", u"<h90>",
                                                u"<s50>", u"<c\"Blau\">", u"<z$>",         u"<P>"};

// Macros standing for those tags, and one with eight arguments that puts them out as text.
const char16_t* const kMacroDefinitions =
    u"<&!(b,B)><&!(i,I)><&!(z,z!1)><&!(k,k!1)><&!(t,t!1)><&!(c,c!1)><&!(h,h!1)><&!(s,s!1)><&!(p,P)>"
    u"<&!(w,\">!1 !2 !3 !4 !5 !6 !7 !8<\")>\r";
const std::vector<std::u16string> kMacroCalls = {u"<!b()>",
                                                 u"<!i()>",
                                                 u"<!z(12)>",
                                                 u"<!k(20)>",
                                                 u"<!t(-5)>",
                                                 u"<!c(K)>",
                                                 u"<!h(90)>",
                                                 u"<!s(50)>",
                                                 u"<!z($)>",
                                                 u"<!p()>",
                                                 u"<!w(alpha,bravo,charlie,delta,echo,foxtrot,golf,hotel)>",
                                                 u"<!z(9)>"};

// 200 "&tte" entries: sources of two to four code points starting with letters common in the text
// (a fifth of them with a code point above U+00FF), and four that match words of the text.
std::u16string TranslationEntries() {
    static const char16_t kStarts[] = u"aeohrlcitd";
    static const char16_t kRare[] = u"qjQJ";
    std::u16string tags =
        u"<&tte(alpha,ALPHA!)><&tte(echo,ECHO!)><&tte(someone,SOMEONE!)><&tte(bravo,BRAVO!)>";
    for (int i = 4; i < 200; ++i) {
        std::u16string source(1, kStarts[i % 10]);
        source += i % 5 == 0 ? static_cast<char16_t>(0x0100 + i) : kRare[i % 4];
        for (int extra = 0; extra < i % 3; ++extra)
            source += static_cast<char16_t>(u'a' + (i + extra) % 26);
        tags += u"<&tte(" + source + u",#" + source + u")>";
    }
    return tags + u"\r";
}

// Paragraphs of about 300 characters with a tag every 50 characters or so, the tags taken from
// `tagTexts`, after `prefix`; answers the number of tags through `tags`.
std::u16string GenerateTagHeavy(size_t bytes, long long* tags,
                                const std::vector<std::u16string>& tagTexts = kPlainTags,
                                const std::u16string& prefix = {}) {
    static const char16_t* const kWords[] = {u"alpha", u"bravo", u"charlie", u"delta", u"echo", u"foxtrot"};
    static const char16_t* const kSheets[] = {u"@Body:", u"@Head:", u"@:", u"@$:"};
    std::u16string text = u"<v2.0>\r" + prefix;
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
                text += tagTexts[next() % tagTexts.size()];
                ++*tags;
                lastTag = text.size();
            }
        }
        text += u"\r";
    }
    return text;
}

// The resident memory now.
long ResidentKilobytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A new XPress Tags reader for the document, made as the output path makes it.
std::unique_ptr<CTaggedTextScanner> NewScanner(ZqDocument& document) {
    RegisterBramoScanner();
    return std::unique_ptr<CTaggedTextScanner>(MakeXPressTagsScanner(&document));
}

// Scans the text once with a new scanner and the agent; answers the seconds.
double ScanSeconds(ZqDocument& document, const std::u16string& text, CountingAgent& agent) {
    const std::unique_ptr<CTaggedTextScanner> reader = NewScanner(document);
    CTaggedTextScanner& scanner = *reader;
    const auto start = std::chrono::steady_clock::now();
    ZqMemoryStreamAgent source(text.data(), text.data() + text.size(), kZqEncodingUTF16Native);
    ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
    scanner.Reset();
    scanner.SetFlags(CTaggedTextScanner::kRecognizeTags);
    scanner.Scan(&stream, &agent);
    return Seconds(start);
}

// Short scans of the piece by one scanner, primed as the output path primes it; answers the
// seconds and the memory that `memory` tells after a tenth of them and after all.
double ShortScans(ZqDocument& document, const std::u16string& piece, int scans, long (*memory)(),
                  long* afterFirst, long* afterAll) {
    const std::unique_ptr<CTaggedTextScanner> reader = NewScanner(document);
    CTaggedTextScanner& scanner = *reader;
    {
        const std::u16string header = u"<v2.0><e0>\r";
        ZqMemoryStreamAgent source(header.data(), header.data() + header.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        CTagScannerAgent quiet;
        scanner.Scan(&stream, &quiet);
    }
    CountingAgent agent;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < scans; ++i) {
        ZqMemoryStreamAgent source(piece.data(), piece.data() + piece.size(), kZqEncodingUTF16Native);
        ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
        scanner.Reset();
        scanner.SetFlags(CTaggedTextScanner::kRecognizeTags);
        scanner.Scan(&stream, &agent);
        if (i == scans / 10 - 1)
            *afterFirst = memory();
    }
    *afterAll = memory();
    return Seconds(start);
}

}  // namespace

int main() {
    const std::u16string text = Generate(50u * 1000u * 1000u);
    const double megabytes = static_cast<double>(text.size() * 2) / 1e6;
    ZqDocument document(host::NewDocument());

    CountingAgent agent;
    const double scanSeconds = ScanSeconds(document, text, agent);

    long long characters = 0;
    auto start = std::chrono::steady_clock::now();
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
    CountingAgent heavyAgent;
    const double heavySeconds = ScanSeconds(document, heavy, heavyAgent);
    const double heavyRate = heavyMegabytes / heavySeconds;
    std::printf(
        "tag-heavy scan: %.1f MB, %lld tags, %.2f s, %.1f MB/s, %.2f of the text stream's rate, "
        "%.0f tags/s (goal: 0.20 of the rate)\n",
        heavyMegabytes, tags, heavySeconds, heavyRate, heavyRate / streamRate,
        static_cast<double>(tags) / heavySeconds);

    // The same text under a translation table, and tag-heavy text made of macro calls.
    long long translatedTags = 0;
    const std::u16string translated =
        GenerateTagHeavy(50u * 1000u * 1000u, &translatedTags, kPlainTags, TranslationEntries());
    CountingAgent translatedAgent;
    const double translatedRate =
        static_cast<double>(translated.size() * 2) / 1e6 / ScanSeconds(document, translated, translatedAgent);
    std::printf(
        "tag-heavy scan with 200 translations: %.1f MB/s, %lld units (%lld without), %.2f of the plain "
        "tag-heavy rate (goal: 0.50)\n",
        translatedRate, translatedAgent.units, heavyAgent.units, translatedRate / heavyRate);
    long long calls = 0;
    const std::u16string macros =
        GenerateTagHeavy(50u * 1000u * 1000u, &calls, kMacroCalls, kMacroDefinitions);
    CountingAgent macroAgent;
    const double macroSeconds = ScanSeconds(document, macros, macroAgent);
    const double macroRate = static_cast<double>(macros.size() * 2) / 1e6 / macroSeconds;
    std::printf(
        "tag-heavy scan with macro calls: %.1f MB/s, %lld units, %.0f calls/s, %.2f of the plain tag-heavy "
        "rate (goal: 0.50)\n",
        macroRate, macroAgent.units, static_cast<double>(calls) / macroSeconds, macroRate / heavyRate);

    // One scanner for many short pieces.
    const std::u16string piece = u"<B>Twenty-three units of text<z14> more.";
    constexpr int kScans = 1000000;
    long peakAfterFirst = 0;
    long peakAfterAll = 0;
    const double shortSeconds =
        ShortScans(document, piece, kScans, bench::PeakKilobytes, &peakAfterFirst, &peakAfterAll);
    std::printf(
        "short scans: %d of %zu units, %.2f s, %.0f scans/s (goal: 200000), peak memory %ld kB "
        "after %d and %ld kB after all\n",
        kScans, piece.size(), shortSeconds, kScans / shortSeconds, peakAfterFirst, kScans / 10, peakAfterAll);

    // A repeated entry or definition must not grow the tables.
    const std::u16string repeated[] = {u"<&tte(qz,Q)>" + piece, u"<&!(m,z!1)><!m(14)>" + piece};
    const char* const kinds[] = {"an \"&tte\" entry", "a macro definition and call"};
    for (int k = 0; k < 2; ++k) {
        long first = 0;
        long all = 0;
        const double seconds = ShortScans(document, repeated[k], kScans, ResidentKilobytes, &first, &all);
        std::printf(
            "short scans with %s: %.0f scans/s, resident memory %ld kB after %d and %ld kB after all\n",
            kinds[k], kScans / seconds, first, kScans / 10, all);
    }
    return 0;
}

// The box tags bring in the document model's page-item code, which reaches its plug-in through
// GetPlugIn only to place the picture of a missing file; the reader never does.
extern "C" PlugIn* GetPlugIn() { return nullptr; }
