#pragma once
// Files a program reads or writes whole: its inputs (story, layout, action, password, answers
// and clipboard files, the session's data) and its outputs (documents, copies, text, reports,
// drawn pages). Paths are real Linux paths.
//
// An input is a regular file, a symbolic link to one followed. Anything else is refused at once:
// opening a FIFO waits for a writer, and a device need not end.
//
// An output is written into a new file beside the one named and renamed over it once complete,
// so that a write that fails leaves the old file as it was and no temporary file behind. The
// name may stand for a regular file, for nothing yet, or for a symbolic link to either, which
// stays a link while its target is replaced the same way. Anything else there (a folder, a FIFO,
// a device, a socket) is refused before anything is written: replacing it would lose it, and
// writing into it is not writing a file.

#include <functional>
#include <string>
#include <string_view>

#include "host/file_manager.h"

namespace host {

// A write past the largest file the process may write (the file-size limit, with SIGXFSZ
// ignored), as the File Manager numbers it.
constexpr OSErr fileBoundsErr = -1309;

// The bytes of a regular file. noErr; fnfErr when nothing is there, dirNFErr for a missing
// folder on the way, notAFileErr for something that is not a regular file, else the error of
// the open or the read.
OSErr ReadWholeFile(const std::string& path, std::string& bytes);

// Calls `write` with the path of a new empty file beside the output (beside a link's target),
// which it fills and answers noErr or its error; then renames that file over the output. The
// error of the first step that failed, the temporary file removed: notAFileErr for an output that
// is neither a regular file nor missing, a link that leads nowhere it may write (a loop, too long
// a chain) or the folder's errors (dirNFErr, permErr, wPrErr, dskFulErr).
OSErr ReplaceFile(const std::string& path, const std::function<OSErr(const std::string& temporary)>& write);

// The bytes as the output `path`, through ReplaceFile: a short write or a full disk fails.
OSErr WriteWholeFile(const std::string& path, std::string_view bytes);

// Writes the next piece of an output; after a failed write the later pieces are left out.
using OutputPiece = std::function<void(std::string_view bytes)>;
// The output `path` written as `produce` makes it, piece by piece, through ReplaceFile, so that
// an output is never held whole. The error of the first write that failed, as WriteWholeFile,
// else what `produce` answers: an error there fails the output too.
OSErr WriteFileInPieces(const std::string& path, const std::function<OSErr(const OutputPiece& put)>& produce);

// Deletes the temporary files of the outputs being written: safe in a signal handler (it neither
// allocates nor locks), so that an interrupted program leaves none behind.
void RemoveUnfinishedOutputs();

}  // namespace host
