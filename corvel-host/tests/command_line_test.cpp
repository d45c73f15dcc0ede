/*
 * Checks how the program reads its command line, script values, times and action files, and fixes
 * the exact wording of its refusals. Tables of inputs go through one reader at a time. A refused
 * command line, script value or action file gives false and an error text, while a refused time
 * gives an empty optional. The same action grammar is tried both as command-line words and as
 * lines of an action file, so a change to a rule, an action name or an option list can break cases
 * in several tests at once.
 */
#include "host_program/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host_program {
namespace {

// Cuts a line at white space only and knows nothing of quotes or backslashes. An argument that
// itself holds a blank, tab or newline cannot be written this way, so tests that need one pass the
// list of words directly.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // The extraction skips runs of blanks and fails at the end of the text, so no empty word is
    // ever added.
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Messages are compared whole, so adding or renaming an action or option means editing the lists
// quoted here. A near miss such as "imprt" earns a suggestion, while "frobnicate" resembles
// nothing known and gets the list alone.
TEST(ReadCommandLine, RefusesMistakesWithOneLineNamingWhatIsAllowed) {
    struct Case {
        std::string line;
        std::string message;
    };
    // Several cases sit one step beyond a limit: 86401 seconds of idling, 1201 dpi, page 0, record
    // 0. A single digit as separator is refused because it could mean the character or its code;
    // the message then offers the two-digit spelling, so field=9 is answered with field=09. The
    // value 300 gets no such hint, since it is no code below 256.
    const Case cases[] = {
        {"imprt T P d.csv",
         "unknown action \"imprt\" (did you mean \"import\"?); actions are story, import, "
         "text, export, save, layout, update, report, prototype, check, select, action, pdf, png, lock, "
         "unlock, save-copy, badge, call, get, set, field, fields or run"},
        {"frobnicate",
         "unknown action \"frobnicate\"; actions are story, import, text, export, save, layout, update, "
         "report, prototype, check, select, action, pdf, png, lock, unlock, save-copy, badge, call, get, "
         "set, "
         "field, fields or run"},
        {"layout a.json layout b.json", "a second \"layout\": a document is laid out once"},
        {"--progres",
         "unknown option \"--progres\" (did you mean \"--progress\"?); options are --plugins, "
         "--open, --user, --clipboard, --answers, --time, --idle, --news-url, --progress, --no-progress, "
         "--help or "
         "--version"},
        {"--idle 1.5", "bad value \"1.5\" for \"--idle\": whole seconds from 0 to 86400"},
        {"--idle 86401", "bad value \"86401\" for \"--idle\": whole seconds from 0 to 86400"},
        {"--idle -1", "bad value \"-1\" for \"--idle\": whole seconds from 0 to 86400"},
        {"--news-url ftp://127.0.0.1/feed.xml",
         "bad value \"ftp://127.0.0.1/feed.xml\" for \"--news-url\": an http:// or https:// address"},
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
        {"field 3 x", "bad field \"3\" for field: 1 (0x4901) or 2 (0x4902)"},
        {"field 1 x select=4:2",
         "bad value \"4:2\" for \"select\" of field: START:END, the characters from START to END (equal: the "
         "caret at START)"},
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
        {"call page:1 ZQDI",
         "call: bad object \"page:1\"; objects are document, story:NAME, "
         "text:NAME:START:END, frame:NAME or uid:N"},
        {"call document ZQD", "call: bad ID \"ZQD\": four characters, as in ZQDI"},
        {"call document ZQDI OVfirst=1",
         "call: bad parameter \"OVfirst=1\": PARAM=VALUE with a four-character PARAM, as in "
         "OVff=file:products.csv"},
        {"call document ZQDI OVfr=99999999999",
         "call: bad value \"99999999999\" of OVfr: the integer 99999999999 lies outside 32 bits"},
        {"call document ZQDI OVfm=enum:ab",
         "call: bad value \"enum:ab\" of OVfm: enum: needs four characters, as "
         "in enum:ovCd"},
        {"get text:T:5:2 ZQSS",
         "get: bad object \"text:T:5:2\"; objects are document, story:NAME, "
         "text:NAME:START:END, frame:NAME or uid:N"},
        {"set story:T ZQNM", "set needs 3 operands: set OBJECT ID VALUE"},
        {"set story:T ZQNM [1,", "set: bad value \"[1,\": a value is missing (\"\" is empty text)"},
        {"set uid:0 ZQNM x",
         "set: bad object \"uid:0\"; objects are document, story:NAME, "
         "text:NAME:START:END, frame:NAME or uid:N"},
    };
    for (const Case& c : cases) {
        // A new result and error for each case keep one refusal from leaving text that the next
        // case would be compared with.
        CommandLine line;
        std::string error;
        // The case's line is streamed into every check, because a failure inside a loop would
        // otherwise not tell which case broke.
        EXPECT_FALSE(ReadCommandLine(Words(c.line), &line, &error)) << c.line;
        EXPECT_EQ(error, c.message) << c.line;
        // Holds for the expected texts too, since they equal the error: a message with a line
        // break would fail here even if the table were edited to match.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.line;
    }
}

// A file name that is refused is shown on one line, whatever bytes it holds.
TEST(ReadCommandLine, ShowsARefusedFileNameOnOneLine) {
    // The name holds a newline and a tab, at which Words would split it, so the arguments are
    // given as a list.
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ReadCommandLine({"story", "S", "a\xFF\nb\tc.txt"}, &line, &error));
    // The invalid byte and the control characters appear as a backslash, x and two hex digits. The
    // b after \x0A and the c after \x09 are letters of the name itself, not further digits.
    EXPECT_EQ(error, "the file name \"a\\xFF\\x0Ab\\x09c.txt\" is not UTF-8; rename the file");
}

