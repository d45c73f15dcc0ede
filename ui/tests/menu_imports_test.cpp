// The menu's imports chosen as a user chooses them, over the real core: the story shown beside
// the prototype on its page, and a cancel pressed while the records go in.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "engine/corvel_suite.h"
#include "host/actions.h"
#include "host/clock.h"
#include "host/layout.h"
#include "host/selection.h"
#include "host/testing/alerts.h"
#include "host/testing/clipboard.h"
#include "host/testing/clock.h"
#include "host/testing/dialogs.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "loaded_plug_ins.h"
#include "menu_imports/import_progress.h"
#include "ui/corvel_ui_ids.h"

namespace {

using host::testing::ScriptedUser;

const std::u16string kPrototype = u"\u00ABfields name\u00BB\u00ABput name\u00BB;";

class MenuImports : public ::testing::Test {
protected:
    MenuImports() {
        manager = InterfacePtr<ISelectionManager>(
            UtilsBoss::QueryUtils<ISelectionUtils>()->QueryActiveSelectionManager());
        suite = InterfacePtr<ICorvelSuite>(manager.get(), IID_ICORVELSUITE);
        host::testing::ClearRecordedAlerts();
    }

    // A story in a frame of the spread's page, below the frames put there before.
    UID FramedStory(std::u16string_view text, int32 spread = 0, PMReal height = 50) {
        const UID story = builder.AddStory(text);
        const PMReal top = 36 + 60 * frames[spread]++;
        builder.AddTextFrame(story, {36, top, 300, top + height}, spread);
        return story;
    }
    // The story becomes the document's prototype, and the selection an insertion point in it.
    void MakePrototype(UID story) {
        Select(story);
        ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIPrototypeActionID));
        ASSERT_TRUE(suite->IsPrototype());
        Select(story);
    }
    void Select(UID story) { host::testing::SelectTextInActiveView(UIDRef(db, story), 0, 0); }
    std::u16string Text(UID story) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return model->GetText(0, model->TotalLength() - 1);
    }
    static std::vector<std::string> AlertKeys() {
        std::vector<std::string> keys;
        for (const host::testing::RecordedAlert& alert : host::testing::RecordedAlerts())
            keys.push_back(alert.key);
        return keys;
    }

    LoadedPlugIns plugIns;
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    InterfacePtr<ISelectionManager> manager{nullptr};
    InterfacePtr<ICorvelSuite> suite{nullptr};
    std::map<int32, int32> frames;
};

// The one story beside the prototype is read as UTF-16 whatever its first character: its
// records replace the prototype's text. None or two beside it are named, and nothing changes.
TEST_F(MenuImports, FoundStoryIsTheOneBesideThePrototype) {
    struct Case {
        std::vector<std::u16string> beside;
        std::u16string expected;  // the prototype story's text afterwards
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {{}, kPrototype, {"1579M32"}},
        {{u"\u8336\u58F6\rK\u00E4nnchen\rRake"}, u"\u8336\u58F6;K\u00E4nnchen;Rake;", {}},
        // A first character outside the basic plane starts with a surrogate pair.
        {{u"\U00020BB7\u91CE\rHoe"}, u"\U00020BB7\u91CE;Hoe;", {}},
        {{u"Kettle", u"Rake"}, kPrototype, {"1579M6"}},
    };
    // Each case on a page of its own, whose first story becomes the document's prototype.
    for (const Case& c : cases) {
        const int32 spread = static_cast<int32>(frames.size());
        if (spread > 0)
            builder.AddSpread();
        host::testing::ClearRecordedAlerts();
        const UID prototype = FramedStory(kPrototype, spread);
        std::vector<UID> beside;
        for (const std::u16string& text : c.beside)
            beside.push_back(FramedStory(text, spread));
        MakePrototype(prototype);

        ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIImportFoundStoryActionID));
        const std::string name =
            c.beside.empty()
                ? "none"
                : PMString(c.beside[0].data(), static_cast<int32>(c.beside[0].size())).GetUTF8String();
        EXPECT_EQ(Text(prototype), c.expected) << name;
        EXPECT_EQ(AlertKeys(), c.alerts) << name;
        for (std::size_t n = 0; n < beside.size(); ++n)
            EXPECT_EQ(Text(beside[n]), c.beside[n]) << name;
        EXPECT_TRUE(host::OpenDialogs().empty()) << name;
    }
}

// A clock that moves 10 ms each time it is read, so that an import's progress polls for events
// every few records, at the same records in every run.
class TickingClock final : public host::Clock {
public:
    TickingClock() { host::SetClock(this); }
    ~TickingClock() override { host::testing::UseVirtualClock(); }
    TickingClock(const TickingClock&) = delete;
    TickingClock& operator=(const TickingClock&) = delete;
    int64 CurrentTicks() const override { return fTicks.load(); }
    int64 MonotonicNanoseconds() const override { return fTicks.fetch_add(kTick) * 100; }
    void Sleep(int64 ticks) const override { fTicks.fetch_add(ticks > 0 ? ticks : 0); }

private:
    static constexpr int64 kTick = 100000;
    mutable std::atomic<int64> fTicks{0};
};

// Cancel pressed at the n-th event poll of the progress: the records before it stay, in order,
// those after it are never imported, and no message is shown. Later polls keep more records.
TEST_F(MenuImports, CancelAtAPollKeepsTheRecordsBeforeIt) {
    constexpr int32 kRecords = 60;
    std::string clipboard;
    std::u16string all;
    for (int32 n = 1; n <= kRecords; ++n) {
        const std::string record = "R" + std::to_string(n);
        clipboard += record + "\n";
        all += std::u16string(record.begin(), record.end()) + u";";
    }
    const UID prototype = FramedStory(kPrototype);
    MakePrototype(prototype);

    std::vector<std::size_t> kept;
    for (int32 poll = 1; poll <= 30; ++poll) {
        // A tall frame on a spread of its own: the text fits, and no overset is reported.
        builder.AddSpread();
        const UID target = FramedStory(u"", poll, 600);
        Select(target);
        host::testing::SetClipboardText(clipboard);
        host::testing::ClearRecordedAlerts();
        TickingClock clock;
        ScriptedUser user;
        user.Dialog(kImportProgressDialogID, poll).Click(kProgressCancelWidgetID);
        ASSERT_TRUE(host::HostMenu::Invoke(kCorvelUIImportClipboardActionID));
        if (user.FirstProblem()) {
            // The button is enabled only while records go in: polls before and after are no cancel.
            EXPECT_NE(user.FirstProblem()->message.find("disabled"), std::string::npos)
                << poll << ": " << user.FirstProblem()->message;
            continue;
        }
        const std::u16string text = Text(target);
        EXPECT_EQ(all.substr(0, text.size()), text) << poll;
        EXPECT_TRUE(text.empty() || text.back() == u';') << poll;
        EXPECT_TRUE(AlertKeys().empty()) << poll;
        EXPECT_TRUE(host::OpenDialogs().empty()) << poll;
        if (!kept.empty()) {
            EXPECT_GE(text.size(), kept.back()) << poll;
        }
        kept.push_back(text.size());
    }
    // Some polls came in the middle of the records.
    EXPECT_GE(std::count_if(kept.begin(), kept.end(),
                            [&all](std::size_t size) { return size > 0 && size < all.size(); }),
              5);
}

}  // namespace
