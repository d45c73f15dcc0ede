#include <gtest/gtest.h>

#include <string>

#include "foundation/curl_library.h"
#include "foundation/download_support.h"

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

}  // namespace
