/*
 * Opens a workbook's zip archive through libzip's functions and streams its parts. A path is
 * opened directly, while bytes in memory and a caller's source are first wrapped as a libzip
 * source that OpenArchive opens; ReadSourceCommand answers libzip's requests for the latter.
 * OpenPart finds an entry and wraps it in a PartStream, which counts inflated bytes and throws
 * once a limit is passed. A stream reads from the package's archive, so the package must outlive
 * the reading.
 */
#include "package.h"

#include <algorithm>
#include <cerrno>

#include "workbook/workbook.h"
#include "workbook/workbook_error.h"
#include "zip_library.h"

namespace {

// Opening by path reports a bare code, so an error object is built just to get its text. The text
// belongs to that object and is copied before error_fini.
std::string ZipErrorText(const ZqZipLibrary& library, int code) {
    zip_error_t error;
    library.error_init_with_code(&error, code);
    std::string text = library.error_strerror(&error);
    library.error_fini(&error);
    return text;
}

// Shared by the whole process. A stream already open keeps the limit it was given.
uint64 gWorksheetPartLimit = uint64{4} << 30;

// A limit as the user reads it: whole GiB where it is some, else MiB.
std::string SizeText(uint64 bytes) {
    // 4 GiB reads "4 GiB", one and a half reads "1536 MiB".
    if (bytes >= (uint64{1} << 30) && bytes % (uint64{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    return std::to_string(bytes >> 20) + " MiB";
}

[[noreturn]] void ThrowNotAPackage(const std::string& reason) {
    throw ZqWorkbookError("the file is no workbook (" + reason + ")");
}

}  // namespace

// A source's file as libzip reads it: a position and the error of the last command that failed.
struct SourceReading {
    // The size is asked for once, so the source must keep its length while the package reads it.
    SourceReading(const ZqZipLibrary& zip, ZqWorkbookSource& file)
        : library(zip), source(file), size(file.Size()) {
        library.error_init(&error);
    }
    ~SourceReading() { library.error_fini(&error); }
    // The error object may own memory that the destructor releases, so a copy would release it
    // twice.
    SourceReading(const SourceReading&) = delete;
    SourceReading& operator=(const SourceReading&) = delete;

    const ZqZipLibrary& library;
    ZqWorkbookSource& source;
    uint64 size;
    uint64 position = 0;
    zip_error_t error;
};

namespace {

// Stores the error for libzip to fetch later with ZIP_SOURCE_ERROR; -1 only says that the command
// failed.
zip_int64_t Fail(SourceReading& reading, int code, int system) {
    reading.library.error_set(&reading.error, code, system);
    return -1;
}

// libzip's commands on a seekable source of `reading.size` bytes.
zip_int64_t ReadSourceCommand(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    SourceReading& reading = *static_cast<SourceReading*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        reading.position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // A position at or past the end leaves 0 rather than wrapping around, and libzip takes a
        // count of 0 as the end.
        const uint64 left = reading.position < reading.size ? reading.size - reading.position : 0;
        if (left == 0 || length == 0)
            return 0;
        // The source may return fewer bytes than asked; the position moves by what came.
        const int64 count = reading.source.ReadAt(reading.position, data, std::min<uint64>(length, left));
        if (count < 0)
            return Fail(reading, ZIP_ER_READ, EIO);
        reading.position += static_cast<uint64>(count);
        return count;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:  // the package frees the state
        return 0;
    case ZIP_SOURCE_STAT: {
        // libzip passes a buffer for the structure, and only the size is marked valid in it.
        if (length < sizeof(zip_stat_t))
            return Fail(reading, ZIP_ER_INVAL, 0);
        zip_stat_t* stat = static_cast<zip_stat_t*>(data);
        reading.library.stat_init(stat);
        stat->size = reading.size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return reading.library.error_to_data(&reading.error, data, length);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t target = reading.library.source_seek_compute_offset(reading.position, reading.size,
                                                                              data, length, &reading.error);
        // The helper has already stored its error in reading.error, so Fail is not needed. The
        // position stays where it was.
        if (target < 0)
            return -1;
        reading.position = static_cast<uint64>(target);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(reading.position);
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
        return Fail(reading, ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace

uint64 WorksheetPartLimit() { return gWorksheetPartLimit; }

void SetWorksheetPartLimit(uint64 limit) { gWorksheetPartLimit = limit; }

PartStream::PartStream(const ZqZipLibrary& library, zip_file* file, std::string name, uint64 compressedSize,
                       uint64 limit)
    : fZip(library), fFile(file), fName(std::move(name)), fCompressedSize(compressedSize), fLimit(limit) {}

PartStream::~PartStream() { fZip.fclose(fFile); }

std::size_t PartStream::Read(char* buffer, std::size_t capacity) {
    const zip_int64_t count = fZip.fread(fFile, buffer, capacity);
    if (count < 0)
        throw ZqWorkbookError("the part " + fName + " is damaged (" + fZip.file_strerror(fFile) + ")");
    fInflated += static_cast<uint64>(count);
    // Checked after each read, so the count can pass the limit by at most one buffer before the
    // part is refused.
    if (fInflated > fLimit)
        throw ZqWorkbookError("the part " + fName + " is larger than " + SizeText(fLimit));
    // Dividing the count avoids overflow in multiplying the compressed size. A part of 20000
    // compressed bytes is refused once 20001000 have come out; one of 10000 bytes already just
    // past 16 MiB.
    if (fInflated > kInflationCheckFrom && fInflated / kMaxInflationRatio > fCompressedSize)
        throw ZqWorkbookError("the part " + fName + " inflates over " + std::to_string(kMaxInflationRatio) +
                              " times its size, which no workbook needs");
    return static_cast<std::size_t>(count);
}

WorkbookPackage::WorkbookPackage(const ZqZipLibrary& library, zip* archive, std::string bytes)
    : fZip(library), fArchive(archive), fBytes(std::move(bytes)) {}

// Runs before the members are destroyed, so fBytes and fReading still exist while libzip lets go
// of the source over them. Discarding writes nothing back.
WorkbookPackage::~WorkbookPackage() { fZip.discard(fArchive); }

std::unique_ptr<WorkbookPackage> WorkbookPackage::OpenFile(const std::string& path) {
    const ZqZipLibrary& library = LoadZip();
    int code = 0;
    zip* archive = library.open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        ThrowNotAPackage(ZipErrorText(library, code));
    return std::unique_ptr<WorkbookPackage>(new WorkbookPackage(library, archive, {}));
}

std::unique_ptr<WorkbookPackage> WorkbookPackage::OpenBytes(std::string bytes) {
    // The package keeps the bytes; moving the string into it leaves its storage where it was,
    // except for short strings, which no archive is.
    const ZqZipLibrary& library = LoadZip();
    // The package comes first so that the bytes have reached their final place before libzip gets
    // a pointer to them.
    std::unique_ptr<WorkbookPackage> package(new WorkbookPackage(library, nullptr, std::move(bytes)));
    zip_error_t error;
    library.error_init(&error);
    // The 0 tells libzip not to free the buffer, which fBytes owns.
    zip_source_t* source =
        library.source_buffer_create(package->fBytes.data(), package->fBytes.size(), 0, &error);
    library.error_fini(&error);
    if (!source)
        throw std::bad_alloc();
    package->OpenArchive(source);
    return package;
}

std::unique_ptr<WorkbookPackage> WorkbookPackage::OpenSource(ZqWorkbookSource& source) {
    const ZqZipLibrary& library = LoadZip();
    std::unique_ptr<WorkbookPackage> package(new WorkbookPackage(library, nullptr, {}));
    package->fReading = std::make_unique<SourceReading>(library, source);
    zip_error_t error;
    library.error_init(&error);
    // libzip keeps the state pointer and passes it to each command, so the reading lives on the
    // heap, owned by the package.
    zip_source_t* zipSource =
        library.source_function_create(ReadSourceCommand, package->fReading.get(), &error);
    library.error_fini(&error);
    if (!zipSource)
        throw std::bad_alloc();
    package->OpenArchive(zipSource);
    return package;
}

void WorkbookPackage::OpenArchive(zip_source* source) {
    zip_error_t error;
    fZip.error_init(&error);
    fArchive = fZip.open_from_source(source, ZIP_RDONLY, &error);
    if (!fArchive) {
        // libzip takes over the source only when opening succeeds; on failure it is still ours to
        // free. Freeing it may call ReadSourceCommand once more, so fReading must still be alive.
        fZip.source_free(source);
        const std::string reason = fZip.error_strerror(&error);
        fZip.error_fini(&error);
        ThrowNotAPackage(reason);
    }
    fZip.error_fini(&error);
}

int64 WorkbookPackage::Locate(std::string_view name) const {
    // Archive entries carry no leading slash.
    if (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    // libzip needs a terminated string, which a view does not promise. The result is the entry's
    // index, or -1 when there is none.
    const std::string entry(name);
    return fZip.name_locate(fArchive, entry.c_str(), ZIP_FL_NOCASE);
}

bool WorkbookPackage::HasPart(std::string_view name) const { return !name.empty() && Locate(name) >= 0; }

std::unique_ptr<PartStream> WorkbookPackage::OpenPart(std::string_view name, uint64 limit) const {
    const std::string partName(name);
    const int64 index = Locate(name);
    if (index < 0)
        throw ZqWorkbookError("the part " + partName + " is missing");
    zip_stat_t stat;
    fZip.stat_init(&stat);
    // The compressed size is required because PartStream measures the inflation ratio against it.
    if (fZip.stat_index(fArchive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_COMP_SIZE))
        throw ZqWorkbookError("the part " + partName + " is damaged (" + fZip.strerror(fArchive) + ")");
    zip_file* file = fZip.fopen_index(fArchive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        throw ZqWorkbookError("the part " + partName + " cannot be read (" + fZip.strerror(fArchive) + ")");
    // Until the PartStream exists nothing owns the open file, so a failed allocation must close it
    // here.
    try {
        return std::make_unique<PartStream>(fZip, file, partName, stat.comp_size, limit);
    } catch (...) {
        fZip.fclose(file);
        throw;
    }
}
