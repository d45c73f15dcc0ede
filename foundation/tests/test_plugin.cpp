// The foundation is compiled into each plug-in and asks GetPlugIn for the plug-in it lives in;
// its tests live in a plug-in of their own.

#include "host/plug_in.h"

namespace {

class FoundationTestPlugIn : public PlugIn {
public:
    FoundationTestPlugIn() : PlugIn(PluginID{0x157901}, PluginDescription{}) {}
};

FoundationTestPlugIn gPlugIn;

}  // namespace

extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }
