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

struct ImportWarnings : ::testing::Test {
    ImportWarnings() {
        folder =
            std::filesystem::temp_directory_path() / ("corvel_import_warnings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~ImportWarnings() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path folder;
};

struct ImportCase {
    const char* what;
    std::string prototype;
    const char* dataName;
    std::string data;
    std::vector<std::string> options;  // after "import Target Prototype DATA"
    int exitCode;
    std::string errors;  // the whole of standard error
};

const std::string kPriceList = "name,price\nRake,5\nHoe,7\n";
const std::string kPrototype = "«fields name, price»«put name» «put price»\n";
const std::string kWarning = "corvel-host: import: warning: ";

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
         "corvel-host: import: \"fitt\" is no picture position: use topleft, center, fit, aspectratiofit, "
         "aspectratiofitleft, boxfit, fithboxv or aspectratiofill. [0xA6700]\n"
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
    };
    const std::string target = Write("target.txt", "");
    for (const ImportCase& c : cases) {
        const std::string data = Write(c.dataName, c.data);
        std::vector<std::string> args = {"story",  "Prototype", Write("prototype.txt", c.prototype),
                                         "story",  "Target",    target,
                                         "import", "Target",    "Prototype",
                                         data};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = RunProgram(args, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(run.errors, c.errors) << c.what;
        std::filesystem::remove(data);
    }
}

TEST_F(ImportWarnings, InputsThatCannotBeUsedSayWhy) {
    const std::string notDocument = Write("notes.hdoc", "just some notes\n");
    ProgramRun run = RunProgram({"--open", notDocument}, folder);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.errors,
              "corvel-host: cannot open " + notDocument + ": The file is not a document. [0xF00002]\n");

    const std::string missing = (folder / "missing.txt").string();
    run = RunProgram({"story", "Prototype", missing}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.FirstErrorLine(), "corvel-host: cannot read " + missing + ": The file could not be found.");

    run = RunProgram(
        {"story", "Prototype", Write("prototype.txt", kPrototype), "story", "Target", Write("target.txt", ""),
         "import", "Target", "Prototype", SAMPLES "/catalog/products.xlsx", "sheet=Nope"},
        folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "corvel-host: import: the workbook has no sheet \"Nope\"; its sheets: \"Products\" (or "
              "their numbers from 1)\n");
}

}  // namespace