// A separator may be given as a name, as a decimal code of two or more digits, or as the character
// itself. All three spellings end up as one number.
TEST(ReadCommandLine, ReadsSeparatorsByCharacterCodeAndName) {
    struct Case {
        std::string value;
        int32_t code;
    };
    // "124" is the decimal code of the pipe and so equals the name "pipe". The last value is two
    // bytes of UTF-8 but one character, U+00A7, so the reader has to count characters and not
    // bytes.
    const Case cases[] = {
        {"tab", 9}, {"comma", ','}, {"semicolon", ';'}, {"pipe", '|'},      {"space", ' '},
        {"09", 9},  {"124", '|'},   {";", ';'},         {"\xC2\xA7", 0xA7},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        // Stops the test on failure, because the next check indexes the first action, which a
        // refused line need not have produced.
        ASSERT_TRUE(ReadCommandLine({"import", "T", "P", "d.csv", "subfield=" + c.value}, &line, &error))
            << c.value << ": " << error;
        EXPECT_EQ(line.actions[0].import.subfieldSeparator, c.code) << c.value;
    }
}

// Program options may stand before, between and after actions, and even among an action's own
// options: here -h comes after last=5 and before save. Values are accepted both joined by "=" and
// as the next word.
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
    // Asserted before the actions are indexed. Three also shows that "dir" was taken as the value
    // of --plugins and not as a fourth action.
    ASSERT_EQ(line.actions.size(), 3u);
    // The charset belongs to the story action it follows; header and last go to the import after
    // it.
    EXPECT_EQ(line.actions[0].storyEncoding, StoryEncoding::kMacRoman);
    // Operands keep their order and exclude the OPTION=VALUE words, which are stored in the
    // action's import settings.
    EXPECT_EQ(line.actions[1].operands, (std::vector<std::string>{"T", "P", "d.csv"}));
    EXPECT_EQ(line.actions[1].import.headerRecord, true);
    EXPECT_EQ(line.actions[1].import.lastRecord, 5);
    EXPECT_EQ(line.actions[2].row->name, "save");
}

