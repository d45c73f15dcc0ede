// The document model is compiled into the core plug-in and reaches it through GetPlugIn; its
// tests stand in for that plug-in.

#include "host/plug_in.h"

namespace {

class DocumentModelTestPlugIn : public PlugIn {
public:
    DocumentModelTestPlugIn() : PlugIn(PluginID{0xA6701}, PluginDescription{}) {}
};

DocumentModelTestPlugIn gPlugIn;

}  // namespace

extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }
