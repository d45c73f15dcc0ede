/*
 * Constructing the object points the host's home folder at a temporary one, so the news store and
 * these helpers work on the same file.
 */
#pragma once
// A home folder of the test's own, and news.json under its roaming folder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "host/folders.h"
#include "host/testing/temp_folder.h"

class NewsHome {
public:
    NewsHome() { host::SetHomeFolder(fHome.Root()); }

    std::string NewsPath() const { return fHome.Path(kNewsFile); }
    void WriteNews(std::string_view bytes) const { fHome.MakeFile(kNewsFile, bytes); }
    // A missing file reads as an empty string, as an empty one does; NewsExists tells them apart.
    std::string ReadNews() const {
        std::ifstream in(NewsPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool NewsExists() const { return std::filesystem::exists(NewsPath()); }
    const host::testing::TempFolder& Folder() const { return fHome; }

private:
    // Must match the path the store derives from the home folder.
    static constexpr std::string_view kNewsFile = ".local/share/Zq Software/Corvel/news.json";
    host::testing::TempFolder fHome;
};