// Keys held for a menu action come after its name, as words of their own or hung on it.
TEST(ReadCommandLine, ReadsTheKeysOfAMenuAction) {
    // Three spellings are read in one line, so the test also shows that a key held for one action
    // does not carry over to the next.
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ReadCommandLine(Words("action import+shift+command action import-clipboard +option action "
                                      "import +shift"),
                                &line, &error))
        << error;
    // The words +option and +shift are attached to the action before them, so they add no entries
    // of their own.
    ASSERT_EQ(line.actions.size(), 3u);
    // The keys are cut off the name: "import+shift+command" leaves the operand "import" with shift
    // and command set.
    EXPECT_EQ(line.actions[0].operands[0], "import");
    EXPECT_TRUE(line.actions[0].keys.shift && line.actions[0].keys.command && !line.actions[0].keys.option);
    // A hyphen is part of the name; only a plus sign starts a key.
    EXPECT_EQ(line.actions[1].operands[0], "import-clipboard");
    EXPECT_TRUE(line.actions[1].keys.option && !line.actions[1].keys.shift);
    EXPECT_TRUE(line.actions[2].keys.shift && !line.actions[2].keys.command);
    EXPECT_FALSE(ReadCommandLine(Words("action import+control"), &line, &error));
    // Only the start of the message is required here, so the list of known keys can grow without
    // touching this test.
    EXPECT_NE(error.find("unknown key \"+control\""), std::string::npos) << error;
}

// Drawing options are kept per action. The three actions in one line show that print, edges and
// pages from an earlier one do not leak into a later one.
TEST(ReadCommandLine, ReadsHowPagesAreDrawn) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ReadCommandLine(
        Words("pdf a.pdf pages=2-5 view=print edges=1 png out dpi=150 pages=3 pdf b.pdf"), &line, &error))
        << error;
    ASSERT_EQ(line.actions.size(), 3u);
    // These references point into the actions of line, so line must not be read into again while
    // they are in use.
    const DrawSettings& pdf = line.actions[0].draw;
    // A range is stored as its first and last page, both included.
    EXPECT_EQ(pdf.pages, (std::pair{2, 5}));
    EXPECT_TRUE(pdf.print);
    EXPECT_TRUE(pdf.edges);
    const DrawSettings& png = line.actions[1].draw;
    EXPECT_EQ(png.dpi, 150);
    // A single page becomes a range with equal ends, so code that draws needs to handle only
    // pairs.
    EXPECT_EQ(png.pages, (std::pair{3, 3}));
    // The pdf before it asked for view=print; the png did not, and keeps the default.
    EXPECT_FALSE(png.print);
    // Without options: every page on screen, no edges, 72 dpi.
    const DrawSettings& plain = line.actions[2].draw;
    // An empty optional stands for every page, which no pair of numbers could say without knowing
    // the document's length.
    EXPECT_FALSE(plain.pages);
    EXPECT_FALSE(plain.print || plain.edges);
    EXPECT_EQ(plain.dpi, 72);
}

