/*
 * Checks what loading the core plug-in brings into the host and what unloading takes away:
 * registered parts, string lists, error messages, the document-list observer and libcurl's global
 * state. The tests share the one object from GetPlugIn, so most follow the same path: look before
 * Load, load, look again, Unload, and check that the state is gone. Two cases need set-up before
 * Load, a locale setting that makes it refuse and another plug-in with a competing string list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/corvel_ids.h"
#include "foundation/download_support.h"
#include "foundation/error_codes.h"
#include "foundation/resource_context.h"
#include "foundation/resource_strings.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/object_model.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/testing/locale_setting.h"
#include "host/testing/resources.h"
#include "host/testing/test_plug_in.h"

namespace {

// Kept at namespace scope so that the cleanup lambda can count without a capture.
int gCURLCleanups = 0;

TEST(CorvelPlugIn, AnswersTheCoreIDAsTheErrorPrefix) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(plugIn->GetPluginID(), kCorvelPluginID);
    EXPECT_EQ(PackErrorCode(-43, 0), 0xA67F7);
}

TEST(CorvelPlugIn, LoadRegistersWhatItsDescriptionHoldsAndUnloadWithdrawsIt) {
    PlugIn* plugIn = GetPlugIn();
    EXPECT_EQ(host::testing::RegisteredParts(*plugIn), std::vector<std::string>{});
    ASSERT_TRUE(plugIn->Load(nullptr)) << plugIn->GetLoadError();
    EXPECT_EQ(host::testing::UnregisteredParts(*plugIn), std::vector<std::string>{});
    // Guards the check above, which an empty description would pass with nothing registered at
    // all.
    EXPECT_FALSE(host::testing::RegisteredParts(*plugIn).empty());
    plugIn->Unload();
    EXPECT_EQ(host::testing::RegisteredParts(*plugIn), std::vector<std::string>{});
}

// The core lists its implementations by hand: one that its classes or add-ins name but no list
// holds would leave those objects without the interface.
TEST(CorvelPlugIn, RegistersEveryImplementationItsClassesAndAddInsName) {
    PlugIn* plugIn = GetPlugIn();
    ASSERT_TRUE(plugIn->Load(nullptr)) << plugIn->GetLoadError();
    std::vector<uint32> missing;
    // Collects the IDs instead of stopping at the first, so one failed run names each missing
    // implementation.
    const auto check = [&missing](const std::vector<InterfaceBinding>& bindings) {
        for (const InterfaceBinding& binding : bindings) {
            if (!host::FindImplementation(binding.impl))
                missing.push_back(static_cast<uint32>(binding.impl));
        }
    };
    for (const ClassDescription& cls : plugIn->GetDescription().classes)
        check(cls.interfaces);
    for (const AddIn& addIn : plugIn->GetDescription().addIns)
        check(addIn.interfaces);
    EXPECT_EQ(missing, std::vector<uint32>{});
    plugIn->Unload();
}

TEST(CorvelPlugIn, BringsItsStringListsWhileLoaded) {
    PlugIn* plugIn = GetPlugIn();
    UTF16TextChar text[kResourceStringCapacity];
    EXPECT_EQ(GetResourceString(text, kResourceStringCapacity, 21000, 1), 0);
    ASSERT_TRUE(plugIn->Load(nullptr));
    const int32 length = GetResourceString(text, kResourceStringCapacity, 21000, 1);
    EXPECT_EQ(std::u16string_view(text, static_cast<std::size_t>(length)), u"Internal error in ");
    plugIn->Unload();
    EXPECT_EQ(GetResourceString(text, kResourceStringCapacity, 21000, 1), 0);
}

// A host whose locale setting has flag 0x400 gets nothing registered; other flags do not matter.
TEST(CorvelPlugIn, RefusesToLoadUnderTheLocaleFlag) {
    PlugIn* plugIn = GetPlugIn();
    // Only bit 0x400 decides. 0x7FF is that bit with the ten below it and 0x10400 is that bit with
    // a higher one, so both refuse; 0x3FF, used further down, has the lower ten without it and
    // loads.
    for (const int32 setting : {0x400, 0x7FF, 0x10400}) {
        host::testing::SetLocaleSetting(setting);
        EXPECT_FALSE(plugIn->Load(nullptr)) << setting;
        EXPECT_FALSE(plugIn->IsLoaded()) << setting;
        EXPECT_EQ(host::testing::RegisteredParts(*plugIn), std::vector<std::string>{}) << setting;
    }
    host::testing::SetLocaleSetting(0x3FF);
    ASSERT_TRUE(plugIn->Load(nullptr)) << plugIn->GetLoadError();
    EXPECT_EQ(ErrorUtils::PMGetErrorString(0xA670F).GetUTF8String(), "The workbook has no sheets.");
    plugIn->Unload();
    // With the list gone the message falls back to the code in decimal: 0xA670F is 681743.
    EXPECT_EQ(ErrorUtils::PMGetErrorString(0xA670F).GetUTF8String(), "Error 681743");
}

// Another plug-in loaded first with a list of the same ID wins, except inside the core's own
// resource context.
TEST(CorvelPlugIn, ItsResourceContextFindsItsOwnListsFirst) {
    std::vector<uint8> list;
    std::string error;
    ASSERT_TRUE(host::MakeStringListBytes({"Not the core's."}, list, error));
    // The resource holds only a pointer and a size, so list must outlive the plug-in that uses it;
    // being declared earlier, it is destroyed later.
    const CompiledResource resources[] = {{kStringListResourceType, 21000, list.data(), list.size()}};
    host::testing::TestPlugIn other(PluginID{0x770200}, {.resources = resources});
    ASSERT_TRUE(other.Load(nullptr));
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
    UTF16TextChar text[kResourceStringCapacity];
    int32 length = GetResourceString(text, kResourceStringCapacity, 21000, 1);
    EXPECT_EQ(std::u16string_view(text, static_cast<std::size_t>(length)), u"Not the core's.");
    {
        // The preference lasts as long as this object: the lookup after the closing brace finds
        // the other plug-in's text again.
        ZqResourceContext context;
        length = GetResourceString(text, kResourceStringCapacity, 21000, 1);
        EXPECT_EQ(std::u16string_view(text, static_cast<std::size_t>(length)), u"Internal error in ");
    }
    length = GetResourceString(text, kResourceStringCapacity, 21000, 1);
    EXPECT_EQ(std::u16string_view(text, static_cast<std::size_t>(length)), u"Not the core's.");
}

// The core's document-list observer, on the session, watches the document list while the core
// is loaded.
TEST(CorvelPlugIn, AttachesTheDocumentListObserverWhileLoaded) {
    ASSERT_TRUE(GetPlugIn()->Load(nullptr));
    InterfacePtr<IObserver> observer(GetExecutionContextSession(), PMIID{0xA6709});
    ASSERT_TRUE(observer);
    InterfacePtr<ISubject> documentList(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_TRUE(documentList->IsAttached(observer.get(), PMIID{3585}, PMIID{0xA6709}));
    GetPlugIn()->Unload();
    EXPECT_FALSE(documentList->IsAttached(observer.get(), PMIID{3585}, PMIID{0xA6709}));
}

TEST(CorvelPlugIn, CleansLibcurlUpWhenItUnloads) {
    // The substitutes must be in place before InitCURLOnce, so that the initialisation and its
    // matching cleanup both run through them and the count ends at exactly 1.
    ReplaceCURLGlobalFunctions([](long) { return CURLE_OK; }, [] { ++gCURLCleanups; });
    PlugIn* plugIn = GetPlugIn();
    ASSERT_TRUE(plugIn->Load(nullptr));
    ASSERT_EQ(InitCURLOnce(), CURLE_OK);
    plugIn->Unload();
    EXPECT_EQ(gCURLCleanups, 1);
    ReplaceCURLGlobalFunctions(nullptr, nullptr);
}

}  // namespace
