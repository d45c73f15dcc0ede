// Reads a workbook the way an import converts its active sheet: every row, each cell's text
// through its number format, into comma-separated text in memory, every row as wide as the
// sheet's area. Prints cells per second and the peak memory of the process.
//
//   workbook_bench --generate <file> <rows>   writes a sample workbook of 10 columns
//   workbook_bench <file>                     reads it

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "workbook/workbook.h"
#include "workbook/workbook_error.h"
#include "workbook/worksheet_reader.h"

namespace {

// Rows of an article list: numbers, texts, prices, dates, percentages, booleans, times.
int Generate(const char* path, long rows) {
    static const char* const kWords[] = {"alpha", "Bravo", "charlie", "Délta",   "echo", "foxtrot",
                                         "golf",  "hôtel", "India",   "juliett", "kilo", "Lima"};
    lxw_workbook* book = workbook_new(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Articles");
    lxw_format* price = workbook_add_format(book);
    format_set_num_format(price, "#,##0.00 [$€-407]");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* percent = workbook_add_format(book);
    format_set_num_format(percent, "0.0%");
    lxw_format* time = workbook_add_format(book);
    format_set_num_format(time, "hh:mm");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (long row = 0; row < rows; ++row) {
        const auto r = static_cast<lxw_row_t>(row);
        worksheet_write_number(sheet, r, 0, 4000000000000.0 + static_cast<double>(row), nullptr);
        const std::string name = std::string(kWords[next() % 12]) + " " + kWords[next() % 12];
        worksheet_write_string(sheet, r, 1, name.c_str(), row % 10 == 0 ? bold : nullptr);
        worksheet_write_number(sheet, r, 2, next() / 100.0, price);
        worksheet_write_number(sheet, r, 3, 40000 + next() % 8000, date);
        worksheet_write_number(sheet, r, 4, next() / 32768.0, percent);
        worksheet_write_boolean(sheet, r, 5, static_cast<int>(next() % 2), nullptr);
        worksheet_write_number(sheet, r, 6, next() % 1000, nullptr);
        worksheet_write_string(sheet, r, 7, next() % 4 == 0 ? "with, comma" : "plain", nullptr);
        worksheet_write_number(sheet, r, 8, next() / 32768.0, time);
        worksheet_write_number(sheet, r, 9, next() / 7.0, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

void AppendField(std::string_view text, std::string& out) {
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Text of one cell, as the import shows it in plain text.
void AppendCellText(const ZqWorkbook& workbook, const ZqWorksheetReader& reader, const ZqWorkbookCell& cell,
                    std::string& text) {
    const ZqNumberFormat& format = workbook.Styles().NumberFormatOf(cell.style);
    if (cell.type == ZqCellType::kBoolean)
        text = cell.number != 0 ? "TRUE" : "FALSE";
    else if (cell.type == ZqCellType::kNumber || cell.type == ZqCellType::kDate)
        format.FormatNumber(cell.number, workbook.DateBase(), text);
    else
        format.FormatText(reader.TextOf(cell).text, text);
}

int Read(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    try {
        const std::unique_ptr<ZqWorkbook> workbook = ZqWorkbook::Open(path);
        ZqWorksheetReader reader(*workbook, workbook->ActiveSheet());
        // One pass: each row's fields as they come, then the commas that bring every row to
        // the area's width; rows already as wide as the area are not copied again.
        struct RowText {
            std::size_t end;
            uint32 fields;
        };
        std::string csv;
        std::vector<RowText> rows;
        std::string text;
        long long cells = 0;
        uint32 narrowest = UINT32_MAX;
        auto endRow = [&](uint32 fieldsInRow) {
            csv += '\n';
            rows.push_back({csv.size(), fieldsInRow});
            narrowest = std::min(narrowest, fieldsInRow);
        };
        while (reader.NextRow()) {
            while (rows.size() < reader.RowIndex())
                endRow(0);
            uint32 column = 0;
            for (const ZqWorkbookCell& cell : reader.Cells()) {
                for (; column < cell.column; ++column)
                    csv += ',';
                if (column > 0)
                    csv += ',';
                text.clear();
                AppendCellText(*workbook, reader, cell, text);
                AppendField(text, csv);
                column = cell.column + 1;
                ++cells;
            }
            endRow(column);
        }
        const ZqSheetExtent extent = reader.Extent();
        if (narrowest < extent.columns) {
            std::string padded;
            std::size_t begin = 0;
            for (const RowText& row : rows) {
                padded.append(csv, begin, row.end - 1 - begin);
                padded.append(extent.columns - std::max<uint32>(row.fields, 1), ',');
                padded += '\n';
                begin = row.end;
            }
            csv.swap(padded);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf(
            "corvel: %u rows x %u columns, %lld cells, %.2f s, %.0f cells/s, %.1f MB of text, peak %.0f "
            "MiB\n",
            extent.rows, extent.columns, cells, seconds, static_cast<double>(cells) / seconds,
            static_cast<double>(csv.size()) / 1e6, static_cast<double>(usage.ru_maxrss) / 1024);
    } catch (const ZqWorkbookError& error) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, error.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--generate")
        return Generate(argv[2], std::strtol(argv[3], nullptr, 10));
    if (argc == 2)
        return Read(argv[1]);
    std::fprintf(stderr, "usage: workbook_bench --generate <file> <rows> | workbook_bench <file>\n");
    return 2;
}
