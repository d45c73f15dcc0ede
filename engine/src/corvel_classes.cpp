#include "corvel_classes.h"

#include "engine/custom_text_attributes.h"
#include "engine/place_options.h"
#include "engine_impl_ids.h"
#include "host/attributes.h"
#include "host/command_data.h"
#include "host/pdf_place_prefs.h"
#include "host/subject.h"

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
    {kCorvelPlaceOptionsBoss,
     ClassID{},
     {{PMIID{IObserver::kDefaultIID}, kPDFPlaceCmdObserverImpl},
      {PMIID{IPDFPlacePrefs::kDefaultIID}, host::kPDFPlacePrefsImpl},
      {PMIID{IBoolListData::kDefaultIID}, host::kBoolListDataImpl},
      {PMIID{IUIDData::kDefaultIID}, host::kUIDDataImpl}}},
};

}  // namespace

std::span<const ClassDescription> CorvelClasses() { return kClasses; }
