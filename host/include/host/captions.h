#pragma once
// Captions: a text kept with an item that tells where its content came from. Stories and layout
// nodes (pictures among them) keep one each; two commands set them.

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class ICaption : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(700) };
    // Empty until set.
    virtual PMString GetCaption() const = 0;
    virtual void SetCaption(const PMString& caption) = 0;
};

namespace host {
// Sets the caption of each story of its item list to its string data (4103); its bool data
// (4099) is accepted and not used. An item that is no story fails it (kFailure), changing nothing.
constexpr ClassID kSetStoryCaptionCmdBoss{42008};
// Sets the caption of each layout node of its item list (a frame's picture) to its string data
// (4103). An item that is no layout node fails it (kFailure), changing nothing.
constexpr ClassID kSetItemCaptionCmdBoss{11390};
}  // namespace host
