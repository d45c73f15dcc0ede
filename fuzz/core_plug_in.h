#pragma once
// The core plug-in for the fuzz targets that reach it: loaded once, on the first input, and
// unloaded at exit while the host's registries, made during the load, still stand.

#include <cstdlib>

#include "host/plug_in.h"

inline void LoadCorePlugInOnce() {
    static const bool loaded = [] {
        if (GetPlugIn()->Load(nullptr) == kFalse)
            return false;
        std::atexit([] { GetPlugIn()->Unload(); });
        return true;
    }();
    if (!loaded)
        __builtin_trap();
}