// A tick is 100 nanoseconds, so a second has ten million of them. Text that names no valid instant
// gives an empty optional rather than 0, because 0 is itself a valid answer: the start of 1601.
TEST(ReadISO8601Time, ReadsDatesTimesAndZonesAsTicksSince1601) {
    // Kept in 64 bits: even the last second of 9999 comes to about 2.65e18 ticks, below the limit
    // of about 9.22e18.
    constexpr int64_t kSecond = 10'000'000;
    // 1970-01-01 00:00:00 UTC.
    constexpr int64_t kUnixEpoch = 11'644'473'600 * kSecond;
    struct Case {
        std::string_view text;
        std::optional<int64_t> ticks;
    };
    // A zone is subtracted to reach UTC: 11:15:30+01:00 and 05:15:30-05:00 both mean 10:15:30Z.
    // Digits beyond the seventh are dropped, not rounded, so .123456789 gives 1234567 ticks and
    // not 1234568. The range is checked after the zone is applied: midnight on 1601-01-01 at
    // +00:01 is refused because it falls one minute before the first tick.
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
    // Comparing optionals covers both halves of the table: a refusal has to be empty, and a
    // reading has to match to the tick.
    for (const Case& c : cases)
        EXPECT_EQ(ReadISO8601Time(c.text), c.ticks) << c.text;
    // The remaining checks take the same time text through the command line, to show that --time
    // stores the reader's ticks unchanged.
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ReadCommandLine({"--time=1970-01-01", "save", "a.hdoc"}, &line, &error)) << error;
    EXPECT_EQ(line.startTime, kUnixEpoch);
    // A command line made of options alone, with no action, is accepted.
    ASSERT_TRUE(ReadCommandLine({"--idle", "10", "--news-url=http://127.0.0.1:8765/feed.xml"}, &line, &error))
        << error;
    EXPECT_EQ(line.idleSeconds, 10);
    EXPECT_EQ(line.newsURL, "http://127.0.0.1:8765/feed.xml");
}

// Each value is read, written, read again and written again. The written form has to be stable, so
// that a value printed by the program can be given back to it.
TEST(ReadScriptValue, ReadsEveryKindAndWritesItBackTheSameWay) {
    struct Case {
        std::string_view text;
        ScriptValueText::Kind kind;
        std::string_view written;
    };
    // The spelling decides the kind. An http address has a colon but no prefix the reader knows,
    // so it stays text. In text:A:b:2:5 the last two parts are the range, which leaves A:b as a
    // name with a colon in it. Writing normalises: blanks between list items go, and the bare word
    // two comes back in quotes.
    const Case cases[] = {
        {"true", ScriptValueText::kBoolean, "true"},
        {"false", ScriptValueText::kBoolean, "false"},
        {"-2147483648", ScriptValueText::kInteger, "-2147483648"},
        {"2147483647", ScriptValueText::kInteger, "2147483647"},
        {"Prototype", ScriptValueText::kText, "\"Prototype\""},
        // Quotes make text of what would read as something else.
        {"\"true\"", ScriptValueText::kText, "\"true\""},
        {"\"a \\\"b\\\" \\\\ \\r\\n\\t\"", ScriptValueText::kText, "\"a \\\"b\\\" \\\\ \\r\\n\\t\""},
        {"\"\"", ScriptValueText::kText, "\"\""},
        {"http://example.com/a", ScriptValueText::kText, "\"http://example.com/a\""},
        {"file:data/products.csv", ScriptValueText::kFile, "file:data/products.csv"},
        {"bytes:lock.bin", ScriptValueText::kBytes, "bytes:lock.bin"},
        {"enum:ovWk", ScriptValueText::kEnumeration, "enum:ovWk"},
        {"document", ScriptValueText::kObject, "document"},
        {"story:Body text", ScriptValueText::kObject, "story:Body text"},
        {"text:A:b:2:5", ScriptValueText::kObject, "text:A:b:2:5"},
        {"frame:Body", ScriptValueText::kObject, "frame:Body"},
        {"uid:42", ScriptValueText::kObject, "uid:42"},
        {"[]", ScriptValueText::kList, "[]"},
        {"[ 1 ,two, \"3, 4\", [story:S, [false]] ]", ScriptValueText::kList,
         "[1, \"two\", \"3, 4\", [story:S, [false]]]"},
    };
    for (const Case& c : cases) {
        ScriptValueText value;
        std::string error;
        ASSERT_TRUE(ReadScriptValue(c.text, &value, &error)) << c.text << ": " << error;
        EXPECT_EQ(value.kind, c.kind) << c.text;
        EXPECT_EQ(ScriptValueString(value), c.written) << c.text;
        ScriptValueText again;
        // Reads the program's own output, not the case's text, so an escape or quote that is
        // written wrongly shows up here.
        ASSERT_TRUE(ReadScriptValue(ScriptValueString(value), &again, &error)) << c.text << ": " << error;
        EXPECT_EQ(ScriptValueString(again), c.written) << c.text;
    }
    // The two integers lie one beyond the 32-bit limits accepted above; they are refused and do
    // not fall back to text. Others lack a closing mark, use an unknown escape, go on after the
    // closing quote, give a range without its end, nest lists too deeply, or are not valid UTF-8.
    const std::string_view refused[] = {"",           "[1, 2",
                                        "\"open",     "\"\\x\"",
                                        "2147483648", "-2147483649",
                                        "file:",      "enum:toolong",
                                        "\"a\"b",     "[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]",
                                        "text:S:1",   "\xFF"};
    for (const std::string_view text : refused) {
        ScriptValueText value;
        std::string error;
        EXPECT_FALSE(ReadScriptValue(text, &value, &error)) << text;
        // The wording is left open here, but a refusal without a reason would leave the user with
        // nothing to act on.
        EXPECT_FALSE(error.empty()) << text;
    }
}

