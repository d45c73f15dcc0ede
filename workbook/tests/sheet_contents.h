#pragma once
// What tests read out of workbooks: a sheet's cells as the text they show, and workbooks made
// by a real producer, libxlsxwriter, in a temporary folder.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "host/testing/temp_folder.h"
#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"

// The text a cell shows: booleans as TRUE or FALSE, numbers and dates through the number format
// of the cell's style, texts through its text section.
inline std::string ShownText(const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                             const ZqWorkbookCell& cell) {
    const ZqNumberFormat& format = workbook.Styles().NumberFormatOf(cell.style);
    std::string shown;
    switch (cell.type) {
    case ZqCellType::kBoolean:
        return cell.number != 0 ? "TRUE" : "FALSE";
    case ZqCellType::kNumber:
    case ZqCellType::kDate:
        format.FormatNumber(cell.number, workbook.DateBase(), shown);
        return shown;
    case ZqCellType::kEmpty:
        return shown;
    default:
        format.FormatText(reader.TextOf(cell).text, shown);
        return shown;
    }
}

// Each cell holding a value, by its reference ("B3"), as it shows.
using ShownCells = std::map<std::string, std::string>;

inline std::string ReferenceOf(uint32 column, uint32 row) {
    std::string letters;
    for (uint32 n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

inline ShownCells ReadShownCells(const ZqWorkbook& workbook, std::size_t sheet) {
    ShownCells cells;
    ZqWorksheetReader reader(workbook, sheet);
    while (reader.NextRow()) {
        for (const ZqWorkbookCell& cell : reader.Cells())
            cells[ReferenceOf(cell.column, reader.RowIndex())] = ShownText(workbook, reader, cell);
    }
    return cells;
}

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
