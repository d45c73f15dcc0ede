#pragma once
// The core's entry point for imports and the header update: one call parses a prototype, finds
// and opens the data, runs the prototype once per record into a target story, and finishes
// with composition, reports and the header update of the marked output.

#include "docmodel/text_range.h"
#include "engine/corvel_errors.h"
#include "engine/import_callbacks.h"
#include "foundation/custom_text_attributes.h"
#include "foundation/import_options.h"
#include "host/files.h"
#include "host/pm_unknown.h"
#include "host/uid_ref.h"

class IPMStream;

// The host's one-byte boolean.
using bool8 = uint8;

// Bit 0 of the import's flags: dump the parse tree.
constexpr int32 kImportDumpParseTree = 1;

// On the host's utilities object (UtilsBoss::QueryUtils<ICorvelFacade>()).
class ICorvelFacade : public IPMUnknown {
public:
    enum { kDefaultIID = kCorvelPrefix + 0x0C };

    // 3: the records of the data (the stream, the prototype's open file, the stream's file or
    // the file the agent chooses, in that order) through the prototype range of the prototype
    // story into the target range. A prototype without database or UID, or in another
    // database, is the target itself. 0, 2 cancelled, or a CorvelErrorCode.
    virtual int32 Import(const UIDRef& target, const TextRange& targetRange, const UIDRef& prototype,
                         const TextRange& prototypeRange, IPMStream* data, const ImportOptions& options,
                         int32 flags, IDataImportAgent* agent, IDataImportProgress* progress) = 0;
    // 4: Import with the prototype story of the target's document (the target itself while
    // the document names none).
    virtual int32 ImportWithDocumentPrototype(const UIDRef& target, const TextRange& targetRange,
                                              IPMStream* data, const ImportOptions& options, int32 flags,
                                              IDataImportAgent* agent, IDataImportProgress* progress) = 0;
    // 5: updates the mark references of the story's frames spread by spread: 0, 1 when the
    // story cannot be read, 2 cancelled, kCorvelUpdateOrderErrorCode.
    virtual int32 Update(const UIDRef& story, IHeadersUpdateProgress* progress) = 0;

    // 6: the story shown in the text frames of the page that shows the range's start, the
    // prototype's frames left out: 0 one story (in `out`), -1 none, 1 more than one. `out`,
    // when given, always receives the story's database and the UID found (0 for none).
    virtual int32 FindPrototypeAt(const UIDRef& story, const TextRange& range, UIDRef* out) = 0;
    // 7: checks the code blocks at the start of the story: 0, or the parser's failure with the
    // place of the error selected and reported. `errorPosition` receives the end of the last
    // block that was read whole.
    virtual int32 CheckPrototypeSyntax(const UIDRef& story, int32* errorPosition) = 0;
    // 8: the story is the document's prototype.
    virtual bool16 IsPrototypeStory(const UIDRef& story) = 0;
    // 9: the story may become the document's prototype: it does not lie on a master spread.
    virtual bool16 CanBePrototype(const UIDRef& story) = 0;
    // 10: makes the story the document's prototype (`set`), or clears the document's
    // reference; the command's result, 1 without a story or a command.
    virtual int32 SetPrototypeStory(const UIDRef& story, bool16 set) = 0;

    // 11: the badge flag of the document or session workspace given; true for an object
    // without one, false for null.
    virtual bool16 IsBadgeShown(IPMUnknown* documentOrSession) = 0;
    // 12: badges can be shown or hidden on the object: it is not null.
    virtual bool16 CanShowBadge(IPMUnknown* object) = 0;
    // 13: shows or hides the prototype badges through the object's flag; the command's result,
    // 1 for null or without a command.
    virtual int32 ShowBadge(IPMUnknown* document, bool16 show) = 0;
    // 14: the document's prototype is locked.
    virtual bool8 IsPrototypeLocked(IPMUnknown* document) = 0;
    // 15: the prototype can be locked (it is unlocked and the document has one) or unlocked (it
    // is locked), as `lock` asks. `needsPassword`, when given, receives whether a password must
    // be asked for: for a lock, or when nothing is possible, the answer itself; for an unlock,
    // true unless the lock opens with an empty password.
    virtual bool8 CanToggleLock(IPMUnknown* document, bool16 lock, bool8* needsPassword) = 0;
    // 16: locks or unlocks the document's prototype with the password; the command's result,
    // 1 without a command.
    virtual int32 SetPrototypeLock(IPMUnknown* document, const PMString& password, bool16 lock) = 0;
    // 17: the document's prototype is locked and the password opens it.
    virtual bool16 CheckPrototypePassword(IPMUnknown* document, const PMString& password) = 0;
    // 18: the host can save a copy of the document and it has a prototype story.
    virtual bool8 CanSaveCopy(IPMUnknown* document) = 0;
    // 19: saves a copy of the document to the file with its prototype locked by the password:
    // the password waits in a list for the host's save-a-copy signal, which locks the copy.
    // Once the save returns, an entry the signal did not take is removed and wiped.
    virtual void SaveCopy(IPMUnknown* document, const IDFile& file, int32 uiFlags, bool8 flag,
                          const PMString& password) = 0;
    // 20: the password of the first waiting copy for the file, handed over and forgotten;
    // false when none waits.
    virtual bool8 TakeCopyPassword(const IDFile& file, PMString* password) = 0;

    // 21: whether the story has a name, copied into `name` when given.
    virtual bool16 GetStoryName(const UIDRef& story, WideString* name) = 0;
    // 22: names the story (an empty name removes it); the command's result, 1 without a story
    // or a command.
    virtual int32 SetStoryName(const UIDRef& story, const WideString& name) = 0;
    // 23: the first run of any thread of the story that carries the sub-story name, in
    // text-model positions.
    virtual bool16 FindSubStory(const UIDRef& story, const WideString& name, TextRange* out) = 0;
    // 24: the sub-story name of the run that holds the whole range; the range becomes the run.
    virtual bool16 GetSubStoryName(const UIDRef& story, TextRange* range, WideString* name) = 0;
    // 25: names the range (an insertion point: inserts the name and names it; an empty name
    // clears the range); 0, with the named range written back, else 1.
    virtual int32 SetSubStoryName(const UIDRef& story, const WideString& name, TextRange* range) = 0;
    // 26: the mark reference of the run that holds the whole range; the range becomes the run.
    // False for a kind above U+FFFF, which the record cannot hold.
    virtual bool16 GetMarkRef(const UIDRef& story, TextRange* range, MarkRefData* out) = 0;
    // 27: puts a mark reference on the range (at an insertion point, on a placeholder character
    // inserted there); 0, with the range written back, else 1.
    virtual int32 SetMarkRef(const UIDRef& story, TextRange* range, const MarkRefData& data) = 0;
};
