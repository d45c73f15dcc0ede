#pragma once
// The file types the host knows, found by a file's extension.

#include "host/files.h"

using FileTypeInfoID = int32;
using SysOSType = uint32;
constexpr FileTypeInfoID kInvalidFileTypeInfoID = 0;
// The file-type information of ICML, the host's XML story format ("icml", 'ICML').
constexpr FileTypeInfoID kICMLFileTypeInfoID = 319;
// The host's own document ("hdoc") and template ("hdot") files.
constexpr FileTypeInfoID kDocumentFileTypeInfoID = 273;
constexpr FileTypeInfoID kTemplateFileTypeInfoID = 274;

namespace FileTypeRegistry {

// The registered type of the file's extension (case ignored); kInvalidFileTypeInfoID when
// the extension is unknown or missing. The file need not exist.
FileTypeInfoID GetFileTypeInfoIDForFile(const IDFile& file);
// The four-character type code of a registered type; 0 for kInvalidFileTypeInfoID.
SysOSType GetCurrentFileType(FileTypeInfoID id);
// The extension of a registered type, lower case and without the dot; empty for an unknown ID.
PMString GetCurrentFileExtension(FileTypeInfoID id);

}  // namespace FileTypeRegistry
