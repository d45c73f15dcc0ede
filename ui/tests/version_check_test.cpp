/*
 * Checks the version comparison that decides whether the user interface plug-in may load beside
 * the core plug-in. The tests set the versions the host reports, call Load on the real plug-in
 * object and then look at its result, the recorded alerts and the registered parts. The plug-in
 * object and the host's records outlast a single load, so the table test resets the host before
 * each row. The last test covers a refusal by the host itself, which has to be distinguishable
 * from a version mismatch.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/corvel_ids.h"
#include "host/plugin_list.h"
#include "host/session.h"
#include "host/testing/alerts.h"
#include "host/testing/object_model.h"
#include "host/testing/plugin_list.h"
#include "host/testing/reset.h"
#include "host/testing/test_plug_in.h"
#include "ui/corvel_ui_plugin.h"

namespace {

// The plug-in carries the build's version in its resources, and the list answers it once the
// plug-in is loaded.
TEST(VersionCheck, ThePlugInNamesTheBuildsVersion) {
    // Asked before loading: the version is known only once the plug-in is loaded.
    EXPECT_EQ(host::PlugInVersion(kCorvelUIPluginID), std::nullopt);
    // Gives the core the build's version, without which Load would refuse.
    host::testing::OverridePlugInVersion(kCorvelPluginID, CORVEL_VERSION);
    ASSERT_TRUE(GetPlugIn()->Load(GetExecutionContextSession()));
    EXPECT_EQ(host::PlugInVersion(kCorvelUIPluginID), CORVEL_VERSION);
    // Asks again through the session's interface, which answers with a PMString, and expects the
    // same version as from the direct call.
    InterfacePtr<IPlugInList> list(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(list);
    const std::optional<PMString> version = list->GetPluginVersion(kCorvelUIPluginID);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->GetUTF8String(), CORVEL_VERSION);
    EXPECT_FALSE(version->GetTranslatable());
}

// The plug-in loads only beside a core of its own version; without a session or a plug-in list
// there is nothing to compare. Each refusal shows the alert and leaves nothing registered.
TEST(VersionCheck, LoadsOnlyBesideACoreOfItsOwnVersion) {
    const std::optional<std::string> kNoAnswer;
    // The field own has three states: unset keeps the plug-in's version, an empty string makes the
    // host report none, and other text replaces it.
    struct Case {
        const char* name;
        std::optional<std::string> core;  // the core's version; nothing: not loaded
        std::optional<std::string> own;   // unset: the plug-in's own
        bool withSession;
        bool withList;
        bool loads;
    };
    // The comparison is exact, so "V1" and "v1" differ. A core without a version blocks loading
    // only when there is a list to ask: "core absent" is refused, while the last two rows load
    // with the same missing core.
    const Case cases[] = {
        {"equal", CORVEL_VERSION, std::nullopt, true, true, true},
        {"core absent", kNoAnswer, std::nullopt, true, true, false},
        {"another version", "0.0.9", std::nullopt, true, true, false},
        {"versions differing in case", "V1", "v1", true, true, false},
        {"own version missing", CORVEL_VERSION, "", true, true, false},
        {"no plug-in list", kNoAnswer, std::nullopt, true, false, true},
        {"no session", kNoAnswer, std::nullopt, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row's loaded plug-in, version overrides, removed interface or alerts would
        // otherwise decide this row's outcome.
        host::testing::ResetStandIn();
        if (c.core)
            host::testing::OverridePlugInVersion(kCorvelPluginID, c.core);
        // The empty string is turned into an empty optional here, so the host reports no version
        // at all rather than an empty one.
        if (c.own)
            host::testing::OverridePlugInVersion(
                kCorvelUIPluginID, c.own->empty() ? std::nullopt : std::optional<std::string>(c.own));
        if (!c.withList)
            host::testing::SetSessionHasInterface(PMIID{IPlugInList::kDefaultIID}, false);
        PlugIn& plugIn = *GetPlugIn();
        EXPECT_EQ(plugIn.Load(c.withSession ? GetExecutionContextSession() : nullptr) != kFalse, c.loads);
        EXPECT_EQ(plugIn.IsLoaded() != kFalse, c.loads);
        const std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
        // A successful load must be complete, with no part left unregistered. The continue skips
        // the checks below, which apply to refusals.
        if (c.loads) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_EQ(host::testing::UnregisteredParts(plugIn), std::vector<std::string>{});
            continue;
        }
        // Stops here unless there is exactly one alert, since the next lines read the first entry.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].kind, host::testing::AlertKind::kError);
        EXPECT_EQ(alerts[0].text, kCorvelUIVersionMismatchText);
        EXPECT_FALSE(alerts[0].translatable);
        EXPECT_EQ(host::testing::RegisteredParts(plugIn), std::vector<std::string>{});
    }
}

// A plug-in the host itself refuses shows no version alert.
TEST(VersionCheck, RefusesWhenTheHostRefusesThePlugIn) {
    // Another plug-in takes the same ID first, so the real one meets an ID already in use.
    host::testing::TestPlugIn other(kCorvelUIPluginID, PluginDescription{});
    ASSERT_TRUE(other.Load(nullptr));
    // The versions match, so the refusal below cannot come from the version check.
    host::testing::OverridePlugInVersion(kCorvelPluginID, CORVEL_VERSION);
    EXPECT_FALSE(GetPlugIn()->Load(GetExecutionContextSession()));
    EXPECT_TRUE(host::testing::RecordedAlerts().empty());
    // The reason is found in the load error instead of an alert.
    EXPECT_NE(GetPlugIn()->GetLoadError().find("is loaded already"), std::string::npos);
    // Gives the ID back before the test ends.
    other.Unload();
}

}  // namespace
