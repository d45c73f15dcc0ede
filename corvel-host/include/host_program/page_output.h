#pragma once
// The `pdf` and `png` actions: the document's pages drawn into a PDF file or a folder of PNG
// files, each file written whole or not at all.

#include <functional>
#include <string>

#include "host/database.h"
#include "host_program/action.h"

namespace host_program {

struct PageOutputResult {
    enum Kind { kDone, kBadRequest, kNotWritten } kind = kDone;
    std::string message;  // one line, for a failure
};

// Writes the pages `settings` chooses as one PDF at `path`. A page range outside the document is
// a bad request; a picture that cannot be drawn is drawn as missing and told to `warn` once. A
// drawing module that cannot be opened (drawing_module.h) writes nothing, nor does a file that
// cannot be written.
PageOutputResult WritePDFPages(IDataBase* db, const std::string& path, const DrawSettings& settings,
                               const std::function<void(const std::string&)>& warn);

// Writes the pages `settings` chooses as FOLDER/page-0001.png, ... (numbered as in the document),
// making the folder when it is missing. A folder that cannot be made or written, or a page with
// more pixels than a PNG page may have, is a bad request; then no page is written, nor when the
// drawing module cannot be opened.
PageOutputResult WritePNGPages(IDataBase* db, const std::string& folder, const DrawSettings& settings,
                               const std::function<void(const std::string&)>& warn);

}  // namespace host_program
