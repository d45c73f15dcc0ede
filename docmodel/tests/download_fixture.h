#pragma once
// A document, a loopback HTTP server, a downloads folder and a temporary folder of the test's
// own, and downloads with short time limits.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "docmodel/document.h"
#include "docmodel/downloads.h"
#include "foundation/file_uri.h"
#include "foundation/zq_file.h"
#include "host/folders.h"
#include "host/testing/document_builder.h"
#include "host/testing/http_server.h"
#include "host/testing/temp_folder.h"

// Every folder level the URL has.
constexpr uint32 kAllLevels = 32767;

inline IDFile FileAt(const std::string& path) {
    return IDFile(adobe::afl::APath(adobe::afl::AString(std::u16string(path.begin(), path.end()))));
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// The real path of a file URI (the stand-in's default volumes make both forms agree).
inline std::string PathOf(const URI& uri) {
    IDFile file;
    if (!GetIDFileFromURI(uri, file))
        return {};
    const std::u16string_view units = file.GetPath().GetText().View();
    return std::string(units.begin(), units.end());
}

inline URI URIOf(const std::string& text) {
    URI uri;
    uri.SetURI(text);
    return uri;
}

class DownloadFixture : public ::testing::Test {
protected:
    struct Resolved {
        int32 status = 0;
        DownloadEntry* entry = nullptr;
        std::string message;
    };

    void SetUp() override {
        SetDownloadLimits({.connectSeconds = 1, .lowSpeedSeconds = 1});
        host::SetFolder(kUserDomain, kTemporaryFolderType, temporaryFolder);
        ASSERT_EQ(downloads.SetFromAFile(FileAt(temp.MakeFolder("Downloads"))), noErr);
    }
    void TearDown() override { SetDownloadLimits({}); }

    Resolved Resolve(const std::string& url, uint32 flags = kAllLevels, const ZqFile* folder = nullptr) {
        Resolved resolved;
        U16String message = u"left by an earlier call";
        resolved.status =
            document->ResolveURI(&resolved.entry, URIOf(url), &message, folder ? folder : &downloads, flags);
        resolved.message.assign(message.begin(), message.end());
        return resolved;
    }

    // The downloads folder's path of a file below the server's host folder.
    std::string Stored(const std::string& relative) const {
        return temp.Path("Downloads/127.0.0.1/" + relative);
    }

    // Whether the temporary folder holds any file.
    bool TemporaryFilesLeft() const {
        return std::filesystem::directory_iterator(temporaryFolder) != std::filesystem::directory_iterator();
    }

    host::testing::TempFolder temp;
    std::string temporaryFolder = temp.MakeFolder("tmp");
    host::testing::LoopbackHTTPServer server;
    ZqFile downloads;
    host::testing::DocumentBuilder doc;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
};
