/*
 * Looks up arrowhead names through the session's service registry, by position and by provider
 * class, and checks that registering the providers again adds none.
 */
#include <gtest/gtest.h>

#include "host/arrowheads.h"
#include "host/services.h"
#include "host/session.h"

namespace {

// Each test starts with a new session, which registers the providers again.
TEST(Arrowheads, ProvidersNameTheirArrowheads) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(registry->GetServiceProviderCount(host::kArrowheadService),
              static_cast<int32>(std::size(host::kArrowheadNames)));
    // Positions count from 0, so 10 is the last of the 11 providers.
    InterfacePtr<IPMUnknown> last(registry->QueryNthServiceProvider(host::kArrowheadService, 10));
    InterfacePtr<IArrowheadName> name(last.get(), UseDefaultIID());
    EXPECT_EQ(name->GetName().GetUTF8String(), "Bar");
    // Provider classes are numbered upwards from kFirstArrowheadClass, so a class can be worked
    // out from an offset.
    InterfacePtr<IPMUnknown> byClass(registry->QueryServiceProviderByClassID(
        host::kArrowheadService, ClassID{host::kFirstArrowheadClass + 2}));
    EXPECT_EQ(InterfacePtr<IArrowheadName>(byClass.get(), UseDefaultIID())->GetName().GetUTF8String(),
              "Triangle");
    // A second registration in the same session must leave the count at 11.
    host::RegisterArrowheadServices();
    EXPECT_EQ(registry->GetServiceProviderCount(host::kArrowheadService), 11);
}

}  // namespace
