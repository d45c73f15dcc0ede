#pragma once
// ImportOptions: how an import reads its data and writes its output. One plain record of 216
// bytes without pointers, copied whole wherever it goes: the application's and each document's
// data-import preferences hold one, callers fill one for an import, and the import works on its
// own copy that the prototype's declarations may change. Both plug-ins compile this header, so
// the record and its defaults are the same on either side; its stored form lives with the core.

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "foundation/delimited_text.h"
#include "foundation/u16_string.h"
#include "host/ids.h"

// Units of the downloads folder, its terminator included; the text holds at most 63.
constexpr int32 kDownloadsFolderCapacity = 64;

// How the layout shows an import as it runs: hidden until the end, refreshed when the host
// chooses, or recomposed every viewFrequency records.
enum ImportViewMode : int16 {
    kImportViewHidden = 0,
    kImportViewHostSchedule = 1,
    kImportViewEveryFrequency = 2,
};

struct ImportOptions {
    // How data text splits into records, fields and sub-fields; the low 16 bits of the last word
    // are the character set (0 Mac Roman, 1 Windows-1252, 2 UTF-8; others read as Windows-1252).
    ZqDelimitedTextOptions delimited;
    int16 picturePosition;
    // Layout refresh during an import: an ImportViewMode.
    int16 viewMode;
    int32 viewFrequency;
    // The first record imported (from 1) and the last (0: through the end of the data).
    int32 firstRecord;
    int32 lastRecord;
    // Kept and offered only.
    int32 spareCount;
    int16 autoStart;
    int16 ignoreMissingPictures;
    int16 defaultIsStyled;
    // Non-zero: no header update after an import that put marked text.
    int16 skipHeaderUpdate;
    // Read by the user-interface plug-in only.
    int16 skipOversetReport;
    int16 skipImportSummary;
    int16 defaultIsXPressTagged;
    int16 linkDownloads;
    int16 downloadsLimit;
    // Relative to the document's folder, or absolute; zero-terminated, the rest zero.
    UTF16TextChar downloadsFolder[kDownloadsFolderCapacity];
    int16 workbookFlag;
    int16 keepCellFormatting;
    // Always 0, so that byte copies and comparisons of records never carry stale padding.
    int16 reserved;
    int32 workbookFirstRecord;
    int32 workbookLastRecord;

    // Whether the layout stays hidden while the records run.
    bool HidesLayout() const { return viewMode == kImportViewHidden; }
    // Records between two recompositions of the output, 0 when the run does not count them.
    int32 RecomposeInterval() const { return viewMode == kImportViewEveryFrequency ? viewFrequency : 0; }
};

static_assert(sizeof(ZqDelimitedTextOptions) == 36);
static_assert(sizeof(ImportOptions) == 216);
static_assert(std::is_trivially_copyable_v<ImportOptions>);
static_assert(offsetof(ImportOptions, picturePosition) == 36);
static_assert(offsetof(ImportOptions, viewMode) == 38);
static_assert(offsetof(ImportOptions, viewFrequency) == 40);
static_assert(offsetof(ImportOptions, firstRecord) == 44);
static_assert(offsetof(ImportOptions, lastRecord) == 48);
static_assert(offsetof(ImportOptions, spareCount) == 52);
static_assert(offsetof(ImportOptions, autoStart) == 56);
static_assert(offsetof(ImportOptions, ignoreMissingPictures) == 58);
static_assert(offsetof(ImportOptions, defaultIsStyled) == 60);
static_assert(offsetof(ImportOptions, skipHeaderUpdate) == 62);
static_assert(offsetof(ImportOptions, skipOversetReport) == 64);
static_assert(offsetof(ImportOptions, skipImportSummary) == 66);
static_assert(offsetof(ImportOptions, defaultIsXPressTagged) == 68);
static_assert(offsetof(ImportOptions, linkDownloads) == 70);
static_assert(offsetof(ImportOptions, downloadsLimit) == 72);
static_assert(offsetof(ImportOptions, downloadsFolder) == 74);
static_assert(offsetof(ImportOptions, workbookFlag) == 202);
static_assert(offsetof(ImportOptions, keepCellFormatting) == 204);
static_assert(offsetof(ImportOptions, reserved) == 206);
static_assert(offsetof(ImportOptions, workbookFirstRecord) == 208);
static_assert(offsetof(ImportOptions, workbookLastRecord) == 212);

constexpr char16_t kDefaultDownloadsFolder[] = u"Downloads";

// The number of units of the downloads folder before its terminator, at most the 64 it has.
inline int32 DownloadsFolderLength(const ImportOptions& options) {
    int32 length = 0;
    while (length < kDownloadsFolderCapacity && options.downloadsFolder[length] != 0)
        ++length;
    return length;
}

// Clears the 64 units and copies the first 63 of the text at most. A zero unit ends the text,
// so that nothing stays behind the terminator.
inline void SetDownloadsFolder(ImportOptions& options, const UTF16TextChar* units, int32 count) {
    std::memset(options.downloadsFolder, 0, sizeof options.downloadsFolder);
    for (int32 i = 0; units && i < count && i < kDownloadsFolderCapacity - 1 && units[i] != 0; ++i)
        options.downloadsFolder[i] = units[i];
}

// Every field to its default, the padding to 0.
inline void SetImportOptionsDefaults(ImportOptions* options) {
    std::memset(static_cast<void*>(options), 0, sizeof *options);
    options->delimited.SetDefaults();
    options->picturePosition = 1;
    options->viewMode = kImportViewHostSchedule;
    options->viewFrequency = 10;
    options->firstRecord = 1;
    options->lastRecord = 0;
    options->spareCount = 2048;
    options->linkDownloads = 1;
    options->downloadsLimit = 0x7FFF;
    SetDownloadsFolder(*options, kDefaultDownloadsFolder, std::size(kDefaultDownloadsFolder) - 1);
    options->workbookFirstRecord = 1;
    options->workbookLastRecord = 0;
}

// An import's working copy: the caller's record, which the prototype's declarations may change,
// followed by what only those declarations set and only the import reads.
struct ImportRunOptions {
    ImportOptions options;
    // The data file the prototype's open statement names: absolute, or relative to the
    // document's file; empty when it names none.
    U16String openFile;
    // Dump the parse tree; in full rather than terse.
    bool dumpParseTree = false;
    bool dumpFull = false;
};
