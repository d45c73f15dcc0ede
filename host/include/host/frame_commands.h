#pragma once
// Making frames by command: the create-frame command (612) makes a frame, a text frame with a
// new story, from two corner points; the replace-path command (25110) gives its items the path
// of its own path data (5839).

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

class IDocument;

// What the document's workspace gives a new story (no methods of its own).
class IStoryDefaults : public IPMUnknown {
public:
    enum { kDefaultIID = 580 };
};

// What a command's new text frame shows (data of command 612): an existing story (method 5),
// else a new story joining the document (method 6).
class ITargetDocumentData : public IPMUnknown {
public:
    enum { kDefaultIID = 515 };
    virtual void SetStory(const UIDRef& story) = 0;     // 5
    virtual void SetDocument(IDocument* document) = 0;  // 6
    virtual UIDRef GetStory() const = 0;
    virtual IDocument* GetDocument() const = 0;
};

// The story defaults a command's new story takes (data of command 612).
class IStoryDefaultsData : public IPMUnknown {
public:
    enum { kDefaultIID = 597 };
    virtual void SetDefaults(IStoryDefaults* defaults) = 0;  // 3
    virtual IStoryDefaults* GetDefaults() const = 0;
};

// Options of the replace-path command (its class data); accepted and recorded.
class IPathCmdOptions : public IPMUnknown {
public:
    enum { kDefaultIID = 25089 };
    virtual void SetOpenPathOption(int32 value) = 0;  // 3
    virtual void SetShapeHint(int32 value) = 0;       // 4
    virtual void SetHandleOption(int32 value) = 0;    // 5
    virtual int32 GetShapeHint() const = 0;
};

namespace host {
// Makes a frame (data 11276 method 10: its class 25089, content type 3 a text frame, 1
// unassigned, 2 graphic; the parent, kInvalidUID for the first spread's layer; two corner
// points in the parent's coordinates). A text frame shows the story its 515 names, after the
// story's other frames, else a new story of the document its 515 names; either must be the
// data's. The item list is the new frame.
constexpr ClassID kCreateFrameCmdBoss{612};
// Gives the items of its list the shape of its path data (5839), keeping their bounds.
constexpr ClassID kReplacePathCmdBoss{25110};
}  // namespace host
