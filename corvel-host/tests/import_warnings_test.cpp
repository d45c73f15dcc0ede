// What corvel-host tells the user of an import that reads nothing or reads the data otherwise
// than meant (warnings, status 0), of an error met while the records run (the prototype's line
// with a caret under the place) and of inputs it cannot use at all. Each case is the data and
// prototype that show it, the exit status and the whole of standard error.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

// Gives each test a folder of its own for inputs and outputs. The process id in the name keeps
// test programs that run at the same time apart; within one process the fixture is built anew for
// each test and its folder removed afterwards.
struct ImportWarnings : ::testing::Test {
    ImportWarnings() {
        folder =
            std::filesystem::temp_directory_path() / ("corvel_import_warnings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~ImportWarnings() override { std::filesystem::remove_all(folder); }

    // Writes the bytes unchanged and returns the full path, ready to be a program argument. Binary
    // mode matters because the cases count on exact bytes, such as zeros and lone 0xE9. An
    // existing file of that name is replaced, which lets a loop reuse "prototype.txt" for each
    // case. The stream is a temporary, so the file is closed before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path folder;
};

// One run of the import: the two inputs, the options, and what the program must answer.
struct ImportCase {
    // Printed with a failed expectation, since the cases share one loop and could not be told
    // apart otherwise.
    const char* what;
    std::string prototype;
    // Part of the case, not just a label: the same price list gives no message as data.csv but a
    // warning as data.xlsx.
    const char* dataName;
    std::string data;
    std::vector<std::string> options;  // after "import Target Prototype DATA"
    // 0 where the import ran, with or without a warning; 1 where an error stopped or marred the
    // import; 2 where the prototype's tagged text could not be read, so that no import began.
    int exitCode;
    std::string errors;  // the whole of standard error
};

// With header=1 the first line gives the titles and Rake is record 1, Hoe record 2; the record
// numbers in the expected messages count this way. Rake's price of 5 is also what makes 10 /
// (price - 5) divide by zero in record 1.
const std::string kPriceList = "name,price\nRake,5\nHoe,7\n";
// Uses both fields of the price list once in each record, so with header=1 it imports without a
// message. Cases that use it therefore get their message from the data or the options, or from the
// tag put before it.
const std::string kPrototype = "«fields name, price»«put name» «put price»\n";
// Starts the messages that leave the status at 0 in the table below. Errors there lack the word
// "warning: ", so a message that changed from one kind to the other would fail on its text as well
// as on its status.
const std::string kWarning = "corvel-host: import: warning: ";

// Pairs many faulty inputs with a near twin that must stay quiet, so that a warning can neither
// vanish nor spread. For example, a fields statement with a third name the title line lacks is
// warned of, while a title line with a third field the statement lacks is not.
TEST_F(ImportWarnings, EachInputSaysWhatWasReadAndWhere) {
    const ImportCase cases[] = {
        {"a right import stays quiet", kPrototype, "data.csv", kPriceList, {"header=1"}, 0, ""},
        {"a title line only",
         kPrototype,
         "data.csv",
         "name,price\n",
         {"header=1"},
         0,
         kWarning + "No record was imported: the data holds its title line only.\n"},
        {"a range past the last record",
         kPrototype,
         "data.csv",
         kPriceList,
         {"header=1", "first=10"},
         0,
         kWarning + "No record was imported: the data has 2 records and the range starts at record 10.\n"},
        {"a range that ends before it starts",
         kPrototype,
         "data.csv",
         kPriceList,
         {"first=5", "last=3"},
         0,
         kWarning + "No record was imported: the range starts at record 5, after its last record 3.\n"},
        {"records shorter and longer than the title line",
         kPrototype,
         "data.csv",
         "name,price,stock\nRake,5\nHoe,7,1\nSpade,9,2,x\n",
         {"header=1"},
         0,
         kWarning +
             "2 of 3 records do not have the title line's 3 fields: the first, record 1, has 2 fields.\n"},
        {"records other than the fields statement names",
         kPrototype,
         "data.csv",
         "Rake,5\nHoe\n",
         {},
         0,
         kWarning +
             "1 of 2 records does not have the 2 fields the prototype's fields statement names: record 2 "
             "has 1 field.\n"},
        {"a semicolon where the separator is a comma",
         kPrototype,
         "data.csv",
         "name;price\nRake;5\n",
         {"header=1"},
         0,
         kWarning + "Every record has one field, but the first holds \";\": is that the field separator?\n"},
        {"a tab where the separator is a comma",
         kPrototype,
         "data.txt",
         "Rake\t5\nHoe\t7\n",
         {},
         0,
         kWarning + "Every record has one field, but the first holds a tab: is that the field separator?\n"},
        {"a text file named as a workbook",
         kPrototype,
         "data.xlsx",
         kPriceList,
         {"header=1"},
         0,
         kWarning +
             "The file \"data.xlsx\" is named as a workbook but is none (it is not a zip archive, as an "
             ".xlsx workbook is); it was read as delimited text.\n"},
        {"Windows-1252 read as UTF-8",
         kPrototype,
         "data.csv",
         "name,price\nRake,5\nCaf\xE9,7\n",
         {"header=1"},
         0,
         kWarning +
             "1 character of the data could not be decoded as utf-8 and was replaced, in record 2; the data "
             "reads without a fault as charset=windows-1252\n"},
        {"a misspelt field",
         "«fields name, price»\n«put nmae» «put price»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         0,
         kWarning +
             "\"nmae\" on prototype line 2 names no field and was put as text, first in record 1; names "
             "that name nothing were put 2 times (did you mean \"name\"?).\n"},
        {"a name that is no function",
         "«fields name, price»\n«put lenght(name)» «put price»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         1,
         "corvel-host: import: \"lenght\" is not a function. (record 1) [0xA6700]\n"
         "  prototype line 2: «put lenght(name)» «put price»\n"
         "                         ^^^^^^\n"},
        {"a division by zero",
         "«fields name, price»\n«put name»: «put 10 / (price - 5)»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         1,
         "corvel-host: import: A number was divided by zero. (record 1) [0xA6700]\n"
         "  prototype line 2: «put name»: «put 10 / (price - 5)»\n"
         "                                        ^\n"},
        {"a picture position misspelt",
         "«set pictureposition to fitt»«put a»\n",
         "data.csv",
         kPriceList,
         {},
         1,
         "corvel-host: import: \"fitt\" is no picture position: give a position's code, 0 (topleft), 1 "
         "(center), 2 (fit), 3 (aspectratiofit), 4 (boxfit), 5 (fithboxv), 6 (aspectratiofill) or 7 "
         "(aspectratiofitleft); a position's name stands for its code only unquoted in the prototype. "
         "[0xA6700]\n"
         "  prototype line 1: «set pictureposition to fitt»«put a»\n"
         "                     ^^^\n"},
        {"a separator given by its name",
         "«set fieldseparator to \"tab\"»«put a»\n",
         "data.csv",
         kPriceList,
         {},
         1,
         "corvel-host: import: The field separator is not valid: give one character, or a character's "
         "decimal code of two or more digits, such as \"09\" for a tab. [0xA6700]\n"
         "  prototype line 1: «set fieldseparator to \"tab\"»«put a»\n"
         "                     ^^^\n"},
        {"a data file the prototype opens that is not there",
         "«open \"nosuch.csv\"»«put a»\n",
         "data.csv",
         kPriceList,
         {},
         1,
         "corvel-host: import: The data file \"nosuch.csv\" that the prototype opens could not be opened: "
         "File not found. [-43] [0xA67F7]\n"},
        {"an if never closed",
         "«fields name, price»\n«if name = \"Rake\" then»rake\n«put price»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         1,
         "corvel-host: import: There is an error in the prototype's code: The 'if' has no closing 'endif', "
         "'fi', ']' or 'end if'. The place is selected. [0xA6700]\n"
         "  prototype line 2: «if name = \"Rake\" then»rake\n"
         "                     ^^\n"},
        // Values read otherwise than written: names, positions, tags and data.
        {"a misspelt field read in an if",
         "«fields name, price»\n«if prcie > 5 then»dear «end if»«put name»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         0,
         kWarning +
             "\"prcie\" on prototype line 2 names no field and was read as its own text, first in record 1; "
             "names that name nothing were read 2 times (did you mean \"price\"?).\n"},
        {"a misspelt field as a function's argument",
         "«fields name, price»\n«put name» «put format(prcie, \"0.00\")»\n",
         "data.csv",
         "name,price\nRake,5\n",
         {"header=1"},
         0,
         kWarning + "\"prcie\" on prototype line 2 names no field and was read as its own text, in record 1 "
                    "(did you "
                    "mean \"price\"?).\n"},
        {"fields read in an if stay quiet",
         "«fields name, price»\n«if price > 5 then»dear «end if»«put name»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         0,
         ""},
        {"a picture position quoted",
         "«set pictureposition to \"center\"»«put a»\n",
         "data.csv",
         kPriceList,
         {},
         1,
         "corvel-host: import: \"center\" is no picture position: give a position's code, 0 (topleft), 1 "
         "(center), 2 (fit), 3 (aspectratiofit), 4 (boxfit), 5 (fithboxv), 6 (aspectratiofill) or 7 "
         "(aspectratiofitleft); a position's name stands for its code only unquoted in the prototype. "
         "[0xA6700]\n"
         "  prototype line 1: «set pictureposition to \"center\"»«put a»\n"
         "                     ^^^\n"},
        {"a field the title line lacks",
         "«fields name, price, stock»«put name» «put price» «put stock»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         0,
         kWarning +
             "The fields statement names \"stock\", but the title line has only 2 fields: it reads empty in "
             "every record.\n"},
        {"a title line wider than the fields statement stays quiet",
         kPrototype,
         "data.csv",
         "name,price,stock\nRake,5,1\nHoe,7,2\n",
         {"header=1"},
         0,
         ""},
        {"a data file of empty lines",
         kPrototype,
         "data.csv",
         "\n\n\n",
         {},
         0,
         kWarning +
             "The data holds 3 empty lines and nothing else; they were imported as 3 records of one empty "
             "field.\n"},
        {"Mac Roman read as Windows-1252",
         kPrototype,
         "data.csv",
         "name,price\nCaf\x8F,7\n",
         {"header=1", "charset=windows-1252"},
         0,
         kWarning + "1 character of the data could not be decoded as windows-1252 and was replaced, in "
                    "record 1; the "
                    "data reads without a fault as charset=mac-roman\n"},
        {"a styled put that ends inside a tag",
         "«fields name, price»«put styled name» «put price»\n",
         "data.csv",
         "name,price\nRake<cSize:12,5\n",
         {"header=1"},
         1,
         "corvel-host: import: The tagged text \"Rake<cSize:12\" ends inside a tag; the unfinished tag was "
         "left out. (record 1) [0xA6700]\n"
         "  prototype line 1: «fields name, price»«put styled name» «put price»\n"
         "                                         ^^^\n"},
        // Tag values of a tagged-text prototype: a word that names a value is taken beside its
        // code; a value its tag does not take stops the run at its place, with the form it takes.
        {"an alignment and tab stops by their words",
         "<UNICODE-MAC>\n<pTextAlignment:Center><pTabRuler:150,Decimal,46,46;234,Right,0>"
         "«fields name, price»«put name»\t«put price»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         0,
         ""},
        {"an alignment misspelt",
         "<UNICODE-MAC>\n<pTextAlignment:Centre>" + kPrototype,
         "data.csv",
         kPriceList,
         {"header=1"},
         2,
         "corvel-host: cannot read the tagged text of " + (folder / "prototype.txt").string() +
             ", line 2, column 1: <pTextAlignment> does not take \"Centre\"; it takes Left, Center, Right, "
             "JustifyLeft, JustifyCenter, JustifyRight, JustifyFull, ToBinding or AwayFromBinding, or its "
             "code "
             "from 0 to 9, at \"<pTextAlignment:Centre>«\u2026\"\n"},
        {"a point size that is no number",
         "<UNICODE-MAC>\n«fields name, price»<cSize:abc>«put name» «put price»\n",
         "data.csv",
         kPriceList,
         {"header=1"},
         2,
         "corvel-host: cannot read the tagged text of " + (folder / "prototype.txt").string() +
             ", line 2, column 21: <cSize> does not take \"abc\"; it takes a number from 0.1 to 1296, at "
             "\"<cSize:abc>«put name» «p\u2026\"\n"},
        {"a tab ruler in a form it does not take",
         "<UNICODE-MAC>\n<pTabRuler:216 right .>" + kPrototype,
         "data.csv",
         kPriceList,
         {"header=1"},
         2,
         "corvel-host: cannot read the tagged text of " + (folder / "prototype.txt").string() +
             ", line 2, column 1: <pTabRuler> does not take \"216 right .\"; it takes tab stops "
             "POSITION,ALIGNMENT,CHARACTER[,LEADER] separated by ';': the position in points, the alignment "
             "Left, Center, Right or Decimal (or its code from 0 to 3), the align character and up to two "
             "leader characters as decimal character codes (46 for '.'), at \"<pTabRuler:216 right "
             ".>«\u2026\"\n"},
    };
    // Empty and written once: the cases name it only as the text the story Target starts from, and
    // none of them exports the result.
    const std::string target = Write("target.txt", "");
    // Each case is a separate run of the program, so nothing set by one prototype, such as a field
    // separator, reaches the next.
    for (const ImportCase& c : cases) {
        const std::string data = Write(c.dataName, c.data);
        // The stories come first because the import names both of them. The prototype keeps the
        // file name prototype.txt in each case, as the tagged text errors in the table quote that
        // path.
        std::vector<std::string> args = {"story",  "Prototype", Write("prototype.txt", c.prototype),
                                         "story",  "Target",    target,
                                         "import", "Target",    "Prototype",
                                         data};
        // Options belong to the import command and so must follow its data file; nothing may be
        // added between them.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = RunProgram(args, folder);
        // A failed expectation does not end the loop, so one run of the test reports every case
        // that differs.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        // Comparing the whole text, not a part of it, is what lets an empty string stand for
        // "stays quiet" and makes an extra warning fail.
        EXPECT_EQ(run.errors, c.errors) << c.what;
        // The data's name changes from case to case, so without this a data.txt or data.xlsx would
        // stay beside the files of later cases.
        std::filesystem::remove(data);
    }
}

// A zero byte makes the data UTF-16 only where the data reads as UTF-16; elsewhere it is a
// control character, dropped. What UTF-16 guessed cannot decode is named as such.
TEST_F(ImportWarnings, AZeroByteMakesUTF16OnlyWhereTheDataReadsSo) {
    // Here the imported text is checked as well as the messages, since a wrong guess of the
    // encoding would show in the text first.
    struct Case {
        const char* what;
        // Built with an explicit length, because a string made from the literal alone would end at
        // its first zero byte. The length counts each escape as one byte: a, zero, b, comma, c and
        // newline make 6. Whoever edits a literal must count again.
        std::string data;
        std::string text;    // the target's text after the import
        std::string errors;  // the whole of standard error
    };
    // The brackets and the bar mark where each field begins and ends, so a field split or joined
    // in the wrong place shows: the expected "[ab|c]" means the zero between a and b vanished
    // without splitting the field.
    const std::string prototype = "«fields a, b»[«put a»|«put b»]\n";
    // Read as UTF-16LE, the first case's 6 bytes would be "a", U+2C62 and U+0A63, with no comma
    // and no line end, so they are taken as single bytes. The 8 bytes of the fourth pair up as
    // "a", ",", "b" and newline, which is a whole record. In the last, the pair 00 DC is the low
    // surrogate U+DC00 with no high one before it; it becomes U+FFFD, written EF BF BD in the
    // expected UTF-8.
    const Case cases[] = {
        {"a zero second byte", std::string("a\0b,c\n", 6), "[ab|c]\n", ""},
        {"zero bytes in two records", std::string("a\0b,c\0\nd,e\n", 11), "[ab|c]\n[d|e]\n", ""},
        {"a zero third byte", std::string("ab\0,c\n", 6), "[ab|c]\n", ""},
        {"latin text in utf-16le", std::string("a\0,\0b\0\n\0", 8), "[a|b]\n", ""},
        {"utf-16le with a low surrogate alone", std::string("a\0,\0\x00\xDC\n\0", 8), "[a|\xEF\xBF\xBD]\n",
         kWarning +
             "1 character of the data could not be decoded as utf-16le and was replaced, in record 1; the "
             "data has no byte-order mark and was read as utf-16le for its zero bytes\n"},
    };
    // Starts empty, so the exported text is the import's output and nothing else.
    const std::string target = Write("target.txt", "");
    const std::string out = (folder / "out.txt").string();
    for (const Case& c : cases) {
        // The commands run in the order given: "text" has to follow "import" to export the filled
        // target.
        const ProgramRun run =
            RunProgram({"story", "Prototype", Write("prototype.txt", prototype), "story", "Target", target,
                        "import", "Target", "Prototype", Write("data.csv", c.data), "text", "Target", out},
                       folder);
        // A replaced character is a warning, so even the case with the lone surrogate ends with 0.
        EXPECT_EQ(run.exitCode, 0) << c.what;
        EXPECT_EQ(run.errors, c.errors) << c.what;
        // Compared as bytes of UTF-8, whatever encoding the data came in.
        EXPECT_EQ(ReadWhole(out), c.text) << c.what;
    }
}

// Three inputs that fail at different stages, each with its own status: 4 for a document that
// cannot be opened, 2 for a story file that cannot be read, 1 for an import that cannot find its
// sheet.
TEST_F(ImportWarnings, InputsThatCannotBeUsedSayWhy) {
    // The name has a document's extension but the content is plain text, so the refusal has to
    // come from the content.
    const std::string notDocument = Write("notes.hdoc", "just some notes\n");
    ProgramRun run = RunProgram({"--open", notDocument}, folder);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.errors,
              "corvel-host: cannot open " + notDocument + ": The file is not a document. [0xF00002]\n");

    // Only the path is made; the file is never written, and the fixture's folder holds no other
    // file of that name.
    const std::string missing = (folder / "missing.txt").string();
    run = RunProgram({"story", "Prototype", missing}, folder);
    EXPECT_EQ(run.exitCode, 2);
    // Only the first line is fixed here, so the test leaves open whether more lines follow it. The
    // other two checks compare everything.
    EXPECT_EQ(run.FirstErrorLine(), "corvel-host: cannot read " + missing + ": The file could not be found.");

    // SAMPLES is joined to the path by placing two literals side by side, which compiles only
    // while the macro expands to a string literal.
    run = RunProgram(
        {"story", "Prototype", Write("prototype.txt", kPrototype), "story", "Target", Write("target.txt", ""),
         "import", "Target", "Prototype", SAMPLES "/catalog/products.xlsx", "sheet=Nope"},
        folder);
    EXPECT_EQ(run.exitCode, 1);
    // The message lists the sheets that do exist, so this text depends on the sample workbook:
    // renaming its sheet or adding another changes what is expected.
    EXPECT_EQ(run.errors,
              "corvel-host: import: the workbook has no sheet \"Nope\"; its sheets: \"Products\" (or "
              "their numbers from 1)\n");
}

// Inputs whose message used to mislead, and a layout frame that no page shows: each says what is
// wrong, and its right form stays quiet. "@" in a word or a message stands for the test's folder.
struct ProgramCase {
    const char* what;
    // A name may hold a folder: "rake/x" exists only to make "rake" a folder, the thing the
    // picture path in that case points to.
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::vector<std::string> args;
    int exitCode;
    std::string errors;  // the whole of standard error
};

// Replaces each "@" with the folder, working on its own copy of the text. A case therefore cannot
// hold an "@" that is meant literally.
std::string InFolder(std::string text, const std::string& folder) {
    // The search goes on after the inserted path, not at its start. An "@" within the folder's own
    // name would otherwise be replaced again and again, and the loop would not end.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

// Runs whole command lines, not just imports, so that layout, lock and save-copy can be checked in
// the same way. Files, arguments and expected errors all go through InFolder with the same folder,
// which is how a message that quotes a full path can be written in the table beforehand.
TEST_F(ImportWarnings, EachInputSaysWhatIsWrongNotWhatFollowsFromIt) {
    const std::pair<std::string, std::string> prototype = {"prototype.txt", kPrototype};
    const std::pair<std::string, std::string> password = {"password.txt", "secret\n"};
    const std::pair<std::string, std::string> prices = {"data.csv", kPriceList};
    // Loads the story, makes it the document's prototype and locks it. Used alone it must succeed
    // quietly; the three cases that add a command to it then show what the lock itself refuses.
    const std::vector<std::string> locked = {"story",
                                             "Prototype",
                                             "@/prototype.txt",
                                             "prototype",
                                             "Prototype",
                                             "lock",
                                             "password=file:@/password.txt"};
    // Takes the first list by value and returns the longer one, so locked stays as it is for the
    // next case that builds on it.
    const auto after = [](std::vector<std::string> first, const std::vector<std::string>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    // The picture's path is put into the tag while the records run, so whether the file exists can
    // only be found out record by record. That is why the folder case names record 1.
    const std::string pictureBox =
        "«fields name, picture»«put name»: «put xpresstagged \"<&pb(72,72,,,,,,,,,,,,,,,,\" & quote & "
        "picture & "
        "quote & \")>\"»\n";
    // Shared by the two picture cases, which differ only in the files they write: both need
    // pictures.txt, target.txt and pictures.csv under these names.
    const std::vector<std::string> importPictures = {
        "story",  "Prototype", "@/pictures.txt", "story",          "Target",  "@/target.txt",
        "import", "Target",    "Prototype",      "@/pictures.csv", "header=1"};
    // In the layout pair, bounds from 150 to 250 overlap a page of 200 and pass, while bounds that
    // start at 200 only touch its edge and count as outside. The 1:71 in that message is the line
    // and column where the key "bounds" starts in the JSON, so any edit before it moves the
    // number. Two records with one missing picture each give 2 skipped, not 4. With record=| and
    // no "|" in the data, the whole file is one record, which header=1 takes as the title line,
    // leaving none to import.
    const ProgramCase cases[] = {
        {"a frame on its page stays quiet",
         {{"layout.json",
           R"({"page": {"size": [200, 200]}, "pages": [{"frames": [{"name": "Body", "bounds": [150, 150, 250, 250]}]}]})"}},
         {"layout", "@/layout.json"},
         0,
         ""},
        {"a frame wholly outside its page",
         {{"layout.json",
           R"({"page": {"size": [200, 200]}, "pages": [{"frames": [{"name": "Body", "bounds": [200, 10, 300, 60]}]}]})"}},
         {"layout", "@/layout.json"},
         2,
         "corvel-host: layout: @/layout.json:1:71: pages[0].frames[0].bounds: expected bounds that reach "
         "onto the "
         "page, 0 to 200 across and 0 to 200 down; the frame lies wholly outside it\n"},
        {"a first lock stays quiet", {prototype, password}, locked, 0, ""},
        {"a second lock",
         {prototype, password},
         after(locked, {"lock", "password=file:@/password.txt"}),
         1,
         "corvel-host: lock: error 0xA6709: The prototype is already locked.\n"},
        {"a locked copy of a locked document",
         {prototype, password},
         after(locked, {"save-copy", "@/copy.hdoc", "password=file:@/password.txt"}),
         1,
         "corvel-host: save-copy: error 0xA6709: The prototype is already locked.\n"},
        {"an import into the locked prototype",
         {prototype, password, prices},
         after(locked, {"import", "Prototype", "-", "@/data.csv", "header=1"}),
         1,
         "corvel-host: import: story \"Prototype\" is the locked prototype: its text cannot be changed until "
         "it is "
         "unlocked. [0xF00007]\n"},
        {"a folder named as a picture",
         {{"pictures.txt", pictureBox},
          {"target.txt", ""},
          {"pictures.csv", "name,picture\nRake,@/rake\n"},
          {"rake/x", ""}},
         importPictures,
         0,
         "corvel-host: import: The picture \"@/rake\" is a folder, not a file; its frame shows it as "
         "missing. "
         "(record 1)\n"},
        {"missing XPress Tags pictures, ignored, are counted once",
         {{"pictures.txt", "«set ignoremissingpictures to true»" + pictureBox},
          {"target.txt", ""},
          {"pictures.csv", "name,picture\nRake,@/rake.png\nHoe,@/hoe.png\n"}},
         importPictures,
         0,
         "corvel-host: import: 2 missing pictures were skipped.\n"},
        {"a record separator the data holds stays quiet",
         {prototype, {"target.txt", ""}, {"data.csv", "name,price|Rake,5|"}},
         {"story", "Prototype", "@/prototype.txt", "story", "Target", "@/target.txt", "import", "Target",
          "Prototype", "@/data.csv", "header=1", "record=|"},
         0,
         ""},
        {"a record separator the data lacks",
         {prototype, {"target.txt", ""}, prices},
         {"story", "Prototype", "@/prototype.txt", "story", "Target", "@/target.txt", "import", "Target",
          "Prototype", "@/data.csv", "header=1", "record=|"},
         0,
         kWarning + "No record was imported: the data holds no \"|\", the record separator, so the whole of "
                    "it was read "
                    "as one record, the title line.\n"},
    };
    for (const ProgramCase& c : cases) {
        // The distance from the start of the array is the case's index, which holds only because c
        // is a reference into cases and not a copy. A folder for each index keeps the cases apart:
        // the folder "rake" of case 6 is not there for case 7.
        const std::filesystem::path place = folder / std::to_string(&c - cases);
        std::filesystem::create_directories(place);
        for (const auto& [name, bytes] : c.files) {
            // Opening a stream creates no folders, so "rake/x" needs its parent made first.
            std::filesystem::create_directories((place / name).parent_path());
            // The contents are expanded too, because pictures.csv holds full paths of pictures.
            std::ofstream(place / name, std::ios::binary) << InFolder(bytes, place.string());
        }
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(InFolder(arg, place.string()));
        // Runs with the case's own folder rather than the fixture's, matching the paths already
        // put into the arguments.
        const ProgramRun run = RunProgram(args, place);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        // The expected text is expanded with the same folder as the arguments, so a path the
        // program repeats from its command line or data matches exactly.
        EXPECT_EQ(run.errors, InFolder(c.errors, place.string())) << c.what;
    }
}

}  // namespace
