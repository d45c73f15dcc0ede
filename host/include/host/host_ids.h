#pragma once
// The host's own IDs, from its block (kHostPrefix): interfaces that Corvel knows by name
// rather than by number, the host's classes and implementations, and its error codes.

#include "host/ids.h"

namespace host {

constexpr uint32 HostIID(uint32 n) { return kHostPrefix + 0x100 + n; }
constexpr ClassID HostClass(uint32 n) { return ClassID{kHostPrefix + 0x400 + n}; }
constexpr ImplementationID HostImpl(uint32 n) { return ImplementationID{kHostPrefix + 0x800 + n}; }

// Classes.
constexpr ClassID kSessionBoss = HostClass(1);
constexpr ClassID kUtilsBoss = HostClass(2);
constexpr ClassID kDocBoss = HostClass(3);
constexpr ClassID kDocWorkspaceBoss = HostClass(4);
constexpr ClassID kSpreadBoss = HostClass(5);
constexpr ClassID kMasterSpreadBoss = HostClass(6);
constexpr ClassID kSpreadLayerBoss = HostClass(7);
constexpr ClassID kPageBoss = HostClass(8);
constexpr ClassID kMultiColumnItemBoss = HostClass(9);
constexpr ClassID kFrameColumnBoss = HostClass(10);
constexpr ClassID kImageItemBoss = HostClass(11);
constexpr ClassID kGroupItemBoss = HostClass(12);
constexpr ClassID kTextStoryBoss = HostClass(13);
constexpr ClassID kTableLayoutFrameBoss = HostClass(14);
// The base of every layout node: hierarchy, geometry, transformation, item flags.
constexpr ClassID kLayoutNodeBoss = HostClass(15);
// Deletes the items of its list with everything under them.
constexpr ClassID kDeleteItemCmdBoss = HostClass(16);
constexpr ClassID kLayoutViewBoss = HostClass(17);
constexpr ClassID kSelectionManagerBoss = HostClass(18);
// The session workspace: the application's defaults, where plug-ins add their data.
constexpr ClassID kSessionWorkspaceBoss = HostClass(19);
// Classes the host shares with plug-ins by number.
constexpr ClassID kSplineItemBoss{25089};
// An inline holder: the object a U+FFFC of a story stands for.
constexpr ClassID kInlineBoss{610};
constexpr ClassID kTableModelBoss{46673};

}  // namespace host

// Error codes of the host's own block.
constexpr ErrorCode kHostExceptionError = static_cast<ErrorCode>(kHostPrefix + 1);
constexpr ErrorCode kNotADocumentError = static_cast<ErrorCode>(kHostPrefix + 2);
constexpr ErrorCode kDocumentTooNewError = static_cast<ErrorCode>(kHostPrefix + 3);
constexpr ErrorCode kDocumentDamagedError = static_cast<ErrorCode>(kHostPrefix + 4);
// Bytes or a file of no kind the host can place.
constexpr ErrorCode kUnknownFileKindError = static_cast<ErrorCode>(kHostPrefix + 5);
// A file named as a picture (.png, .jpg, ...) whose bytes are no picture.
constexpr ErrorCode kNoPictureDataError = static_cast<ErrorCode>(kHostPrefix + 6);
// A text-edit command on a story whose insert lock is set (host/story_edit_locks.h).
constexpr ErrorCode kStoryLockedError = static_cast<ErrorCode>(kHostPrefix + 7);
// A picture whose bytes end before the picture does, or whose structure is damaged on the way.
constexpr ErrorCode kPictureCutShortError = static_cast<ErrorCode>(kHostPrefix + 8);
// ICML that is damaged or no ICML at all.
constexpr ErrorCode kDamagedICMLError = static_cast<ErrorCode>(kHostPrefix + 20);
