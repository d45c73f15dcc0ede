#pragma once
// A plug-in for test programs, of the ID and description the test gives. A test program that
// stands in for a plug-in makes one its GetPlugIn; a test makes its own to load what it
// describes. Like any plug-in, the first to load takes over the implementations its program
// registered.

#include <string>
#include <vector>

#include "host/plug_in.h"

namespace host::testing {

class TestPlugIn : public PlugIn {
public:
    TestPlugIn(PluginID id, const PluginDescription& description) : PlugIn(id, description) {}
};

// What of a plug-in's implementations and description the host does not answer now, one line
// each ("class 0x770201"); empty when the host answers all of it.
std::vector<std::string> UnregisteredParts(const PlugIn& plugIn);
// What of them the host answers now; empty when it answers none.
std::vector<std::string> RegisteredParts(const PlugIn& plugIn);

}  // namespace host::testing
