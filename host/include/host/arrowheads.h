#pragma once
// Arrowheads: the providers of the arrowhead service (28162), one class per arrowhead, each
// named through 5669.

#include <string_view>

#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

class IArrowheadName : public IPMUnknown {
public:
    enum { kDefaultIID = 5669 };
    virtual PMString GetName() const = 0;  // 10
};

namespace host {
constexpr ServiceID kArrowheadService{28162};
// The arrowheads, in the order their providers are registered; provider i is of class
// kFirstArrowheadClass + i.
inline constexpr std::u16string_view kArrowheadNames[] = {
    u"Simple", u"Simple Wide",  u"Triangle", u"Triangle Wide", u"Barbed", u"Curved",
    u"Circle", u"Circle Solid", u"Square",   u"Square Solid",  u"Bar",
};
constexpr uint32 kFirstArrowheadClass = kHostPrefix + 0x400 + 320;
// Registers the arrowhead providers with the service registry (again after the registry was
// emptied); the session does it when it is made.
void RegisterArrowheadServices();
}  // namespace host
