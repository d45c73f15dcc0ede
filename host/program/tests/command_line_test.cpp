/*
 * Checks how a program's command line is turned into a CommandLine value, and which one-line
 * message comes back when it can't be. Most tests split a readable line into words, pass them to
 * ReadCommandLine and compare either the error text or the fields of the resulting actions. Others
 * call NearestWord, ReadISO8601Time and UsageText directly, since the error messages, the --time
 * option and the help text rest on the same vocabulary. Messages are compared in full, so a new
 * action, option or wording has to be entered here too.
 */
#include "host_program/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host_program {
namespace {

// Splits at white space alone, with no quoting, so a case written as one line can't hold an
// argument that is empty or has a space in it.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Each row pairs a faulty line with the exact message expected. The lists of allowed actions and
// options are spelled out, so adding one to the parser changes several rows.
TEST(ReadCommandLine, RefusesMistakesWithOneLineNamingWhatIsAllowed) {
    struct Case {
        std::string line;
        std::string message;
    };
    // The suggestion in brackets is expected for near misses only: "imprt" lacks one letter of
    // "import" and gets one, "frobnicate" resembles nothing and gets none. A lone digit as a
    // separator is refused because it could mean the character or the code; the message then shows
    // the two-digit form, as in field=09 for a tab.
    const Case cases[] = {
        {"imprt T P d.csv",
         "unknown action \"imprt\" (did you mean \"import\"?); actions are story, import, "
         "text, export, save, layout, update, report, prototype, check, select, action, pdf, png, lock, "
         "unlock, save-copy or badge"},
        {"frobnicate",
         "unknown action \"frobnicate\"; actions are story, import, text, export, save, layout, update, "
         "report, prototype, check, select, action, pdf, png, lock, unlock, save-copy or badge"},
        {"layout a.json layout b.json", "a second \"layout\": a document is laid out once"},
        {"--progres",
         "unknown option \"--progres\" (did you mean \"--progress\"?); options are --plugins, "
         "--open, --user, --clipboard, --time, --progress, --no-progress, --help or --version"},
        {"--open", "option \"--open\" needs a value: --open catalog.hdoc"},
        {"--time 13.12.2026",
         "bad value \"13.12.2026\" for \"--time\": YYYY-MM-DD[THH:MM[:SS[.fraction]]] from 1601 to 9999, "
         "then Z or +HH:MM or -HH:MM (UTC without)"},
        // A password is never a word of the command line, only where to read it.
        {"lock", "lock needs its password's source: password=file:PATH or password=-"},
        {"unlock password=secret",
         "bad value \"secret\" for \"password\" of unlock: file:PATH (the file's first line) or - (a line "
         "of standard input)"},
        {"save-copy c.hdoc password=file:",
         "bad value \"file:\" for \"password\" of save-copy: file:PATH (the file's first line) or - (a "
         "line of standard input)"},
        {"badge maybe", "bad value \"maybe\" for badge: on or off"},
        {"badge on password=-", "badge takes no options, but was given \"password=-\""},
        {"--help=yes", "option \"--help\" takes no value"},
        {"story Only", "story needs 2 operands: story NAME FILE [OPTION=VALUE ...]"},
        {"save", "save needs 1 operand: save FILE"},
        {"import T P d.csv feild=tab",
         "unknown option \"feild\" of import (did you mean \"field\"?); import takes "
         "first, last, header, field, subfield, record, charset, sheet, formatting "
         "or tags"},
        {"import T P d.csv first=0", "bad value \"0\" for \"first\" of import: a record number from 1"},
        {"import T P d.csv field=9",
         "bad value \"9\" for \"field\" of import: one character, a decimal code of two or more digits below "
         "256, or tab, comma, semicolon, pipe, space (field=09 is a tab)"},
        {"import T P d.csv record=5",
         "bad value \"5\" for \"record\" of import: one character, a decimal code of two or more digits "
         "below "
         "256, or tab, comma, semicolon, pipe, space (record=05 is the code 5)"},
        {"import T P d.csv field=300",
         "bad value \"300\" for \"field\" of import: one character, a decimal code "
         "of two or more digits below 256, or tab, comma, semicolon, pipe, space"},
        {"import T P d.csv field=ab",
         "bad value \"ab\" for \"field\" of import: one character, a decimal code "
         "of two or more digits below 256, or tab, comma, semicolon, pipe, space"},
        {"import T P d.csv tags=html", "bad value \"html\" for \"tags\" of import: host or xpress"},
        {"story S s.txt charset=latin1",
         "bad value \"latin1\" for \"charset\" of story: utf-8, utf-16, windows-1252 or mac-roman"},
        {"text S out.txt charset=utf-8", "text takes no options, but was given \"charset=utf-8\""},
        {"select text:P:4",
         "bad object \"text:P:4\"; objects are text:NAME:START:END, story:NAME or frame:NAME"},
        {"select page:P", "bad object \"page:P\"; objects are text:NAME:START:END, story:NAME or frame:NAME"},
        {"pdf out.pdf view=proof", "bad value \"proof\" for \"view\" of pdf: screen or print"},
        {"pdf out.pdf pages=3-2",
         "bad value \"3-2\" for \"pages\" of pdf: a page number from 1, or a range N-M"},
        {"pdf out.pdf pages=0", "bad value \"0\" for \"pages\" of pdf: a page number from 1, or a range N-M"},
        {"pdf out.pdf dpi=72", "unknown option \"dpi\" of pdf; pdf takes pages, view or edges"},
        {"png pages dpi=1201", "bad value \"1201\" for \"dpi\" of png: a resolution from 1 to 1200"},
        {"png pages edges=yes", "bad value \"yes\" for \"edges\" of png: 0 or 1"},
    };
    // Both results are declared inside the loop, so no message or action from one case can be
    // mistaken for the outcome of the next.
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(ReadCommandLine(Words(c.line), &line, &error)) << c.line;
        EXPECT_EQ(error, c.message) << c.line;
        // The comparison above would accept a line break if the expected text had one as well;
        // this check holds the one-line rule for rows added later.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.line;
    }
}

