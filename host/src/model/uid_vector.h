#pragma once
// Ordered UID lists inside the host's implementations: lookups that answer -1 or kInvalidUID
// rather than failing, and insertion where -1 means at the end.

#include <algorithm>
#include <vector>

#include "host/ids.h"

namespace host {

inline int32 IndexIn(const std::vector<UID>& uids, UID uid) {
    auto found = std::find(uids.begin(), uids.end(), uid);
    return found == uids.end() ? -1 : static_cast<int32>(found - uids.begin());
}

inline UID UIDAt(const std::vector<UID>& uids, int32 index) {
    return index >= 0 && index < static_cast<int32>(uids.size()) ? uids[static_cast<std::size_t>(index)]
                                                                 : kInvalidUID;
}

inline void InsertAt(std::vector<UID>& uids, UID uid, int32 index) {
    if (index < 0 || index > static_cast<int32>(uids.size()))
        uids.push_back(uid);
    else
        uids.insert(uids.begin() + index, uid);
}

}  // namespace host
