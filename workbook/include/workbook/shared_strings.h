#pragma once
// The workbook's table of shared strings, read whole when the workbook opens.

#include <deque>
#include <string>
#include <vector>

#include "workbook/rich_text.h"

class ZqSharedStrings {
public:
    std::size_t Count() const { return fEntries.size(); }
    // The string at the index, which is below Count().
    ZqRichTextView Get(std::size_t index) const;

private:
    friend class SharedStringsReader;

    struct Entry {
        uint64 textStart = 0;
        uint32 textLength = 0;
        uint32 firstRun = 0;
        uint32 runCount = 0;
    };

    std::string fText;
    std::vector<Entry> fEntries;
    std::vector<ZqTextRun> fRuns;
    std::deque<ZqWorkbookFont> fFonts;  // the runs point into it
};
