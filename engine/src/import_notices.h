#pragma once
// The notices of an import that succeeded: what it read that the user may not have meant, one
// message per kind with how many records show it and the first of them. The import itself
// goes on as the data says; the agent tells the user.

#include <functional>
#include <vector>

#include "engine/import_callbacks.h"
#include "foundation/text_encoding.h"
#include "host/pm_string.h"

struct RunSurvey;

struct ImportNotice {
    ImportDataNotice kind;
    int32 count;
    int32 firstRecord;
    PMString text;
};

// What the run read besides its survey.
struct ImportReadFacts {
    int32 recordsDone = 0;   // records of the range that ran
    int32 firstRecord = 1;   // the range
    int32 lastRecord = 0;    // 0: to the end
    int32 replacements = 0;  // undecodable characters replaced
    int32 characterSet = 0;  // the character set the import names
    // The encoding the data was read in: the character set's, or UTF-16 or UTF-32 where a
    // byte-order mark said so or the zero bytes of a text without one made it guessed.
    ZqTextEncoding encoding = kZqEncodingUnspecified8Bit;
    bool encodingGuessed = false;
    // The line, from 1, of a position of the prototype story.
    std::function<int32(int32)> prototypeLine;
};

// The notices the survey and the facts call for, in the order of ImportDataNotice.
std::vector<ImportNotice> RunNotices(const RunSurvey& survey, const ImportReadFacts& facts);

// The notice for a file named as a workbook that the workbook reader did not take.
ImportNotice NotWorkbookNotice(const PMString& leafName);

// Whether the file's name ends as a workbook's does (.xlsx, .xlsm, .xls; any letter case).
bool IsNamedAsWorkbook(const PMString& leafName);
