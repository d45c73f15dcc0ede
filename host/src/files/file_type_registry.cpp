/*
 * Maps file extensions to type IDs, and IDs to four-character type codes and extensions, from one
 * constant table. A file is judged by its name alone and is not opened. Lookups in both directions
 * derive an entry's ID through IDOf, so an ID obtained for a file leads back to a matching type
 * and extension.
 */
#include "host/file_type_registry.h"

#include <array>
#include <string_view>

#include "model/ascii.h"

namespace {

struct FileType {
    std::u16string_view extension;
    SysOSType type;
    FileTypeInfoID id = kInvalidFileTypeInfoID;  // the position, counted from 1, when not set
};

// The order matters, since an entry without its own ID is numbered by position: "txt" is 1 and
// "csv" is 2. Inserting a row changes the IDs of such entries after it. An ID set explicitly must
// not equal another entry's position number, because Entry returns the first match.
constexpr std::array kFileTypes = {
    FileType{u"txt", 0x54455854},                            // 'TEXT'
    FileType{u"csv", 0x54455854},                            // 'TEXT'
    FileType{u"xml", 0x54455854},                            // 'TEXT'
    FileType{u"indd", 0x496E4464},                           // 'InDd'
    FileType{u"icml", 0x49434D4C, kICMLFileTypeInfoID},      // 'ICML'
    FileType{u"pdf", 0x50444620},                            // 'PDF '
    FileType{u"eps", 0x45505346},                            // 'EPSF'
    FileType{u"tif", 0x54494646},                            // 'TIFF'
    FileType{u"tiff", 0x54494646},                           // 'TIFF'
    FileType{u"jpg", 0x4A504547},                            // 'JPEG'
    FileType{u"jpeg", 0x4A504547},                           // 'JPEG'
    FileType{u"png", 0x504E4766},                            // 'PNGf'
    FileType{u"gif", 0x47494666},                            // 'GIFf'
    FileType{u"psd", 0x38425053},                            // '8BPS'
    FileType{u"xlsx", 0x584C5358},                           // 'XLSX'
    FileType{u"hdoc", 0x48446F63, kDocumentFileTypeInfoID},  // 'HDoc'
    FileType{u"hdot", 0x48446F74, kTemplateFileTypeInfoID},  // 'HDot'
};

FileTypeInfoID IDOf(std::size_t entry) {
    const FileType& type = kFileTypes[entry];
    return type.id != kInvalidFileTypeInfoID ? type.id : static_cast<FileTypeInfoID>(entry + 1);
}

// Only a is lowered, so b, the table's extension, must be lower case already: "PDF" matches "pdf",
// but an entry written "PDF" would never match.
bool SameExtension(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (host::ToAsciiLower(a[i]) != b[i])
            return false;
    }
    return true;
}

// Returns a pointer into the constant table, or nullptr for the invalid ID and for IDs no entry
// has.
const FileType* Entry(FileTypeInfoID id) {
    if (id == kInvalidFileTypeInfoID)
        return nullptr;
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        if (IDOf(i) == id)
            return &kFileTypes[i];
    }
    return nullptr;
}

}  // namespace

namespace FileTypeRegistry {

// The last extension decides: "Report.v2.PDF" is looked up as "PDF" and gives 6, the position of
// "pdf".
FileTypeInfoID GetFileTypeInfoIDForFile(const IDFile& file) {
    const std::u16string_view path = file.GetPath().GetText().View();
    const std::u16string_view leaf = path.substr(path.rfind(u'/') + 1);
    const std::size_t dot = leaf.rfind(u'.');
    // A leading dot marks a hidden file rather than an extension, so ".txt" has no type.
    if (dot == std::u16string_view::npos || dot == 0)
        return kInvalidFileTypeInfoID;
    const std::u16string_view extension = leaf.substr(dot + 1);
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        if (SameExtension(extension, kFileTypes[i].extension))
            return IDOf(i);
    }
    return kInvalidFileTypeInfoID;
}

// An unknown ID gives 0. Several IDs may share a code: "tif" and "tiff" are 8 and 9 with the same
// type.
SysOSType GetCurrentFileType(FileTypeInfoID id) {
    const FileType* type = Entry(id);
    return type ? type->type : 0;
}

// Returns the extension in lower case without a dot, or an empty string for an unknown ID.
PMString GetCurrentFileExtension(FileTypeInfoID id) {
    const FileType* type = Entry(id);
    PMString extension;
    if (type)
        extension = PMString(type->extension.data(), static_cast<int32>(type->extension.size()));
    // An extension is fixed text and must not be replaced by a translation.
    extension.SetTranslatable(kFalse);
    return extension;
}

}  // namespace FileTypeRegistry
