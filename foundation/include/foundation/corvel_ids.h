#pragma once
// The blocks of IDs of the two plug-ins: each one's implementations, interfaces, classes, errors
// and data keys take their numbers from its prefix, and its plug-in ID is the first of them.

#include "host/ids.h"

constexpr uint32 kCorvelPrefix = 0xA6700;
constexpr PluginID kCorvelPluginID{kCorvelPrefix + 0x01};

constexpr uint32 kCorvelUIPrefix = 0x157900;
constexpr PluginID kCorvelUIPluginID{kCorvelUIPrefix + 0x01};
