#pragma once
// The two plug-ins as the host loads them: the real core's library, then this program's
// user-interface plug-in beside it, whose resources (dialogs, texts) then answer.

#include <gtest/gtest.h>

#include <string>

#include "host/plug_in.h"
#include "host/plugin_loader.h"
#include "host/session.h"

class LoadedPlugIns {
public:
    LoadedPlugIns() {
        std::string error;
        EXPECT_NE(fLoader.Load(CORVEL_DELIVERABLE, GetExecutionContextSession(), error), nullptr) << error;
        EXPECT_TRUE(GetPlugIn()->Load(GetExecutionContextSession()));
    }

private:
    host::PlugInLoader fLoader;
};
