#pragma once
// What the host's story import providers share: one file type, read from files rather than a
// flavor of data, and failures set as the global error code.

#include <string>

#include "host/boss.h"
#include "host/error_utils.h"
#include "host/import_providers.h"

namespace host {

// Sets the global error code and answers it, as a failing import does; with a text that says
// where and why the import stopped when it knows.
inline ErrorCode FailImport(ErrorCode code, const std::string& why = {}) {
    const PMString text(why.c_str());
    ErrorUtils::PMSetGlobalErrorCode(code, why.empty() ? nullptr : &text);
    return code;
}

// A provider of the one file type `kFileType`; a format is selected by that file type.
template <uint32 kFileType>
class FileImportProvider : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown<IImportProvider>::CPMUnknown;
    int32 CountFileTypes() const override { return 1; }
    uint32 GetFileType(int32 index) const override { return index == 0 ? kFileType : 0; }
    PMFlavor GetFormat() const override { return 0; }
    int32 SelectFormat(const IFormatType* format) const override {
        return format && format->GetFileType() == kFileType ? 0 : -1;
    }
};

}  // namespace host
