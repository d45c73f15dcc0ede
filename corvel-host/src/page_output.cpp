#include "host_program/page_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host_drawing/page_drawing.h"
#include "host_program/output_file.h"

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

// Writes through a stdio stream on the temporary file, so that a short write or a full disk
// shows in its error flag or its close.
bool WriteStream(const std::string& temporary, const std::function<bool(std::FILE*, std::string*)>& draw,
                 std::string* reason) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        *reason = std::strerror(errno);
        return false;
    }
    bool written = draw(file, reason);
    if (written && (std::fflush(file) != 0 || std::ferror(file))) {
        *reason = std::strerror(errno);
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        *reason = std::strerror(errno);
        written = false;
    }
    return written;
}

bool WriteFile(const std::string& path, const std::function<bool(std::FILE*, std::string*)>& draw,
               std::string* error) {
    std::string reason;
    if (ReplaceFile(
            path, [&](const std::string& temporary) { return WriteStream(temporary, draw, &reason); }, error))
        return true;
    if (!reason.empty())
        *error = reason;
    return false;
}

}  // namespace

PageOutputResult WritePDFPages(IDataBase* db, const std::string& path, const DrawSettings& settings,
                               const std::function<void(const std::string&)>& warn) {
    std::vector<host_drawing::DocumentPage> pages;
    std::string error;
    if (!ChoosePages(db, settings, "pdf", &pages, &error))
        return {PageOutputResult::kBadRequest, error};
    host_drawing::PageDrawer drawer(db, OptionsOf(settings), warn);
    if (!WriteFile(
            path, [&](std::FILE* out, std::string* reason) { return drawer.WritePDF(pages, out, reason); },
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
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made || !std::filesystem::is_directory(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        const std::string reason = made ? made.message() : "it is no folder Corvel may write into";
        return {PageOutputResult::kBadRequest, "png: cannot write into " + folder + ": " + reason};
    }
    host_drawing::PageDrawer drawer(db, OptionsOf(settings), warn);
    for (const host_drawing::DocumentPage& page : pages) {
        char name[32];
        std::snprintf(name, sizeof name, "page-%04d.png", page.number);
        const std::string path = (std::filesystem::path(folder) / name).string();
        if (!WriteFile(
                path, [&](std::FILE* out, std::string* reason) { return drawer.WritePNG(page, out, reason); },
                &error))
            return {PageOutputResult::kNotWritten, "png: cannot write " + path + ": " + error};
    }
    return {};
}

}  // namespace host_program
