#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "foundation/curl_library.h"
#include "foundation/download_support.h"
#include "host/testing/temp_folder.h"

namespace {

// What libcurl's name may stand for: a file that is not there, and a library that is not libcurl.
TEST(CURLLibrary, ALibraryThatCannotServeFailsTheLoadSayingWhy) {
    struct Case {
        const char* name;
        std::string error;
    };
    const Case cases[] = {
        {"libcorvel-missing-curl.so",
         "Could not load libcurl (libcorvel-missing-curl.so: cannot open shared object file: No such file "
         "or directory)"},
        {"libc.so.6", "Could not load libcurl: curl_global_init is missing from it"},
    };
    UnloadCURL();
    ASSERT_NE(LoadCURL(), nullptr);
    for (const Case& c : cases) {
        ReplaceCURLLibraryName(c.name);
        std::string error;
        EXPECT_EQ(LoadCURL(&error), nullptr) << c.name;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(InitCURLOnce(), CURLE_FAILED_INIT) << c.name;
        EXPECT_EQ(CURLCodeText(CURLE_FAILED_INIT), c.error);
        // A handle made earlier is still cleaned up with the functions of the library that made it.
        EXPECT_NE(LoadedCURL().easy_cleanup, nullptr) << c.name;
    }
    ReplaceCURLLibraryName(nullptr);
    const ZqCURLLibrary* curl = LoadCURL();
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(LoadCURL(), curl);
    EXPECT_EQ(InitCURLOnce(), CURLE_OK);
    EXPECT_EQ(CURLCodeText(CURLE_COULDNT_CONNECT), curl_easy_strerror(CURLE_COULDNT_CONNECT));
    UnloadCURL();
}

// A libcurl cut short would be mapped past its end, and the first touch of a page it lacks would
// end the process: it is refused before it is opened, naming the file.
TEST(CURLLibrary, ALibcurlCutShortIsRefusedBeforeItIsOpened) {
    UnloadCURL();
    ASSERT_NE(LoadCURL(), nullptr);
    void* loaded = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(loaded, RTLD_DI_LINKMAP, &map), 0);
    std::ifstream in(map->l_name, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dlclose(loaded);
    ASSERT_GT(whole.size(), 20000u);
    host::testing::TempFolder folder;
    const std::string cut = folder.MakeFile("libcurl.so.4", whole.substr(0, 20000));
    ReplaceCURLLibraryName(cut.c_str());
    std::string error;
    EXPECT_EQ(LoadCURL(&error), nullptr);
    ReplaceCURLLibraryName(nullptr);
    EXPECT_EQ(std::regex_replace(error, std::regex("name [0-9]+ bytes"), "name N bytes"),
              "Could not load libcurl (" + cut +
                  ": the file is cut short: its headers name N bytes, it holds 20000)");
    EXPECT_NE(LoadCURL(), nullptr);
    UnloadCURL();
}

}  // namespace
