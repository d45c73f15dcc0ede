#pragma once
// The core plug-in's block of IDs: its implementations, interfaces, classes, errors and data
// keys all take their numbers from kCorvelPrefix.

#include "host/ids.h"

constexpr uint32 kCorvelPrefix = 0xA6700;

constexpr PluginID kCorvelPluginID{kCorvelPrefix + 0x01};
