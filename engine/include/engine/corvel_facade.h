#pragma once
// The core's entry point for imports and the header update: one call parses a prototype, finds
// and opens the data, runs the prototype once per record into a target story, and finishes
// with composition, reports and the header update of the marked output.

#include "docmodel/text_range.h"
#include "engine/corvel_errors.h"
#include "engine/import_callbacks.h"
#include "engine/import_options.h"
#include "host/pm_unknown.h"
#include "host/uid_ref.h"

class IPMStream;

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
};
