// Preflight's answers as plug-ins reach them: per document, and the panels the application shows.

#include <gtest/gtest.h>

#include "host/application.h"
#include "host/preflight.h"
#include "host/testing/document_builder.h"
#include "host/utils_boss.h"

namespace {

// Checks two kinds of state: a preflight switch kept for each document's database, and whether a
// panel is shown, kept by the application's panel manager. Both start off, and changing one
// document or panel must leave the other one asked about as it was.
TEST(Preflight, IsOffUntilTurnedOnForEachDocument) {
    host::testing::DocumentBuilder first;
    host::testing::DocumentBuilder second;
    InterfacePtr<IPreflightUtils> preflight = UtilsBoss::QueryUtils<IPreflightUtils>();
    ASSERT_TRUE(preflight);
    EXPECT_FALSE(preflight->IsPreflightOn(first.GetDataBase()));
    preflight->SetPreflightOn(first.GetDataBase(), kTrue);
    EXPECT_TRUE(preflight->IsPreflightOn(first.GetDataBase()));
    EXPECT_FALSE(preflight->IsPreflightOn(second.GetDataBase()));
    // A null database is answered as off, even while the first document's switch is on.
    EXPECT_FALSE(preflight->IsPreflightOn(nullptr));
    preflight->SetPreflightOn(first.GetDataBase(), kFalse);
    EXPECT_FALSE(preflight->IsPreflightOn(first.GetDataBase()));
}

TEST(Preflight, PanelsAreHiddenUntilShown) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextApplication(), UseDefaultIID());
    ASSERT_TRUE(panels);
    EXPECT_FALSE(panels->IsPanelWithWidgetIDShown(kPreflightPanelWidgetID));
    panels->ShowPanelByWidgetID(kPreflightPanelWidgetID);
    EXPECT_TRUE(panels->IsPanelWithWidgetIDShown(kPreflightPanelWidgetID));
    // Showing one panel must not make another widget ID count as shown.
    EXPECT_FALSE(panels->IsPanelWithWidgetIDShown(WidgetID{0x20B66}));
}

}  // namespace
