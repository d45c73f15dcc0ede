#pragma once
// What the plug-in tests register, both in the test program and in the test plug-in library:
// one implementation ID whose objects say which of the two made them.

#include "host/pm_unknown.h"

class IGreeting : public IPMUnknown {
public:
    enum { kDefaultIID = 0x770001 };
    virtual const char* GetSpeaker() const = 0;
};

constexpr PMIID kGreetingIID{IGreeting::kDefaultIID};
constexpr ImplementationID kGreetingImpl{0x770101};
constexpr ClassID kLibraryGreeterBoss{0x770202};
constexpr PluginID kLibraryPluginID{0x770002};
