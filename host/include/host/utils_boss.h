#pragma once
// The utilities object of the process: its interfaces are the host's utilities and what
// plug-ins add to its class (host::kUtilsBoss).

#include "host/host_ids.h"
#include "host/pm_unknown.h"

namespace host {
// The utilities object's interface `iid` with one reference, or null.
IPMUnknown* QueryUtilsInterface(PMIID iid);
}  // namespace host

namespace UtilsBoss {
template <class I>
InterfacePtr<I> QueryUtils() {
    return InterfacePtr<I>(static_cast<I*>(host::QueryUtilsInterface(PMIID{I::kDefaultIID})));
}
}  // namespace UtilsBoss
