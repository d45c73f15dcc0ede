/*
 * Checks how a plug-in brings implementations, classes, add-ins, services and resources into the
 * host and takes them out again. The greeting registered here waits as an entry of this program,
 * and the first of the program's plug-ins to load takes it and keeps it across unloads until it is
 * destroyed. Many tests therefore load one plug-in as the holder and then check that another is
 * refused with an error naming it. The loader tests do the same across modules, with a library
 * that registers the same implementation ID.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plug_in.h"
#include "host/plugin_loader.h"
#include "host/register_implementation.h"
#include "host/resources.h"
#include "host/testing/object_model.h"
#include "host/testing/test_plug_in.h"
#include "host/utils_boss.h"
#include "plugin_library/greeting.h"

namespace {

class ProgramGreeting : public CPMUnknown<IGreeting> {
public:
    using CPMUnknown::CPMUnknown;
    // The library's greeting answers "library" under the same ID, so the speaker tells which
    // module's code an object was made from.
    const char* GetSpeaker() const override { return "program"; }
};

// The same ID as the test plug-in library's greeting (plugin_library/greeting_plugin.cpp).
REGISTER_IMPLEMENTATION(ProgramGreeting, kGreetingImpl);

constexpr PluginID kProgramPluginID{0x770001};
constexpr ClassID kGreeterBoss{0x770201};
constexpr ServiceID kGreetingService{0x770301};
constexpr ResType kGreetingResourceType = MakeResType("GRTG");

const ClassDescription kClasses[] = {{kGreeterBoss, ClassID{}, {{kGreetingIID, kGreetingImpl}}}};
// An add-in gives a further interface to a class registered elsewhere. This one extends the
// utilities class, which is how QueryUtils comes to find IGreeting.
const AddIn kUtilityAddIns[] = {{host::kUtilsBoss, {{kGreetingIID, kGreetingImpl}}}};
const ServiceDescription kServices[] = {{kGreetingService, kGreeterBoss}};
const uint8 kResourceBytes[] = {1, 2, 3};
const CompiledResource kResources[] = {{kGreetingResourceType, 1, kResourceBytes, sizeof kResourceBytes}};
const PluginDescription kDescription{kClasses, kUtilityAddIns, kServices, kResources};

// Gives "nobody" when no greeting can be created, so a withdrawn class shows up as a plain string
// mismatch and not as a null pointer.
std::string SpeakerOf(ClassID cls) {
    InterfacePtr<IGreeting> greeting(static_cast<IGreeting*>(CreateObject(cls, kGreetingIID)));
    return greeting ? greeting->GetSpeaker() : "nobody";
}

// Releases the resource before answering, so that asking does not keep it held. After the release
// only the handle's null test is used.
bool HasGreetingResource() {
    Handle resource = Get1Resource(kGreetingResourceType, 1);
    ReleaseResource(resource);
    return resource != nullptr;
}

// Everything the program's plug-in brings, as the host answers it now: its implementation, class,
// add-in, service provider and resource.
void ExpectRegistered(const PlugIn& plugIn, bool registered) {
    const std::vector<std::string> parts = host::testing::RegisteredParts(plugIn);
    EXPECT_EQ(parts.size(), registered ? 5u : 0u) << ::testing::PrintToString(parts);
    if (registered) {
        EXPECT_EQ(host::testing::UnregisteredParts(plugIn), std::vector<std::string>{});
    }
    EXPECT_EQ(host::FindImplementation(kGreetingImpl) != nullptr, registered);
    // Goes beyond looking up IDs: an object is really created through the class and asked for its
    // speaker.
    EXPECT_EQ(SpeakerOf(kGreeterBoss), registered ? "program" : "nobody");
}

TEST(PlugIn, LoadRegistersWhatItTookAndDescribesUnloadWithdrawsIt) {
    host::testing::TestPlugIn plugIn(kProgramPluginID, kDescription);
    // The program's entries are taken when the plug-in loads, not when it is constructed.
    EXPECT_TRUE(plugIn.GetImplementations().empty());
    // Made before the plug-in loads, the utilities object still gets the plug-in's add-in.
    EXPECT_FALSE(UtilsBoss::QueryUtils<IGreeting>());
    EXPECT_EQ(host::FindImplementation(kGreetingImpl), nullptr);
    EXPECT_FALSE(HasGreetingResource());

    ASSERT_TRUE(plugIn.Load(nullptr)) << plugIn.GetLoadError();
    EXPECT_TRUE(plugIn.IsLoaded());
    ASSERT_EQ(plugIn.GetImplementations().size(), 1u);
    EXPECT_EQ(plugIn.GetImplementations()[0].id, kGreetingImpl);
    ExpectRegistered(plugIn, true);
    InterfacePtr<IGreeting> utility = UtilsBoss::QueryUtils<IGreeting>();
    ASSERT_TRUE(utility);
    EXPECT_STREQ(utility->GetSpeaker(), "program");
    // Lets go of the interface before unloading, so that no reference to the plug-in's
    // implementation is left when it is withdrawn.
    utility.reset();

    plugIn.Unload();
    EXPECT_FALSE(plugIn.IsLoaded());
    ExpectRegistered(plugIn, false);
    // The plug-in kept what it took: loading again registers it again.
    ASSERT_TRUE(plugIn.Load(nullptr)) << plugIn.GetLoadError();
    ExpectRegistered(plugIn, true);
}

TEST(PlugIn, TheFirstToLoadTakesItsProgramsImplementationsUntilItGoes) {
    {
        // The inner scope matters: destroying the plug-ins gives the entry back, which Unload
        // alone would not do.
        host::testing::TestPlugIn first(kProgramPluginID, {});
        host::testing::TestPlugIn second(PluginID{0x770003}, {});
        ASSERT_TRUE(first.Load(nullptr));
        ASSERT_TRUE(second.Load(nullptr));
        EXPECT_EQ(first.GetImplementations().size(), 1u);
        // The second plug-in still loads; finding no entry left is not an error.
        EXPECT_TRUE(second.GetImplementations().empty());
    }
    host::testing::TestPlugIn later(kProgramPluginID, {});
    ASSERT_TRUE(later.Load(nullptr));
    // The ID and the entry are both free again, so a plug-in with the first one's ID gets the
    // implementation.
    EXPECT_EQ(later.GetImplementations().size(), 1u);
}

// Implementations a description lists are registered and withdrawn with the rest of the plug-in,
// again at every load, and refuse a second plug-in that lists the same ID.
TEST(PlugIn, RegistersTheImplementationsItsDescriptionLists) {
    constexpr ImplementationID kListedImpl{0x770102};
    // Lists the same greeting class under a second ID, so it does not clash with the entry
    // registered for the whole program.
    const ImplementationInfo listed[] = {{kListedImpl, &host::MakeImplementation<ProgramGreeting>}};
    host::testing::TestPlugIn holder(kProgramPluginID, kDescription);
    ASSERT_TRUE(holder.Load(nullptr));  // takes the program's registrar, so the others list only theirs
    host::testing::TestPlugIn plugIn(PluginID{0x770003}, {.implementations = listed});
    EXPECT_TRUE(plugIn.GetImplementations().empty());
    // Two rounds show that unloading leaves the listed implementation ready to be registered
    // again.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(plugIn.Load(nullptr)) << plugIn.GetLoadError();
        ASSERT_EQ(plugIn.GetImplementations().size(), 1u) << load;
        // Comparing the factory function shows that the ID leads to the listed entry and not
        // merely to some implementation.
        EXPECT_EQ(host::FindImplementation(kListedImpl)->create, &host::MakeImplementation<ProgramGreeting>);
        EXPECT_EQ(host::testing::UnregisteredParts(plugIn), std::vector<std::string>{});
        plugIn.Unload();
        EXPECT_EQ(host::FindImplementation(kListedImpl), nullptr) << load;
    }
    // Loaded once more so that the ID is held when the next plug-in asks for it.
    ASSERT_TRUE(plugIn.Load(nullptr));
    host::testing::TestPlugIn other(PluginID{0x770004}, {.implementations = listed});
    EXPECT_FALSE(other.Load(nullptr));
    EXPECT_NE(other.GetLoadError().find("implementation 0x770102 is held by plug-in 0x770003 of "),
              std::string::npos)
        << other.GetLoadError();
}

TEST(PlugIn, RefusesAnIDThatIsTakenNamingWhoHoldsIt) {
    const ClassDescription otherClasses[] = {{ClassID{0x770204}, ClassID{}, {}}};
    const AddIn otherAddIns[] = {{ClassID{0x770204}, {{kGreetingIID, kGreetingImpl}}}};
    const AddIn greeterAddIns[] = {{kGreeterBoss, {{kGreetingIID, kGreetingImpl}}}};
    struct Case {
        const char* what;
        PluginID id;
        PluginDescription description;
        std::string error;
    };
    const std::string program = "plug-in 0x770001 of ";
    // The last case lists a class that would be accepted along with an add-in that clashes, so its
    // refusal has something to undo. The check for class 0x770204 in the loop relies on that.
    const Case cases[] = {
        {"the same ID", kProgramPluginID, {}, " is loaded already"},
        {"a class", PluginID{0x770003}, {.classes = kClasses}, "class 0x770201 is held by " + program},
        {"an add-in",
         PluginID{0x770003},
         {.classes = otherClasses, .addIns = greeterAddIns},
         "class 0x770201 has interface 0x770001 already, from " + program},
    };
    host::testing::TestPlugIn holder(kProgramPluginID, kDescription);
    ASSERT_TRUE(holder.Load(nullptr));
    for (const Case& c : cases) {
        host::testing::TestPlugIn other(c.id, c.description);
        EXPECT_FALSE(other.Load(nullptr)) << c.what;
        EXPECT_FALSE(other.IsLoaded());
        EXPECT_NE(other.GetLoadError().find(c.error), std::string::npos) << other.GetLoadError();
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the refused plug-in.
        EXPECT_EQ(other.GetLoadError().rfind("plug-in 0x", 0), 0u) << other.GetLoadError();
        EXPECT_FALSE(host::IsClassRegistered(ClassID{0x770204})) << c.what;  // nothing half-registered
    }
    // Unloading is enough to free the class and the interface; the holder itself still exists
    // here.
    holder.Unload();
    // Once the holder is gone the same descriptions load.
    host::testing::TestPlugIn other(PluginID{0x770003}, {.classes = otherClasses, .addIns = otherAddIns});
    EXPECT_TRUE(other.Load(nullptr)) << other.GetLoadError();
}

TEST(PlugIn, RefusesAnImplementationRegisteredOutsideAnyPlugIn) {
    // Registered directly with the host, so no plug-in holds the ID, and the error names only the
    // module it came from.
    const ImplementationInfo byHand[] = {{kGreetingImpl, &host::MakeImplementation<ProgramGreeting>}};
    ASSERT_TRUE(host::RegisterImplementations(byHand));
    host::testing::TestPlugIn plugIn(kProgramPluginID, kDescription);
    EXPECT_FALSE(plugIn.Load(nullptr));
    EXPECT_NE(plugIn.GetLoadError().find("implementation 0x770101 is held by " + plugIn.GetModulePath()),
              std::string::npos)
        << plugIn.GetLoadError();
    // The clash over the implementation keeps out the class and the resource as well.
    EXPECT_FALSE(host::IsClassRegistered(kGreeterBoss));
    EXPECT_FALSE(HasGreetingResource());
}

TEST(PlugIn, TheResetBetweenTestsUnloadsEveryPlugIn) {
    host::testing::TestPlugIn plugIn(kProgramPluginID, kDescription);
    ASSERT_TRUE(plugIn.Load(nullptr));
    host::testing::ResetObjectModel();
    // The reset unloads the plug-in but does not destroy it, so the same object can be loaded
    // again below.
    EXPECT_FALSE(plugIn.IsLoaded());
    ExpectRegistered(plugIn, false);
    ASSERT_TRUE(plugIn.Load(nullptr));
    ExpectRegistered(plugIn, true);
}

// The library and this program both register kGreetingImpl: each one's plug-in takes its own
// module's entry only, and whichever loads second is refused with both named.
TEST(PlugInLoader, LoadsALibrarysPlugInWithItsOwnImplementations) {
    host::PlugInLoader loader;
    std::string error;
    PlugIn* library = loader.Load(HOST_TEST_PLUGIN_LIBRARY, nullptr, error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(library->GetPluginID(), kLibraryPluginID);
    EXPECT_EQ(library->GetModulePath(), HOST_TEST_PLUGIN_LIBRARY);
    EXPECT_EQ(library->GetImplementations().size(), 1u);
    EXPECT_EQ(SpeakerOf(kLibraryGreeterBoss), "library");

    // The description is empty, so the refusal can come only from the implementation that both
    // modules register.
    host::testing::TestPlugIn program(kProgramPluginID, {});
    EXPECT_FALSE(program.Load(nullptr));
    EXPECT_EQ(program.GetLoadError(),
              "plug-in 0x770001 of " + program.GetModulePath() +
                  " cannot load: implementation 0x770101 is held by plug-in 0x770002 of " +
                  HOST_TEST_PLUGIN_LIBRARY);

    // Unloading the library frees the ID. The program's plug-in can then load, and the roles are
    // reversed for the second half.
    loader.UnloadAll();
    EXPECT_EQ(host::FindImplementation(kGreetingImpl), nullptr);
    EXPECT_FALSE(host::IsClassRegistered(kLibraryGreeterBoss));
    ASSERT_TRUE(program.Load(nullptr)) << program.GetLoadError();
    EXPECT_EQ(host::FindImplementation(kGreetingImpl)->create, &host::MakeImplementation<ProgramGreeting>);

    // The same loader is used again after UnloadAll, and now the library is the one refused, with
    // the two plug-ins swapped in the message.
    EXPECT_EQ(loader.Load(HOST_TEST_PLUGIN_LIBRARY, nullptr, error), nullptr);
    EXPECT_EQ(error, std::string("plug-in 0x770002 of ") + HOST_TEST_PLUGIN_LIBRARY +
                         " cannot load: implementation 0x770101 is held by plug-in 0x770001 of " +
                         program.GetModulePath());
}

TEST(PlugInLoader, NamesALibraryItCannotUse) {
    struct Case {
        std::string path;
        std::string error;
    };
    // The first path does not exist, and only the start of its message is compared because the
    // reason after the colon comes from the system. The second names a library that can be opened
    // but does not export GetPlugIn.
    const Case cases[] = {
        {"/nonexistent/Missing.so", "/nonexistent/Missing.so: cannot be opened: "},
        {HOST_LIBRARY, std::string(HOST_LIBRARY) + ": it has no GetPlugIn"},
    };
    for (const Case& c : cases) {
        host::PlugInLoader loader;
        std::string error;
        EXPECT_EQ(loader.Load(c.path, nullptr, error), nullptr);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
