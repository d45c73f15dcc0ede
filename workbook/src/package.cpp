#include "package.h"

#include <zip.h>

#include "workbook/workbook_error.h"

namespace {

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

uint64 gWorksheetPartLimit = uint64{4} << 30;

// A limit as the user reads it: whole GiB where it is some, else MiB.
std::string SizeText(uint64 bytes) {
    if (bytes >= (uint64{1} << 30) && bytes % (uint64{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    return std::to_string(bytes >> 20) + " MiB";
}

[[noreturn]] void ThrowNotAPackage(const std::string& reason) {
    throw ZqWorkbookError("the file is no workbook (" + reason + ")");
}

}  // namespace

uint64 WorksheetPartLimit() { return gWorksheetPartLimit; }

void SetWorksheetPartLimit(uint64 limit) { gWorksheetPartLimit = limit; }

PartStream::PartStream(zip_file* file, std::string name, uint64 compressedSize, uint64 limit)
    : fFile(file), fName(std::move(name)), fCompressedSize(compressedSize), fLimit(limit) {}

PartStream::~PartStream() { zip_fclose(fFile); }

std::size_t PartStream::Read(char* buffer, std::size_t capacity) {
    const zip_int64_t count = zip_fread(fFile, buffer, capacity);
    if (count < 0)
        throw ZqWorkbookError("the part " + fName + " is damaged (" + zip_file_strerror(fFile) + ")");
    fInflated += static_cast<uint64>(count);
    if (fInflated > fLimit)
        throw ZqWorkbookError("the part " + fName + " is larger than " + SizeText(fLimit));
    if (fInflated > kInflationCheckFrom && fInflated / kMaxInflationRatio > fCompressedSize)
        throw ZqWorkbookError("the part " + fName + " inflates over " + std::to_string(kMaxInflationRatio) +
                              " times its size, which no workbook needs");
    return static_cast<std::size_t>(count);
}

WorkbookPackage::WorkbookPackage(zip* archive, std::string bytes)
    : fArchive(archive), fBytes(std::move(bytes)) {}

WorkbookPackage::~WorkbookPackage() { zip_discard(fArchive); }

std::unique_ptr<WorkbookPackage> WorkbookPackage::OpenFile(const std::string& path) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        ThrowNotAPackage(ZipErrorText(code));
    return std::unique_ptr<WorkbookPackage>(new WorkbookPackage(archive, {}));
}

std::unique_ptr<WorkbookPackage> WorkbookPackage::OpenBytes(std::string bytes) {
    // The package keeps the bytes; moving the string into it leaves its storage where it was,
    // except for short strings, which no archive is.
    std::unique_ptr<WorkbookPackage> package(new WorkbookPackage(nullptr, std::move(bytes)));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(package->fBytes.data(), package->fBytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw std::bad_alloc();
    }
    package->fArchive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!package->fArchive) {
        zip_source_free(source);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowNotAPackage(reason);
    }
    zip_error_fini(&error);
    return package;
}

int64 WorkbookPackage::Locate(std::string_view name) const {
    // Archive entries carry no leading slash.
    if (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    const std::string entry(name);
    return zip_name_locate(fArchive, entry.c_str(), ZIP_FL_NOCASE);
}

bool WorkbookPackage::HasPart(std::string_view name) const { return !name.empty() && Locate(name) >= 0; }

std::unique_ptr<PartStream> WorkbookPackage::OpenPart(std::string_view name, uint64 limit) const {
    const std::string partName(name);
    const int64 index = Locate(name);
    if (index < 0)
        throw ZqWorkbookError("the part " + partName + " is missing");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(fArchive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_COMP_SIZE))
        throw ZqWorkbookError("the part " + partName + " is damaged (" + zip_strerror(fArchive) + ")");
    zip_file* file = zip_fopen_index(fArchive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        throw ZqWorkbookError("the part " + partName + " cannot be read (" + zip_strerror(fArchive) + ")");
    try {
        return std::make_unique<PartStream>(file, partName, stat.comp_size, limit);
    } catch (...) {
        zip_fclose(file);
        throw;
    }
}