// The same separator can be given as a name, as a decimal code or as the character itself, and
// each form has to end in the same number: "pipe" and "124" both give '|'.
TEST(ReadCommandLine, ReadsSeparatorsByCharacterCodeAndName) {
    struct Case {
        std::string value;
        int32_t code;
    };
    // "\xC2\xA7" is one character, U+00A7, in two bytes of UTF-8. Expecting 0xA7 shows that a
    // value is measured in characters, not bytes. "09" is the tab's code, with the leading zero
    // that sets it apart from the character 9.
    const Case cases[] = {
        {"tab", 9}, {"comma", ','}, {"semicolon", ';'}, {"pipe", '|'},      {"space", ' '},
        {"09", 9},  {"124", '|'},   {";", ';'},         {"\xC2\xA7", 0xA7},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        // ASSERT rather than EXPECT, because a refused line might leave no action and the next
        // check indexes the first one.
        ASSERT_TRUE(ReadCommandLine({"import", "T", "P", "d.csv", "subfield=" + c.value}, &line, &error))
            << c.value << ": " << error;
        EXPECT_EQ(line.actions[0].import.subfieldSeparator, c.code) << c.value;
    }
}

// Program options may stand before, between and after actions, with their value joined by = or as
// the next word. They must not end up among the operands of the action they interrupt, while
// charset=, header= and last= stay with the action they follow.
TEST(ReadCommandLine, ReadsOptionsAnywhereAndActionsWithTheirOwnOptions) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ReadCommandLine(Words("--open=doc.hdoc story P p.txt charset=mac-roman --no-progress "
                                      "import T P d.csv header=1 last=5 -h save out.hdoc --plugins dir"),
                                &line, &error))
        << error;
    EXPECT_EQ(line.open, "doc.hdoc");
    EXPECT_EQ(line.plugins, "dir");
    EXPECT_EQ(line.progress, false);
    EXPECT_TRUE(line.help);
    // The checks below index up to the third action, so a wrong count has to end the test here.
    ASSERT_EQ(line.actions.size(), 3u);
    EXPECT_EQ(line.actions[0].storyEncoding, StoryEncoding::kMacRoman);
    EXPECT_EQ(line.actions[1].operands, (std::vector<std::string>{"T", "P", "d.csv"}));
    EXPECT_EQ(line.actions[1].import.headerRecord, true);
    EXPECT_EQ(line.actions[1].import.lastRecord, 5);
    EXPECT_EQ(line.actions[2].kind, ActionKind::kSave);
}

// Two pdf actions surround a png action, so settings that leaked from one action to the next would
// show in the last one.
TEST(ReadCommandLine, ReadsHowPagesAreDrawn) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ReadCommandLine(
        Words("pdf a.pdf pages=2-5 view=print edges=1 png out dpi=150 pages=3 pdf b.pdf"), &line, &error))
        << error;
    ASSERT_EQ(line.actions.size(), 3u);
    const DrawSettings& pdf = line.actions[0].draw;
    // A range keeps both ends as written, counted from 1.
    EXPECT_EQ(pdf.pages, (std::pair{2, 5}));
    EXPECT_TRUE(pdf.print);
    EXPECT_TRUE(pdf.edges);
    const DrawSettings& png = line.actions[1].draw;
    EXPECT_EQ(png.dpi, 150);
    // A single page is stored as a range that starts and ends on it, so 3 becomes 3 to 3.
    EXPECT_EQ(png.pages, (std::pair{3, 3}));
    EXPECT_FALSE(png.print);
    // Without options: every page on screen, no edges, 72 dpi.
    const DrawSettings& plain = line.actions[2].draw;
    EXPECT_FALSE(plain.pages);
    EXPECT_FALSE(plain.print || plain.edges);
    EXPECT_EQ(plain.dpi, 72);
}

