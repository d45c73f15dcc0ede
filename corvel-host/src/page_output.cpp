#include "host_program/page_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "host/error_utils.h"
#include "host/whole_file.h"
#include "host_program/drawing_module.h"

namespace host_program {
namespace {

host_drawing::DrawOptions OptionsOf(const DrawSettings& settings) {
    host_drawing::DrawOptions options;
    options.view = settings.print ? host_drawing::View::kPrint : host_drawing::View::kScreen;
    options.edges = settings.edges;
    options.dpi = settings.dpi;
    return options;
}

// The pages the settings choose; false with the message when the range lies outside the
// document.
bool ChoosePages(IDataBase* db, const DrawSettings& settings, const std::string& action,
                 std::vector<host_drawing::DocumentPage>* chosen, std::string* error) {
    std::vector<host_drawing::DocumentPage> pages = host_drawing::ListDocumentPages(db);
    if (!settings.pages) {
        *chosen = std::move(pages);
        return true;
    }
    const auto [first, last] = *settings.pages;
    if (last > static_cast<int32_t>(pages.size())) {
        const std::string range =
            first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
        *error = action + ": pages=" + range + " lies outside the document's " +
                 std::to_string(pages.size()) + (pages.size() == 1 ? " page" : " pages");
        return false;
    }
    chosen->assign(pages.begin() + (first - 1), pages.begin() + last);
    return true;
}

// The temporary file under a stdio stream that keeps the error of the first write that failed:
// the drawing sees only that its write fell short, and the cause (a full disk) would be lost.
struct StreamedFile {
    int descriptor = -1;
    int firstError = 0;

    static ssize_t Write(void* cookie, const char* bytes, std::size_t size) {
        auto* file = static_cast<StreamedFile*>(cookie);
        for (std::size_t done = 0; done < size;) {
            const ssize_t put = ::write(file->descriptor, bytes + done, size - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                file->firstError = file->firstError != 0 ? file->firstError : errno;
                return done > 0 ? static_cast<ssize_t>(done) : -1;
            }
            done += static_cast<std::size_t>(put);
        }
        return static_cast<ssize_t>(size);
    }
    static int Close(void* cookie) {
        auto* file = static_cast<StreamedFile*>(cookie);
        if (::close(file->descriptor) != 0 && file->firstError == 0)
            file->firstError = errno;
        return file->firstError == 0 ? 0 : -1;
    }
};

// Writes through a stdio stream on the temporary file, so that a short write or a full disk
// shows in its error flag or its close. A drawing that fails for itself says why in `reason`;
// one whose writes failed fails with the file's cause instead.
OSErr WriteStream(const std::string& temporary, const std::function<bool(std::FILE*, std::string*)>& draw,
                  std::string* reason) {
    StreamedFile streamed;
    streamed.descriptor = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (streamed.descriptor < 0)
        return host::OSErrFromErrno(errno);
    std::FILE* file =
        ::fopencookie(&streamed, "wb", {nullptr, &StreamedFile::Write, nullptr, &StreamedFile::Close});
    if (!file) {
        ::close(streamed.descriptor);
        return host::OSErrFromErrno(errno);
    }
    const bool drawn = draw(file, reason);
    std::fclose(file);
    if (streamed.firstError != 0) {
        reason->clear();
        return host::OSErrFromErrno(streamed.firstError);
    }
    return drawn ? noErr : ioErr;
}

// The drawing's own reason, else the file's error as the host words it.
bool WriteFile(const std::string& path, const std::function<bool(std::FILE*, std::string*)>& draw,
               std::string* error) {
    std::string reason;
    const OSErr written = host::ReplaceFile(
        path, [&](const std::string& temporary) { return WriteStream(temporary, draw, &reason); });
    if (written == noErr)
        return true;
    *error = !reason.empty() ? reason : ErrorUtils::PMGetErrorString(written).GetUTF8String();
    return false;
}

}  // namespace

PageOutputResult WritePDFPages(IDataBase* db, const std::string& path, const DrawSettings& settings,
                               const std::function<void(const std::string&)>& warn) {
    std::vector<host_drawing::DocumentPage> pages;
    std::string error;
    if (!ChoosePages(db, settings, "pdf", &pages, &error))
        return {PageOutputResult::kBadRequest, error};
    const std::unique_ptr<host_drawing::PageWriter> drawer =
        OpenPageWriter(db, OptionsOf(settings), warn, &error);
    if (!drawer)
        return {PageOutputResult::kNotWritten, "pdf: cannot draw: " + error};
    if (!WriteFile(
            path, [&](std::FILE* out, std::string* reason) { return drawer->WritePDF(pages, out, reason); },
            &error))
        return {PageOutputResult::kNotWritten, "pdf: cannot write " + path + ": " + error};
    return {};
}

PageOutputResult WritePNGPages(IDataBase* db, const std::string& folder, const DrawSettings& settings,
                               const std::function<void(const std::string&)>& warn) {
    std::vector<host_drawing::DocumentPage> pages;
    std::string error;
    if (!ChoosePages(db, settings, "png", &pages, &error))
        return {PageOutputResult::kBadRequest, error};
    // Every page is measured before any is drawn, so that a page too large writes nothing.
    for (const host_drawing::DocumentPage& page : pages)
        if (!host_drawing::CheckPNGPage(page, settings.dpi, &error))
            return {PageOutputResult::kBadRequest, "png: " + error};
    const std::unique_ptr<host_drawing::PageWriter> drawer =
        OpenPageWriter(db, OptionsOf(settings), warn, &error);
    if (!drawer)
        return {PageOutputResult::kNotWritten, "png: cannot draw: " + error};
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made || !std::filesystem::is_directory(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        const std::string reason = made ? made.message() : "it is no folder Corvel may write into";
        return {PageOutputResult::kBadRequest, "png: cannot write into " + folder + ": " + reason};
    }
    for (const host_drawing::DocumentPage& page : pages) {
        char name[32];
        std::snprintf(name, sizeof name, "page-%04d.png", page.number);
        const std::string path = (std::filesystem::path(folder) / name).string();
        if (!WriteFile(
                path,
                [&](std::FILE* out, std::string* reason) { return drawer->WritePNG(page, out, reason); },
                &error))
            return {PageOutputResult::kNotWritten, "png: cannot write " + path + ": " + error};
    }
    return {};
}

}  // namespace host_program
