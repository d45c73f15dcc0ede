#pragma once
// The zip archive of a workbook, opened read-only, and streams of its parts' inflated bytes.
// The reader trusts no size the archive states: inflated bytes are counted as they come, and a
// part that inflates past its limits is refused.

#include <memory>
#include <string>
#include <string_view>

#include "host/ids.h"

struct zip;
struct zip_file;
struct zip_source;
class ZqWorkbookSource;
struct SourceReading;
struct ZqZipLibrary;

// Parts held whole in memory (everything but the worksheets) stop here.
inline constexpr uint64 kWholePartLimit = uint64{256} << 20;
// Past this many inflated bytes, a part inflating over kMaxInflationRatio times its compressed
// size is refused.
inline constexpr uint64 kInflationCheckFrom = uint64{16} << 20;
inline constexpr uint64 kMaxInflationRatio = 1000;
// A worksheet is streamed, yet its inflated bytes stop here too (4 GiB unless a test sets
// less): a sheet within the cell and text limits is far smaller, and white space, which adds
// neither, would otherwise keep a reader busy for as long as the archive holds it.
uint64 WorksheetPartLimit();
void SetWorksheetPartLimit(uint64 limit);

class PartStream {
public:
    PartStream(const ZqZipLibrary& library, zip_file* file, std::string name, uint64 compressedSize,
               uint64 limit);
    ~PartStream();
    PartStream(const PartStream&) = delete;
    PartStream& operator=(const PartStream&) = delete;

    // Up to `capacity` inflated bytes; 0 at the end.
    std::size_t Read(char* buffer, std::size_t capacity);
    const std::string& Name() const { return fName; }

private:
    const ZqZipLibrary& fZip;
    zip_file* fFile;
    std::string fName;
    uint64 fCompressedSize;
    uint64 fLimit;
    uint64 fInflated = 0;
};

class WorkbookPackage {
public:
    // Throw ZqWorkbookError when the bytes are no zip archive, or libzip cannot be loaded.
    static std::unique_ptr<WorkbookPackage> OpenFile(const std::string& path);
    static std::unique_ptr<WorkbookPackage> OpenBytes(std::string bytes);
    // Reads through the source, which outlives the package.
    static std::unique_ptr<WorkbookPackage> OpenSource(ZqWorkbookSource& source);
    ~WorkbookPackage();
    WorkbookPackage(const WorkbookPackage&) = delete;
    WorkbookPackage& operator=(const WorkbookPackage&) = delete;

    // Part names are absolute ("/xl/workbook.xml") and compared without regard to ASCII case.
    bool HasPart(std::string_view name) const;
    // Throws when the part is missing or cannot be read. `limit` caps its inflated bytes.
    std::unique_ptr<PartStream> OpenPart(std::string_view name, uint64 limit) const;

private:
    WorkbookPackage(const ZqZipLibrary& library, zip* archive, std::string bytes);
    int64 Locate(std::string_view name) const;
    // Opens the archive from a source made over fBytes or fReading; frees the source on failure.
    void OpenArchive(zip_source* source);

    const ZqZipLibrary& fZip;
    zip* fArchive;
    std::string fBytes;                       // what a package opened from bytes reads
    std::unique_ptr<SourceReading> fReading;  // where a package opened from a source reads
};
