#pragma once
// A new document laid out from a layout text, its story files written to a folder of their own,
// and composed as an import leaves it: fully, with pages added where the layout lets a story grow.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/cmd_utils.h"
#include "host/composed_text.h"
#include "host/document.h"
#include "host/idle_tasks.h"
#include "host/layout.h"
#include "host/session.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host_program/layout_builder.h"
#include "host_program/layout_file.h"

struct LayoutFixture : ::testing::Test {
    LayoutFixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("corvel_layout_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    ~LayoutFixture() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Lines of a story file are paragraphs.
    static bool ReadStory(IDataBase* db, const std::string& path, UID* story, std::string*) {
        std::ifstream in(path, std::ios::binary);
        std::u16string text;
        for (char c; in.get(c);)
            text += c == '\n' ? u'\r' : static_cast<char16_t>(static_cast<unsigned char>(c));
        if (!text.empty() && text.back() == u'\r')
            text.pop_back();
        *story = host::NewStory(db, text);
        return true;
    }

    // Reads and builds the layout; false with the message in `error`.
    bool Build(const std::string& json) {
        host_program::Layout layout;
        if (!host_program::ReadLayout(Write("layout.json", json), json, &layout, &error))
            return false;
        IDataBase* db = Db();
        const host_program::StoryFileReader read = [db](const std::string& path, UID* story,
                                                        std::string* message) {
            return ReadStory(db, path, story, message);
        };
        return host_program::BuildLayout(db, layout, read, &stories, &error);
    }

    // Composes every story fully and lets the idle tasks add the pages they want.
    void Compose() const {
        InterfacePtr<IStoryList> list(Db(), Db()->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; n < list->GetStoryCount(); ++n)
            if (InterfacePtr<IFrameListComposer> composer(list->GetNthStoryRef(n), UseDefaultIID()); composer)
                composer->RecomposeThruLastFrame();
        InterfacePtr<IIdleTaskMgr> idle(GetExecutionContextSession(), UseDefaultIID());
        while (idle->RunTasks(0, nullptr) == kIdleMoreWork)
            CmdUtils::ProcessScheduledCmds(0);
        CmdUtils::ProcessScheduledCmds(0);
    }

    IDataBase* Db() const { return builder.GetDataBase(); }
    int32 PageCount() const {
        return InterfacePtr<IPageList>(Db(), Db()->GetRootUID(), UseDefaultIID())->GetPageCount();
    }

    host::testing::DocumentBuilder builder;
    std::filesystem::path folder;
    std::map<std::string, UID> stories;
    std::string error;
};
