// A plug-in library for the host's tests: its greeting implementation has the same ID as the
// test program's own, so each library's plug-in must take its library's entry only.

#include "greeting.h"
#include "host/register_implementation.h"
#include "host/testing/test_plug_in.h"

namespace {

class LibraryGreeting : public CPMUnknown<IGreeting> {
public:
    using CPMUnknown::CPMUnknown;
    const char* GetSpeaker() const override { return "library"; }
};

REGISTER_IMPLEMENTATION(LibraryGreeting, kGreetingImpl);

const ClassDescription kClasses[] = {{kLibraryGreeterBoss, ClassID{}, {{kGreetingIID, kGreetingImpl}}}};

host::testing::TestPlugIn gPlugIn(kLibraryPluginID, PluginDescription{.classes = kClasses});

}  // namespace

extern "C" PlugIn* GetPlugIn() { return &gPlugIn; }
