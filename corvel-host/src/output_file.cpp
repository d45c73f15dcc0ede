/*
 * Replaces a file in one step, so that a reader finds either the old content or the new. The bytes
 * go to a temporary file beside the target, which is then renamed over it; a failed write or
 * rename removes the temporary and leaves the target as it was. Writing a whole buffer takes the
 * same path and swaps the general message for the system's cause.
 */
#include "host_program/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host_program {
namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

bool ReplaceFile(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                 std::string* error) {
    std::vector<char> name(path.begin(), path.end());
    static constexpr char kSuffix[] = ".corvel-XXXXXX";
    // The suffix is copied with its terminating zero, since mkstemp takes a C string and fills in
    // the X's in place.
    name.insert(name.end(), kSuffix, kSuffix + sizeof kSuffix);
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        *error = Reason(errno);
        return false;
    }
    const std::string temporary(name.data());
    // A new file gets the permissions a plain create would give it; mkstemp makes it private.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    close(descriptor);
    if (!write(temporary)) {
        std::remove(temporary.c_str());
        *error = "the write failed";
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = Reason(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
    int writeError = 0;
    const bool written = ReplaceFile(
        path,
        [&](const std::string& temporary) {
            std::FILE* file = std::fopen(temporary.c_str(), "wb");
            if (!file) {
                writeError = errno;
                return false;
            }
            const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (!complete)
                writeError = errno;
            // Buffered bytes may reach the file only at the close, so a full disk can first show
            // here; an earlier write error is kept.
            if (std::fclose(file) != 0 && complete)
                writeError = errno;
            return complete && writeError == 0;
        },
        error);
    if (!written && writeError != 0)
        *error = Reason(writeError);
    return written;
}

}  // namespace host_program
