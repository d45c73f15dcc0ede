#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/corvel_ids.h"
#include "host/plugin_list.h"
#include "host/plugin_loader.h"
#include "host/session.h"
#include "host/testing/alerts.h"
#include "ui/corvel_ui_plugin.h"

namespace {

// The lines a command prints.
std::vector<std::string> CommandLines(const std::string& command) {
    std::vector<std::string> lines;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The host loads the core, then the user-interface plug-in, which finds the core's version in
// the plug-in list.
TEST(UIDeliverable, LoadsAfterTheCore) {
    host::PlugInLoader loader;
    std::string error;
    ASSERT_NE(loader.Load(CORVEL_DELIVERABLE, GetExecutionContextSession(), error), nullptr) << error;
    PlugIn* plugIn = loader.Load(CORVEL_UI_DELIVERABLE, GetExecutionContextSession(), error);
    ASSERT_NE(plugIn, nullptr) << error;
    EXPECT_NE(plugIn, GetPlugIn());
    EXPECT_EQ(plugIn->GetPluginID(), kCorvelUIPluginID);
    EXPECT_EQ(host::PlugInVersion(kCorvelUIPluginID), host::PlugInVersion(kCorvelPluginID));
    EXPECT_TRUE(host::testing::RecordedAlerts().empty());
}

// Without the core the plug-in says why and is refused; its library is closed again.
TEST(UIDeliverable, IsRefusedWithoutTheCore) {
    host::PlugInLoader loader;
    std::string error;
    EXPECT_EQ(loader.Load(CORVEL_UI_DELIVERABLE, GetExecutionContextSession(), error), nullptr);
    EXPECT_NE(error.find("refused to load"), std::string::npos) << error;
    const std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, kCorvelUIVersionMismatchText);
    EXPECT_EQ(host::PlugInVersion(kCorvelUIPluginID), std::nullopt);
}

// GetPlugIn is the library's one export, it needs no library of Corvel's, and nothing of the
// core, the document model or the language is compiled into it.
TEST(UIDeliverable, ExportsGetPlugInAndHoldsNothingOfTheCore) {
    const std::string library = CORVEL_UI_DELIVERABLE;
    const std::vector<std::string> exported =
        CommandLines("nm -D --defined-only --format=just-symbols '" + library + "'");
    ASSERT_FALSE(exported.empty()) << "nm found no symbols in " << library;
    std::set<std::string> functions;
    for (const std::string& symbol : exported) {
        if (symbol.rfind("_", 0) != 0)
            functions.insert(symbol);
    }
    EXPECT_EQ(functions, (std::set<std::string>{"GetPlugIn"}));

    for (const std::string& line : CommandLines("readelf -d '" + library + "'")) {
        if (line.find("(NEEDED)") != std::string::npos) {
            EXPECT_EQ(line.find("Corvel"), std::string::npos) << line;
        }
    }

    // Members of a few classes of each of the core's own libraries.
    const char* kCoreNames[] = {
        "CorvelFacade::", "CorvelPlugIn::", "ImportRun::", "ZqStory::", "ZqDocument::", "BramoScanner::"};
    std::ostringstream all;
    for (const std::string& symbol : CommandLines("nm -C '" + library + "'"))
        all << symbol << '\n';
    ASSERT_FALSE(all.str().empty());
    for (const char* name : kCoreNames)
        EXPECT_EQ(all.str().find(name), std::string::npos) << name;
}

}  // namespace
