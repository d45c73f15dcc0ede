/*
 * Checks how an error code becomes a text. A code of a loaded plug-in's block goes first to that
 * plug-in's error string service, then to its tables; the host's table serves the host's own
 * codes, and a code without a text is shown as a number. The tests build tables in memory, load a
 * plug-in around them, compare the answers and unload it to see its texts disappear. Two short
 * tests cover the locale setting and the global error text.
 */
#include <gtest/gtest.h>

#include "host/error_string_service.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/locale_setting.h"
#include "host/object_model.h"
#include "host/resources.h"
#include "host/testing/locale_setting.h"
#include "host/testing/test_plug_in.h"

namespace {

std::string Text(ErrorCode code) { return ErrorUtils::PMGetErrorString(code).GetUTF8String(); }

TEST(PMGetErrorString, TheOwningPlugInsTablesThenTheHostsThenTheNumber) {
    EXPECT_EQ(Text(29442), "There is nothing to import.");
    EXPECT_EQ(Text(kUnknownFileKindError), "The data is of no kind that can be placed.");
    // No plug-in owns this code yet, so the answer is its decimal number: 0xA6700 is 681728.
    EXPECT_EQ(Text(0xA6700), "Error 681728");
    EXPECT_TRUE(ErrorUtils::PMGetErrorString(29442).GetTranslatable());

    // The resource below keeps a pointer to these bytes and their size, so the vector must be
    // filled before it and stay unchanged while the plug-in is loaded.
    std::vector<uint8> table;
    std::string error;
    ASSERT_TRUE(
        host::MakeErrorTableBytes({{0xA6700, "Failed; see the log."}, {29442, "Not ours."}}, table, error));
    const CompiledResource resources[] = {{kErrorTableResourceType, 20020, table.data(), table.size()}};
    // The plug-in's ID 0xA6701 shares its upper digits with the codes 0xA6700 to 0xA67FF, which
    // form its block. The entry for 29442 lies outside and must not replace the host's text.
    host::testing::TestPlugIn plugIn(PluginID{0xA6701}, {.resources = resources});
    ASSERT_TRUE(plugIn.Load(nullptr));
    EXPECT_EQ(Text(0xA6700), "Failed; see the log.");
    EXPECT_EQ(Text(0xA67FF), "Error 681983");               // in its block, not in its table
    EXPECT_EQ(Text(29442), "There is nothing to import.");  // outside its block
    plugIn.Unload();
    EXPECT_EQ(Text(0xA6700), "Error 681728");
}

constexpr ClassID kServiceBoss{0xA6701};
constexpr ImplementationID kServiceImpl{0xA6701};

// Answers one code itself, none for another, and the table for the rest.
class TestErrorStringService final : public CErrorStringService {
public:
    // Ties the service to table 20020 alone; the plug-in's other table, 20021, is unknown to it.
    explicit TestErrorStringService(Boss* boss) : CErrorStringService(boss, PluginID{0xA6701}, 20020) {}
    PMString GetUserErrorString(ErrorCode code, int32 context) override {
        if (code == 0xA67FE)
            return PMString("From the service.");
        if (code == 0xA67FD)
            return PMString();
        // The base class looks the code up in the service's table.
        return CErrorStringService::GetUserErrorString(code, context);
    }
};

// A plug-in's error-string service answers the codes of its block before its tables; an empty
// answer leaves the code to the tables.
TEST(PMGetErrorString, AsksThePlugInsErrorStringServiceFirst) {
    std::vector<uint8> table;
    std::vector<uint8> other;
    std::string error;
    ASSERT_TRUE(
        host::MakeErrorTableBytes({{0xA6700, "Failed."}, {0xA67FD, "From the table."}}, table, error));
    // This code stands only in the second table. The service finds nothing for it, and the search
    // through the plug-in's tables does.
    ASSERT_TRUE(host::MakeErrorTableBytes({{0xA6701, "Not the service's table."}}, other, error));
    const CompiledResource resources[] = {{kErrorTableResourceType, 20020, table.data(), table.size()},
                                          {kErrorTableResourceType, 20021, other.data(), other.size()}};
    const ImplementationInfo implementations[] = {
        {kServiceImpl, &host::MakeImplementation<TestErrorStringService>}};
    // The service class below names this implementation by ID, so it is registered before the
    // plug-in is loaded.
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    const ClassDescription classes[] = {
        {kServiceBoss, ClassID{}, {{PMIID{IErrorStringService::kDefaultIID}, kServiceImpl}}}};
    const ServiceDescription services[] = {{kErrorStringService, kServiceBoss}};
    host::testing::TestPlugIn plugIn(PluginID{0xA6701},
                                     {.classes = classes, .services = services, .resources = resources});
    ASSERT_TRUE(plugIn.Load(nullptr));

    EXPECT_EQ(Text(0xA67FE), "From the service.");
    // The service answers this code with an empty string although its table has an entry, so the
    // text comes from the later search of the tables.
    EXPECT_EQ(Text(0xA67FD), "From the table.");
    EXPECT_EQ(Text(0xA6700), "Failed.");
    EXPECT_EQ(Text(0xA6701), "Not the service's table.");
    EXPECT_EQ(Text(0xA67FC), "Error 681980");

    InterfacePtr<IErrorStringService> service(static_cast<IErrorStringService*>(
        CreateObject(kServiceBoss, PMIID{IErrorStringService::kDefaultIID})));
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->HasUserErrorString(0xA67FD));
    EXPECT_FALSE(service->HasUserErrorString(0xA67FE));  // the table alone counts
    EXPECT_FALSE(service->HasUserErrorString(0xA6701));  // another table
    // The service object is released before the plug-in that provides its class is unloaded.
    service.reset();
    plugIn.Unload();
    EXPECT_EQ(Text(0xA67FE), "Error 681982");
}

TEST(MLocaleSetting, IsZeroUnlessATestSetsIt) {
    // The setting is shared by the whole process, so the starting value has to be read before it
    // is set.
    EXPECT_EQ(MLocaleSetting::GetLocale(), 0);
    host::testing::SetLocaleSetting(0x400);
    EXPECT_EQ(MLocaleSetting::GetLocale(), 0x400);
}

TEST(PMGetGlobalErrorString, IsTheTextSetWithTheCode) {
    EXPECT_TRUE(ErrorUtils::PMGetGlobalErrorString().IsEmpty());
    const PMString why("The disk is full.");
    ErrorUtils::PMSetGlobalErrorCode(kFailure, &why);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString(), why);
    // Setting kSuccess without a text also clears the one set before, so an old message does not
    // stay behind.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_TRUE(ErrorUtils::PMGetGlobalErrorString().IsEmpty());
}

}  // namespace
