// Reads a workbook the way an import reads its active sheet: every row once, each cell's text
// through its number format, then the sheet as comma-separated text made a block of lines at a
// time, every line as wide as the sheet's area. Prints cells per second and the peak memory of the
// process. Imports a workbook,
// or the same records as delimited text, through the core's facade into a stand-in document,
// printing records per second and the peak memory.
//
//   workbook_bench --generate <file> <rows>   writes a sample workbook of 10 columns
//   workbook_bench <file>                     reads it
//   workbook_bench --text <file> <text>       writes its active sheet as the import converts it
//   workbook_bench --import <file>            imports a workbook or a delimited text file

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/corvel_facade.h"
#include "engine_testing/quiet_import.h"
#include "host/files.h"
#include "host/plug_in.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/utils_boss.h"
#include "run_figures.h"
#include "workbook/workbook.h"
#include "workbook/workbook_error.h"
#include "workbook/worksheet_reader.h"
#include "workbook_cell_text/workbook_sheet_text.h"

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

int Read(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    try {
        WorkbookRowsStreamAgent agent(ZqWorkbook::Open(path), "book.xlsx", kCellTextPlain, nullptr);
        const ZqSheetExtent extent = agent.Extent();
        int64 bytes = 0;
        while (agent.PeekByte() != -1) {
            bytes += agent.GetBufferedCount();
            agent.Skip(agent.GetBufferedCount());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cells = static_cast<double>(extent.rows) * extent.columns;
        std::printf(
            "corvel: %u rows x %u columns, %.0f cells, %.2f s, %.0f cells/s, %.1f MB of text, peak %.0f "
            "MiB\n",
            extent.rows, extent.columns, cells, seconds, cells / seconds, static_cast<double>(bytes) / 1e6,
            bench::PeakKilobytes() / 1024.0);
    } catch (const ZqWorkbookError& error) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, error.what());
        return 1;
    }
    return 0;
}

// The sheet's text as an import reads it, for the same records as delimited text.
int WriteText(const char* path, const char* textPath) {
    try {
        const std::unique_ptr<ZqWorkbook> workbook = ZqWorkbook::Open(path);
        const std::string text = ConvertActiveSheet(*workbook, kCellTextPlain, nullptr);
        std::FILE* out = std::fopen(textPath, "wb");
        const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out)
            std::fclose(out);
        return written ? 0 : 1;
    } catch (const ZqWorkbookError& error) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, error.what());
        return 1;
    }
}

// Ten fields a record, each put plainly, one paragraph a record.
int Import(const char* path) {
    if (!GetPlugIn() || !GetPlugIn()->Load(nullptr)) {
        std::fprintf(stderr, "workbook_bench: the plug-in does not load\n");
        return 1;
    }
    int status = 1;
    {
        // As corvel-host runs: the journal keeps counts only.
        host::testing::CommandJournal().SetDetails(false);
        host::testing::DocumentBuilder builder;
        IDataBase* db = builder.GetDataBase();
        std::u16string code = u"\u00ABfields a, b, c, d, e, f, g, h, i, j\u00BB";
        for (const char16_t* field : {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"})
            code += u"\u00ABput " + std::u16string(field) + u"\u00BB;";
        const UID prototype = builder.AddStory(code + u"\r");
        const UID target = builder.AddStory(u"");
        builder.AddTextFrame(target, {0, 0, 400, 600});
        const ImportOptions options = engine_testing::QuietImportOptions();
        // The agent chooses the file and takes the workbook's own sheet and plain cells.
        engine_testing::QuietImportAgent agent(path);
        const auto start = std::chrono::steady_clock::now();
        const int32 result = UtilsBoss::QueryUtils<ICorvelFacade>()->Import(
            UIDRef(db, target), {}, UIDRef(db, prototype), {}, nullptr, options, 0, &agent, nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result == 0) {
            std::printf("facade import: %d records, %.2f s, %.0f records/s, peak %.0f MiB\n", agent.records,
                        seconds, agent.records / seconds, bench::PeakKilobytes() / 1024.0);
            status = 0;
        } else {
            std::fprintf(stderr, "workbook_bench: the import failed: 0x%X\n", static_cast<unsigned>(result));
        }
        for (const std::string& error : agent.errors)
            std::fprintf(stderr, "%s\n", error.c_str());
    }
    GetPlugIn()->Unload();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--text")
        return WriteText(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--import")
        return Import(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--generate")
        return Generate(argv[2], std::strtol(argv[3], nullptr, 10));
    if (argc == 2)
        return Read(argv[1]);
    std::fprintf(
        stderr,
        "usage: workbook_bench --generate <file> <rows> | workbook_bench <file> | workbook_bench --text "
        "<file> <text> | workbook_bench --import <file>\n");
    return 2;
}
