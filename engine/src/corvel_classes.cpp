#include "corvel_classes.h"

#include "engine/custom_text_attributes.h"
#include "engine_impl_ids.h"
#include "host/attributes.h"

namespace {

constexpr PMIID kReportIID{IAttrReport::kDefaultIID};
constexpr PMIID kIdentityIID{IAttributeIdentity::kDefaultIID};

const ClassDescription kClasses[] = {
    {kTAMarkBoss,
     ClassID{},
     {{IID_ITEXTATTRMARK, kTAMarkDataImpl},
      {kReportIID, kTAMarkReportImpl},
      {kIdentityIID, kTAMarkIdentityImpl}}},
    {kTAMarkRefBoss,
     ClassID{},
     {{IID_ITEXTATTRMARKREF, kTAMarkRefDataImpl},
      {kReportIID, kTAMarkRefReportImpl},
      {kIdentityIID, kTAMarkRefIdentityImpl}}},
    {kTASubStoryBoss,
     ClassID{},
     {{PMIID{ITextAttrWideString::kDefaultIID}, kTASubStoryDataImpl},
      {kReportIID, kTASubStoryReportImpl},
      {kIdentityIID, kTASubStoryIdentityImpl}}},
};

}  // namespace

std::span<const ClassDescription> CorvelClasses() { return kClasses; }
