#pragma once
// Workbooks made by a real producer, libxlsxwriter, in a temporary folder, and what tests read
// out of them.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <memory>
#include <string>

#include "host/testing/temp_folder.h"
#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"
#include "workbook_testing/shown_cells.h"

using workbook_testing::ReadShownCells;
using workbook_testing::ReferenceOf;
using workbook_testing::ShownCells;

// A workbook written by libxlsxwriter into a temporary folder; Open closes the writer and reads
// what it wrote.
class WrittenWorkbook {
public:
    explicit WrittenWorkbook(bool constantMemory = false) : fPath(fFolder.Path("book.xlsx")) {
        lxw_workbook_options options = {};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        fBook = workbook_new_opt(fPath.c_str(), &options);
    }
    ~WrittenWorkbook() {
        if (fBook)
            workbook_close(fBook);
    }
    WrittenWorkbook(const WrittenWorkbook&) = delete;
    WrittenWorkbook& operator=(const WrittenWorkbook&) = delete;

    lxw_workbook* Book() const { return fBook; }
    lxw_worksheet* AddSheet(const char* name = nullptr) const { return workbook_add_worksheet(fBook, name); }
    lxw_format* AddFormat() const { return workbook_add_format(fBook); }
    lxw_format* NumberFormat(const char* code) const {
        lxw_format* format = AddFormat();
        format_set_num_format(format, code);
        return format;
    }

    const std::string& Close() {
        EXPECT_EQ(workbook_close(fBook), LXW_NO_ERROR);
        fBook = nullptr;
        return fPath;
    }
    std::unique_ptr<ZqWorkbook> Open() { return ZqWorkbook::Open(Close()); }

private:
    host::testing::TempFolder fFolder;
    std::string fPath;
    lxw_workbook* fBook = nullptr;
};