TEST(ReadISO8601Time, ReadsDatesTimesAndZonesAsTicksSince1601) {
    // One tick is 100 nanoseconds, which makes ten million to the second.
    constexpr int64_t kSecond = 10'000'000;
    // 1970-01-01 00:00:00 UTC.
    constexpr int64_t kUnixEpoch = 11'644'473'600 * kSecond;
    struct Case {
        std::string_view text;
        std::optional<int64_t> ticks;
    };
    // For 2026-12-13T10:15:30, 20,800 days after 1970-01-01 make 1,797,120,000 seconds, and
    // 10:15:30 adds 36,930, which gives 1,797,156,930. The rows with +01:00 and -05:00 name the
    // same instant, since the offset is taken off the local time. A fraction finer than a tick is
    // cut, not rounded: .123456789 gives 1,234,567 ticks. 1601-01-01T00:00:00+00:01 is refused
    // because in UTC it falls a minute before tick zero.
    const Case cases[] = {
        {"1970-01-01", kUnixEpoch},
        {"1601-01-01T00:00:00Z", 0},
        {"2026-12-13T10:15:30Z", kUnixEpoch + 1'797'156'930 * kSecond},
        {"2026-12-13T10:15:30", kUnixEpoch + 1'797'156'930 * kSecond},
        {"2026-12-13T11:15:30+01:00", kUnixEpoch + 1'797'156'930 * kSecond},
        {"2026-12-13T05:15:30-05:00", kUnixEpoch + 1'797'156'930 * kSecond},
        {"2026-12-13T10:15", kUnixEpoch + 1'797'156'900 * kSecond},
        {"1970-01-01T00:00:00.1234567Z", kUnixEpoch + 1'234'567},
        {"1970-01-01T00:00:00.123456789", kUnixEpoch + 1'234'567},
        {"2024-02-29", kUnixEpoch + 19'782 * 86'400 * kSecond},
        {"9999-12-31T23:59:59Z", kUnixEpoch + 253'402'300'799 * kSecond},
        // Not an instant: dates that do not exist, times out of range, stray text, before 1601.
        {"2023-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-12-13T24:00:00", std::nullopt},
        {"2026-12-13T10:60", std::nullopt},
        {"2026-12-13T10:15:60", std::nullopt},
        {"2026-12-13T10:15:30.", std::nullopt},
        {"2026-12-13T10", std::nullopt},
        {"2026-12-13 10:15", std::nullopt},
        {"2026-12-13T10:15+1", std::nullopt},
        {"2026-12-13Z ", std::nullopt},
        {"1600-12-31", std::nullopt},
        {"1601-01-01T00:00:00+00:01", std::nullopt},
        {"26-12-13", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadISO8601Time(c.text), c.ticks) << c.text;
    // The option has to deliver the same ticks as the function called directly.
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ReadCommandLine({"--time=1970-01-01", "save", "a.hdoc"}, &line, &error)) << error;
    EXPECT_EQ(line.startTime, kUnixEpoch);
}

TEST(NearestWord, SuggestsOnlySlipsOfTheKeyboard) {
    // "update" is left out of this list on purpose of the last check: it is then an unknown word
    // with no near neighbour, not an exact match.
    const std::vector<std::string_view> known = {"story", "import", "text", "export", "save", "report"};
    // Two swapped letters, then one missing letter in each of the next two, are close enough for a
    // suggestion.
    EXPECT_EQ(NearestWord("imoprt", known), "import");
    EXPECT_EQ(NearestWord("sav", known), "save");
    EXPECT_EQ(NearestWord("txt", known), "text");
    // An empty result means no suggestion. A single letter is too little to go on, even though
    // "text" and "export" contain it.
    EXPECT_EQ(NearestWord("x", known), "");
    EXPECT_EQ(NearestWord("update", known), "");
}

TEST(UsageText, ShowsEveryActionAndOptionWithAnExample) {
    const std::string usage = UsageText();
    // The fragments include the operand names, so renaming an operand in the help text fails here
    // as well.
    for (const char* word : {"story NAME FILE",
                             "import TARGET PROTOTYPE FILE",
                             "text NAME FILE",
                             "export NAME FILE",
                             "save FILE",
                             "--plugins DIR",
                             "--open FILE",
                             "--clipboard FILE",
                             "action ACTION",
                             "--progress",
                             "--no-progress",
                             "--help",
                             "--version",
                             "charset=",
                             "field=",
                             "sheet=",
                             "tags=",
                             "pdf FILE",
                             "png FOLDER",
                             "pages=",
                             "view=",
                             "edges=",
                             "dpi=",
                             "lock [OPTION=VALUE ...]",
                             "unlock [OPTION=VALUE ...]",
                             "save-copy FILE",
                             "badge on|off",
                             "password=",
                             "--user NAME",
                             "--time ISO-8601"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // One example for each action and each program option.
    std::size_t examples = 0;
    // The search resumes one character after each hit, so each "e.g. " is counted once.
    for (std::size_t at = usage.find("e.g. "); at != std::string::npos; at = usage.find("e.g. ", at + 1))
        ++examples;
    // Eighteen actions plus nine program options, the same ones the error messages of the first
    // test list. One added without an example, or without raising this sum, fails.
    EXPECT_EQ(examples, 18u + 9u);
}

}  // namespace
}  // namespace host_program
