#pragma once
// Putting a picture into a frame from bytes: the import command (11265) makes an empty image
// item in the frame, the fill command (5891) reads a stream into it, giving it its picture's
// kind and content bounds; and the fitting utility (11350) with the command that fits content
// into its frame proportionally (11307).

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/picture_bounds.h"

class IPMStream;

// What an image item holds: the kind of its picture and the picture's bounds in the image's
// inner coordinates, in points (a pixel is a point).
class IImageContent : public IPMUnknown {
public:
    enum { kDefaultIID = 5844 };
    virtual PMRect GetContentBounds() const = 0;  // 4
    virtual host::PictureKind GetPictureKind() const = 0;
    virtual void SetPicture(host::PictureKind kind, const PMRect& bounds) = 0;
};

// Data of the commands that make a page item (the import command 11265 reads method 9).
class INewPageItemCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 11276 };
    // 9: the item's database, the kind of item to make (5890: an image to be filled from a
    // stream), options (not used) and the parent the item goes into, as its last child.
    virtual void Set(IDataBase* db, ClassID itemKind, int32 options, UID parent) = 0;
    // 10: the same with the content type in place of the options, and two corner points in the
    // parent's coordinates (the create-frame command 612 reads it).
    virtual void SetWithPoints(IDataBase* db, ClassID itemKind, int32 contentType, UID parent,
                               const PMPoint& first, const PMPoint& second) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual ClassID GetItemKind() const = 0;
    virtual UID GetParent() const = 0;
    virtual int32 GetOptions() const = 0;
    // The rectangle the two points span.
    virtual PMRect GetBounds() const = 0;
};

// Data of the fill command (5891): the item to fill and the stream to read.
class IImportStreamCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 5890 };
    // 3: the item, the stream (kept by the caller while the command runs), two options, the
    // application's context stamp and three options; the options are accepted and not used.
    virtual void Set(const UIDRef& item, IPMStream* stream, int32 option1, int32 option2, uint32 stamp,
                     int32 option3, int32 option4) = 0;
    // 12: the same with one option more, for a caller that has a context stamp.
    virtual void SetWithContext(const UIDRef& item, IPMStream* stream, int32 option1, int32 option2,
                                uint32 stamp, int32 option3, int32 option4, int32 option5) = 0;
    virtual UIDRef GetItem() const = 0;
    virtual IPMStream* GetStream() const = 0;
    virtual uint32 GetContextStamp() const = 0;
};

// Whether a command may ask the user anything (the stand-in never asks).
class IUIFlagData : public IPMUnknown {
public:
    enum { kDefaultIID = 3616 };
    virtual void SetUIFlags(int32 flags) = 0;  // 4
    virtual int32 GetUIFlags() const = 0;
};

// The frame-fitting utility.
class IFrameFittingUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 11350 };
    // 18: the fitting options of the frame holding the first item (the item itself when it is
    // a frame): reference point (0 to 8), the four crops, the fitting kind and auto-fit, each
    // where a pointer is given; a value the frame holds none of reads as 0 (off). `applied` is
    // what method 28 answered. False when the item has no frame with graphic attributes.
    virtual bool16 GetFittingOptions(const UIDList& items, int32* referencePoint, PMReal* crops,
                                     int32* fittingKind, bool16* autoFit, int32 applied) const = 0;
    // 27: sets the fitting options of the frames holding the items, as their own graphic
    // attributes (through command 28237); `which` is accepted and not used. The command's code.
    virtual ErrorCode SetFittingOptions(const UIDList& items, int32 referencePoint, const PMReal* crops,
                                        int32 fittingKind, bool16 autoFit, int32 which) const = 0;
    // 28: applies the fitting options of the frames holding the items to them; answers whether
    // anything was applied (nothing yet).
    virtual int32 ApplyFittingOptions(const UIDList& items, int32 unused) const = 0;
};

namespace host {
// Makes an empty item of the kind its data (11276) names in a parent; the item list is the
// new item.
constexpr ClassID kImportItemCmdBoss{11265};
// The kind of item 11265 makes for a picture read from a stream: an image (kImageItemBoss).
constexpr ClassID kStreamImageItemKind{5890};
// Fills an image item from its data's stream (5890; 3616): the picture's kind and bounds; bytes
// of no known kind fail it with kUnknownFileKindError.
constexpr ClassID kImportStreamCmdBoss{5891};
// Scales each content item of its list proportionally to fit its frame, centred in it.
constexpr ClassID kFitContentPropCmdBoss{11307};
}  // namespace host
