#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/folders.h"
#include "host/testing/faults.h"
#include "host/testing/temp_folder.h"
#include "ui/json_store.h"

namespace {

using host::testing::TempFolder;

// A home folder of the test's own; news.json lies under its roaming folder.
class JsonStoreTest : public ::testing::Test {
protected:
    JsonStoreTest() { host::SetHomeFolder(fHome.Root()); }
    ~JsonStoreTest() override { ZqJsonStore::SetSizeLimitForTesting(0); }

    std::string NewsPath() const { return fHome.Path(".local/share/Zq Software/Corvel/news.json"); }
    void WriteNews(std::string_view bytes) const {
        fHome.MakeFile(".local/share/Zq Software/Corvel/news.json", bytes);
    }
    std::string ReadNews() const {
        std::ifstream in(NewsPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder fHome;
};

std::string Json(const ZqJsonValue& value) {
    std::string text;
    EXPECT_TRUE(value.Serialize(text));
    return text;
}

TEST_F(JsonStoreTest, LoadsWhatIsThereAndRefusesWhatCannotBeRead) {
    struct Case {
        const char* name;
        const char* productFolder;
        std::optional<std::string> file;  // nothing: no file
        bool folderInstead;               // a folder where the file should be
        uint64 sizeLimit;                 // 0: the default
        bool loaded;
        const char* root;
    };
    const Case cases[] = {
        {"invalid path", "a/b", std::nullopt, false, 0, false, "null"},
        {"missing", "Corvel", std::nullopt, false, 0, true, "null"},
        {"empty", "Corvel", "", false, 0, true, "null"},
        {"valid", "Corvel", R"({ "19": {"lastVersion": "3.7"} })", false, 0, true,
         R"({"19":{"lastVersion":"3.7"}})"},
        {"syntax error", "Corvel", R"({"19": )", false, 0, false, nullptr},
        {"at the size limit", "Corvel", R"({"a":1})", false, 7, true, R"({"a":1})"},
        {"over the size limit", "Corvel", R"({"a":1})", false, 6, false, "null"},
        {"unreadable", "Corvel", std::nullopt, true, 0, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        host::SetHomeFolder(home.Root());
        if (c.file)
            home.MakeFile(".local/share/Zq Software/Corvel/news.json", *c.file);
        if (c.folderInstead)
            home.MakeFolder(".local/share/Zq Software/Corvel/news.json");
        ZqJsonStore::SetSizeLimitForTesting(c.sizeLimit);
        ZqJsonStore store;
        store.Open("news.json", c.productFolder);
        EXPECT_EQ(store.IsLoaded(), c.loaded);
        EXPECT_FALSE(store.IsChanged());
        EXPECT_EQ(store.File().IsSet(), std::string(c.productFolder) == "Corvel");
        if (c.root) {
            EXPECT_EQ(Json(store.Root()), c.root);
        }
        store.Close();
    }
}

TEST_F(JsonStoreTest, ReadFileAnswersErrnoCodes) {
    std::string out = "x";
    EXPECT_EQ(ZqJsonStore::ReadFile(out, IDFile(), "r"), EINVAL);
    EXPECT_EQ(ZqJsonStore::ReadFile(out, host::testing::FileAtPath(NewsPath()), "r"), ENOENT);
    WriteNews("0123456789");
    ZqJsonStore::SetSizeLimitForTesting(9);
    EXPECT_EQ(ZqJsonStore::ReadFile(out, host::testing::FileAtPath(NewsPath()), "r"), EFBIG);
    ZqJsonStore::SetSizeLimitForTesting(0);
    EXPECT_EQ(ZqJsonStore::ReadFile(out, host::testing::FileAtPath(NewsPath()), "r"), 0);
    EXPECT_EQ(out, "0123456789");
    const std::string folder = fHome.MakeFolder("folder");
    EXPECT_EQ(ZqJsonStore::ReadFile(out, host::testing::FileAtPath(folder), "r"), EISDIR);
    EXPECT_EQ(out, "");
    // A FIFO is refused before it is opened, which would wait for a writer.
    const std::string fifo = fHome.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    out = "x";
    EXPECT_EQ(ZqJsonStore::ReadFile(out, host::testing::FileAtPath(fifo), "r"), ENODEV);
    EXPECT_EQ(out, "");
    // Past the default limit of 16 MiB (a file with a hole: nothing is written or read).
    WriteNews("");
    ASSERT_EQ(::truncate(NewsPath().c_str(), 16 * 1024 * 1024 + 1), 0);
    EXPECT_EQ(ZqJsonStore::ReadFile(out, host::testing::FileAtPath(NewsPath()), "r"), EFBIG);
}

// A news store that is a FIFO is not read, and the store written in its place is a file.
TEST_F(JsonStoreTest, AStoreThatIsAFifoIsReplacedUnread) {
    fHome.MakeFolder(".local/share/Zq Software/Corvel");
    ASSERT_EQ(::mkfifo(NewsPath().c_str(), 0600), 0);
    ZqNewsStore store;
    store.Open();
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_FALSE(ZqNewsStore::HasUnseenNews());
    store.SetLastVersion("3.7");
    store.Close();
    EXPECT_TRUE(std::filesystem::is_regular_file(NewsPath()));
    EXPECT_EQ(ReadNews(), R"({"19":{"lastVersion":"3.7"}})");
}

// Setters write both flags; the getters read the host section and answer defaults for what is
// absent or of another type.
TEST_F(JsonStoreTest, ReadsAndWritesTheNewsKeys) {
    WriteNews(R"({"19":{"lastVersion":37,"versionList":{"3.9":{},"3.8":{}}}})");
    ZqNewsStore store;
    store.Open();
    ASSERT_TRUE(store.IsLoaded());
    EXPECT_EQ(store.GetLastTime(), ~uint64{0});
    EXPECT_EQ(store.GetLastVersion(), "");
    EXPECT_EQ(store.GetLastShownVersion(), "");
    EXPECT_EQ(store.GetLatestVersionKey(), "3.9");
    EXPECT_EQ(store.GetVersionList().Size(), 2u);

    store.SetLastTime(~uint64{0} - 1);
    EXPECT_TRUE(store.IsChanged());
    store.SetLastVersion("3.7");
    store.SetLastShownVersion("3.9");
    EXPECT_EQ(store.GetLastTime(), ~uint64{0} - 1);
    EXPECT_EQ(store.GetLastVersion(), "3.7");
    EXPECT_EQ(store.GetLastShownVersion(), "3.9");
    EXPECT_TRUE(store.EditVersionList().RemoveMember("3.9"));
    EXPECT_EQ(store.GetLatestVersionKey(), "3.8");
    EXPECT_TRUE(store.EditVersionList().RemoveMember("3.8"));
    EXPECT_EQ(store.GetLatestVersionKey(), "");
    store.Close();
    EXPECT_FALSE(store.IsChanged());
    EXPECT_EQ(
        ReadNews(),
        R"({"19":{"lastVersion":"3.7","versionList":{},"lastTime":18446744073709551614,"lastShownVersion":"3.9"}})");

    // A store without the section or the list answers the shared null.
    ZqNewsStore empty;
    empty.Open();
    empty.EditHostSection().RemoveMember(ZqNewsStore::kVersionList);
    EXPECT_EQ(&empty.GetVersionList(), &ZqJsonValue::Null());
    EXPECT_EQ(empty.EditVersionList().Type(), ZqJsonType::kNull);
    EXPECT_TRUE(empty.GetHostSection().HasMember(ZqNewsStore::kVersionList));
}

TEST_F(JsonStoreTest, ClosingWritesOnlyWhatChanged) {
    // Unchanged with its file there: the file is not touched, spaces and all.
    const std::string spaced = R"({ "18": {"lastTime": 1, "x": [1, 2]} })";
    WriteNews(spaced);
    {
        ZqNewsStore store;
        store.Open();
        store.Close();
        EXPECT_EQ(ReadNews(), spaced);
    }
    // Changed: written compact, section "18" as it was.
    {
        ZqNewsStore store;
        store.Open();
        store.SetLastVersion("3.7");
        store.Close();
        EXPECT_EQ(ReadNews(), R"({"18":{"lastTime":1,"x":[1,2]},"19":{"lastVersion":"3.7"}})");
    }
    // Unchanged but its file vanished: a document with something in it is written again.
    {
        ZqNewsStore store;
        store.Open();
        ASSERT_TRUE(std::filesystem::remove(NewsPath()));
        store.Close();
        EXPECT_EQ(ReadNews(), R"({"18":{"lastTime":1,"x":[1,2]},"19":{"lastVersion":"3.7"}})");
    }
    // A file that would not load is replaced once the store is changed.
    WriteNews("{broken");
    {
        ZqNewsStore store;
        store.Open();
        EXPECT_FALSE(store.IsLoaded());
        store.SetLastTime(5);
        EXPECT_TRUE(store.IsLoaded());
        store.Close();
        EXPECT_EQ(ReadNews(), R"({"19":{"lastTime":5}})");
    }
    // Nothing at all: no file and no folders are made.
    TempFolder other;
    host::SetHomeFolder(other.Root());
    ZqNewsStore store;
    store.Open();
    store.Close();
    EXPECT_FALSE(std::filesystem::exists(other.Path(".local")));
}

// Whatever step fails, the previous file stays whole and no temporary file is left.
TEST_F(JsonStoreTest, AFailedWriteKeepsThePreviousFile) {
    const std::string previous = R"({"18":{"a":1},"19":{"lastShownVersion":"3.8"}})";
    for (const host::testing::FileOperation operation :
         {host::testing::FileOperation::kMakeFile, host::testing::FileOperation::kOpenFile}) {
        WriteNews(previous);
        ZqNewsStore store;
        store.Open();
        store.SetLastVersion("3.7");
        host::testing::FailFileOperation(operation, -36);
        store.Close();
        host::testing::ClearFileOperationFailures();
        EXPECT_TRUE(store.IsChanged());
        EXPECT_EQ(ReadNews(), previous);
        EXPECT_FALSE(std::filesystem::exists(NewsPath() + ".new"));
    }
}

TEST_F(JsonStoreTest, TellsWhetherNewsWasNeverShown) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool unseen;
    };
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"unreadable", R"({"19":{"versionList":{"3.8":{}})", false},
        {"no list", R"({"19":{}})", false},
        {"empty list", R"({"19":{"versionList":{}}})", false},
        {"never shown", R"({"19":{"versionList":{"3.8":{}}}})", true},
        {"shown an older one", R"({"19":{"lastShownVersion":"3.8","versionList":{"3.9":{},"3.8":{}}}})",
         true},
        {"shown the newest", R"({"19":{"lastShownVersion":"3.9","versionList":{"3.9":{},"3.8":{}}}})", false},
        {"another host's", R"({"18":{"versionList":{"3.8":{}}}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(NewsPath());
        if (c.file)
            WriteNews(*c.file);
        EXPECT_EQ(ZqNewsStore::HasUnseenNews(), c.unseen);
    }
}

TEST(ZqJsonIterator, WalksArraysAndObjects) {
    const std::string text = R"({"a":1,"a long key of more than thirty-one bytes":2})";
    ZqJsonValue object;
    ASSERT_TRUE(object.Parse(text.data(), text.size()));
    std::vector<std::string> seen;
    for (ZqJsonIterator it = ZqJsonIterator::Begin(object); !it.Equals(ZqJsonIterator::End(object));
         it.Next()) {
        const ZqJsonValue key = it.Key();
        ASSERT_EQ(key.Type(), ZqJsonType::kString);
        seen.push_back(std::string(key.AsString()) + "=" + std::to_string(it.Value().AsInt64()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "a long key of more than thirty-one bytes=2"}));
    // The key views the member's bytes: no copy.
    EXPECT_EQ(ZqJsonIterator::Begin(object).Key().AsString().data(),
              object.GetMembers()->front().key.AsString().data());

    ZqJsonValue array;
    ASSERT_TRUE(array.Parse("[true,\"x\"]", 10));
    ZqJsonIterator it = ZqJsonIterator::Begin(array);
    EXPECT_EQ(it.Key().Type(), ZqJsonType::kInt64);
    EXPECT_EQ(it.Key().AsInt64(), 0);
    EXPECT_EQ(it.Value().Type(), ZqJsonType::kBoolTrue);
    it.Next();
    EXPECT_EQ(it.Key().AsInt64(), 1);
    EXPECT_EQ(it.Value().AsString(), "x");
    it.Next();
    EXPECT_TRUE(it.Equals(ZqJsonIterator::End(array)));
    EXPECT_EQ(it.Key().Type(), ZqJsonType::kNull);
    EXPECT_EQ(&it.Value(), &ZqJsonValue::Null());
    it.Next();  // stays at the end
    EXPECT_TRUE(it.Equals(ZqJsonIterator::End(array)));

    // Empty containers begin at their end; an iterator of another container is never equal.
    const ZqJsonValue emptyObject(ZqJsonType::kObject);
    EXPECT_TRUE(ZqJsonIterator::Begin(emptyObject).Equals(ZqJsonIterator::End(emptyObject)));
    EXPECT_FALSE(ZqJsonIterator::Begin(emptyObject).Equals(ZqJsonIterator::Begin(array)));

    // Other values: one iterator on the shared null.
    ZqJsonValue number;
    number.SetInt64(3);
    const ZqJsonIterator begin = ZqJsonIterator::Begin(number);
    EXPECT_TRUE(begin.Equals(ZqJsonIterator::End(number)));
    EXPECT_EQ(&begin.Value(), &ZqJsonValue::Null());
    EXPECT_EQ(begin.Key().Type(), ZqJsonType::kNull);
}

}  // namespace
