/*
 * Stands in for a real agent in scanner tests: each callback from the reader appends to one shared
 * event list, so the order of calls can be compared as a whole. Text and statuses are also kept in
 * typed lists of their own. A test sets the answers before the scan starts, since the reader
 * receives them as the callbacks return.
 */
#pragma once
// An agent that writes down what a reader tells it, one line per call, text runs with their
// units; its answers to paragraph ends, statuses and cells can be set.

#include <string>
#include <vector>

#include "docmodel/tag_scanner_agent.h"
#include "docmodel/text_attribute_mgr.h"

class RecordingScanAgent : public CTagScannerAgent {
public:
    std::vector<std::string> events;
    std::vector<std::u16string> runs;  // the text runs alone, in order
    // Holds the same statuses as the "status" events, but as values that need no parsing.
    std::vector<TagScanStatus> reported;
    int32 beginScanAnswer = 0;
    int32 endParagraphAnswer = 0;
    int32 reportAnswer = 0;
    int32 beginCellAnswer = 0;
    bool consumeSpecial = false;
    int32 endScanCount = 0;
    // Borrowed from BeginScan and not reset by EndScan, so it is good only as long as the reader's
    // manager lives.
    ZqTextAttributeMgr* attributes = nullptr;

    // Joins the runs only: paragraph ends and special characters leave no trace here, even when
    // they came between two runs.
    std::u16string AllText() const {
        std::u16string text;
        for (const std::u16string& run : runs)
            text += run;
        return text;
    }

    int32 BeginScan(ZqTextAttributeMgr* a) override {
        attributes = a;
        events.push_back("begin");
        return beginScanAnswer;
    }
    int32 EndParagraph(ZqTextAttributeMgr*) override {
        events.push_back("paragraph");
        return endParagraphAnswer;
    }
    int32 ParagraphStyleChanged(ZqTextAttributeMgr*) override {
        events.push_back("paragraph style");
        return 0;
    }
    int32 CharacterStyleChanged(ZqTextAttributeMgr*) override {
        events.push_back("character style");
        return 0;
    }
    bool PutSpecialCharacter(UTF32TextChar* character) override {
        // The code is written in decimal, so an em dash, U+2014, gives "special 8212". The
        // character itself is left unchanged.
        events.push_back("special " + std::to_string(*character));
        return consumeSpecial;
    }
    int32 ReportStatus(TagScanStatus status, const UTF16TextChar*, int32) override {
        events.push_back("status " + std::to_string(status));
        reported.push_back(status);
        return reportAnswer;
    }
    void EndScan(ZqTextAttributeMgr*) override {
        events.push_back("end");
        ++endScanCount;
    }
    int32 PutText(const UTF16TextChar* units, int32 count) override {
        // Copies the units, so the run outlives the reader's buffer.
        runs.emplace_back(units, static_cast<std::size_t>(count));
        events.push_back("text " + std::to_string(count));
        return 0;
    }
    int32 BeginTable() override { return Note("table"); }
    int32 EndTable() override { return Note("/table"); }
    int32 BeginRow() override { return Note("row"); }
    int32 EndRow() override { return Note("/row"); }
    int32 BeginCell() override {
        // Note's 0 is dropped here because the answer for a cell can be set.
        Note("cell");
        return beginCellAnswer;
    }
    int32 EndCell() override { return Note("/cell"); }

private:
    int32 Note(const char* event) {
        events.emplace_back(event);
        return 0;
    }
};