// An action takes parameters until a word starts the next action: OVdl=false still belongs to
// call, while get begins a new entry.
TEST(ReadCommandLine, ReadsScriptActionsWithTheirObjectsParametersAndValues) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(
        ReadCommandLine({"call", "document", "ZQDI", "OVpr=Prototype", "OVff=file:d.csv", "OVdl=false", "get",
                         "story:T", "ZQNM", "set", "text:T:0:3", "ZQSS", "\"Head\"", "run", "a.actions"},
                        &line, &error))
        << error;
    ASSERT_EQ(line.actions.size(), 4u);
    const Action& call = line.actions[0];
    EXPECT_EQ(call.scriptObject.kind, ScriptObjectText::kDocument);
    EXPECT_EQ(call.scriptID, "ZQDI");
    // Parameters are pairs of name and parsed value in the order given, which the indexes below
    // rely on.
    ASSERT_EQ(call.parameters.size(), 3u);
    EXPECT_EQ(call.parameters[1].first, "OVff");
    EXPECT_EQ(call.parameters[1].second.kind, ScriptValueText::kFile);
    EXPECT_EQ(call.parameters[2].second.kind, ScriptValueText::kBoolean);
    EXPECT_EQ(line.actions[1].scriptObject.story, "T");
    // The object text:T:0:3 is split into its parts, and the end is kept as a number.
    EXPECT_EQ(line.actions[2].scriptObject.end, 3);
    // The quotes only mark the value as text and are not part of it.
    EXPECT_EQ(line.actions[2].value.text, "Head");
    EXPECT_EQ(line.actions[3].row->name, "run");
}

