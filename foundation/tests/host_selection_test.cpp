/*
 * Checks activation of the front layout view and selection of text in the active view, by
 * comparing the order of entries in the host's selection log. The fixture opens two documents, and
 * the tests change or remove the active context to reach each case. Log entries add up within a
 * test, so the expected lists and counts cover all the calls before them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/host_selection.h"
#include "host/document.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/utils_boss.h"

namespace {

using host::testing::SelectionLog;

class HostSelectionTest : public ::testing::Test {
protected:
    // Members are built in order of declaration, so second is the newest document and its view is
    // the front one.
    host::testing::DocumentBuilder first;
    host::testing::DocumentBuilder second;
    using Log = std::vector<std::string>;
};

TEST_F(HostSelectionTest, ActivatesTheFrontViewOnlyWhenItIsNotActive) {
    // The newest document's view is the front one and, opened last, the active context.
    EXPECT_FALSE(ActivateLayoutView());
    host::testing::SetActiveContext(first.GetDataBase());
    EXPECT_TRUE(ActivateLayoutView());
    host::testing::SetActiveContext(nullptr);
    EXPECT_TRUE(ActivateLayoutView());
    // The call before made the view active, so this one has nothing to do and adds no log entry.
    EXPECT_FALSE(ActivateLayoutView());
    EXPECT_EQ(SelectionLog(), (Log{"activate view", "activate view"}));
}

TEST_F(HostSelectionTest, SelectsTextInTheActiveView) {
    const UID story = second.AddStory(u"hello world");
    SelectTextRange(UIDRef(second.GetDataBase(), story), 2, 5, kTrue);
    SelectTextRange(UIDRef(second.GetDataBase(), story), 6, 6, kFalse);
    // With deselection refused, the next call logs no deselect entry but still selects and shows
    // its range.
    host::testing::RefuseDeselect(true);
    SelectTextRange(UIDRef(second.GetDataBase(), story), 0, 1, kTrue);
    const std::string s = std::to_string(story);
    // Only kTrue asks for deselection first. An empty range such as 6..6 is selected and shown
    // like any other.
    EXPECT_EQ(SelectionLog(), (Log{"deselect all", "select text " + s + " 2..5", "show text " + s + " 2..5",
                                   "select text " + s + " 6..6", "show text " + s + " 6..6",
                                   "select text " + s + " 0..1", "show text " + s + " 0..1"}));
    // No story, or no active view: nothing.
    SelectTextRange(UIDRef(second.GetDataBase(), kInvalidUID), 0, 1, kTrue);
    host::testing::SetActiveContext(nullptr);
    SelectTextRange(UIDRef(second.GetDataBase(), story), 0, 1, kTrue);
    EXPECT_EQ(SelectionLog().size(), 7u);
}

TEST_F(HostSelectionTest, ReselectsTheViewsTextSelection) {
    const UID story = second.AddStory(u"hello");
    // Logs two entries, select and show. Reselecting adds only a select entry, which makes three,
    // so the view does not scroll again.
    SelectTextRange(UIDRef(second.GetDataBase(), story), 1, 3, kFalse);
    InterfacePtr<ILayoutView> view(UtilsBoss::QueryUtils<ILayoutUIUtils>()->QueryFrontLayoutView());
    ASSERT_TRUE(view);
    ReselectInView(view.get());
    const std::string again = "select text " + std::to_string(story) + " 1..3";
    EXPECT_EQ(SelectionLog().back(), again);
    EXPECT_EQ(SelectionLog().size(), 3u);
    ReselectInView(nullptr);
    EXPECT_EQ(SelectionLog().size(), 3u);
}

}  // namespace