// Quoting is undone once here, and what remains is a list of words as a shell would pass it.
// Quotes meant for a script value therefore need a second layer around them.
TEST(SplitActionLine, SplitsAsAShellDoes) {
    struct Case {
        std::string_view line;
        std::vector<std::string> words;
    };
    // In the first case the single quotes go and the double ones stay, so the script value reader
    // still sees "a, b" as one quoted text. A trailing carriage return counts as white space. A #
    // starts a comment only at the beginning of a word, so a#b remains a file name.
    const Case cases[] = {
        {"  call document  ZQDS\t OVfs='\"a, b\"' \r", {"call", "document", "ZQDS", "OVfs=\"a, b\""}},
        {"story \"My story\" my\\ file.txt", {"story", "My story", "my file.txt"}},
        {"set story:S ZQNM \"\\\"q\\\"\"", {"set", "story:S", "ZQNM", "\"q\""}},
        {"save out.hdoc # the end", {"save", "out.hdoc"}},
        {"save a#b", {"save", "a#b"}},
        {"   # a comment", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(SplitActionLine(c.line, &words, &error)) << c.line << ": " << error;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    std::string error;
    // An unclosed quote of either kind is an error; the rest of the line is not taken as the word.
    EXPECT_FALSE(SplitActionLine("save 'open", &words, &error));
    EXPECT_FALSE(SplitActionLine("save \"open", &words, &error));
}

// The reader is given the file's contents, not its path; the second argument is only the name that
// messages show before the line number.
TEST(ReadActionFile, ReadsOneActionALineAndNamesTheLineOfAMistake) {
    std::vector<Action> actions;
    std::string error;
    ASSERT_TRUE(
        ReadActionFile("# catalog\n\nstory P p.txt\r\ncall document ZQDI OVff=file:d.csv\nsave o.hdoc", "a",
                       &actions, &error))
        << error;
    // Five lines give three actions, because the comment and the blank line produce none. The
    // story line ends in a carriage return and is still read.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[1].row->name, "call");
    EXPECT_EQ(actions[2].operands[0], "o.hdoc");
    struct Case {
        std::string_view text;
        std::string message;
    };
    const Case cases[] = {
        {"save a\nsav b",
         "f.actions:2: unknown action \"sav\" (did you mean \"save\"?); actions are story, "
         "import, text, export, save, layout, update, report, prototype, check, select, action, "
         "pdf, png, lock, unlock, save-copy, badge, call, get, set, field, fields or run"},
        {"save a save b", "f.actions:1: one action a line"},
        {"\n\n--no-progress save a", "f.actions:3: options belong on the command line"},
        {"run other.actions", "f.actions:1: run cannot stand in an action file"},
        {"call document ZQDS OVfs=\"a", "f.actions:1: a \" without its closing \""},
        {"call document ZQDS 'OVfs=[1'",
         "f.actions:1: call: bad value \"[1\" of OVfs: a list's items are "
         "separated by commas and end with \"]\""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadActionFile(c.text, "f.actions", &actions, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

// The suggestion has to come from the list passed in, and an empty result means that nothing is
// near enough.
TEST(NearestWord, SuggestsOnlySlipsOfTheKeyboard) {
    const std::vector<std::string_view> known = {"story", "import", "text", "export", "save", "report"};
    // Two neighbouring letters have changed places; the next two words each lack one letter.
    EXPECT_EQ(NearestWord("imoprt", known), "import");
    EXPECT_EQ(NearestWord("sav", known), "save");
    EXPECT_EQ(NearestWord("txt", known), "text");
    EXPECT_EQ(NearestWord("x", known), "");
    // A real action name, but absent from this shorter list, so it is treated like any unknown
    // word.
    EXPECT_EQ(NearestWord("update", known), "");
}

TEST(UsageText, ShowsEveryActionAndOptionWithAnExample) {
    const std::string usage = UsageText();
    // The words are looked for anywhere in the text, so their order and layout are free to change.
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
                             "--time ISO-8601",
                             "--idle SECONDS",
                             "--news-url URL",
                             "call OBJECT ID [PARAM=VALUE ...]",
                             "get OBJECT ID",
                             "set OBJECT ID VALUE",
                             "run FILE",
                             "field FIELD TEXT [OPTION=VALUE ...]",
                             "select=",
                             "fields",
                             "--answers FILE"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // One example for each action and each program option.
    std::size_t examples = 0;
    // The search resumes one character after the last hit; starting at the hit itself would find
    // the same example forever.
    for (std::size_t at = usage.find("e.g. "); at != std::string::npos; at = usage.find("e.g. ", at + 1))
        ++examples;
    // 24 actions and 12 options, the same counts as in the lists of the refusal messages above.
    // Both have to change together when one is added.
    EXPECT_EQ(examples, 24u + 12u);
    // Every exit code the program ends with.
    const std::string codes = usage.substr(usage.find("Exit codes:"));
    // Searched only from the heading on, since short pieces such as "3 no" might also occur
    // earlier in the usage text.
    for (const char* code :
         {"0 done", "1 an action failed", "2 a usage error", "3 no", "4 a document", "5 a dialog"})
        EXPECT_NE(codes.find(code), std::string::npos) << code;
}

}  // namespace
}  // namespace host_program
