#pragma once
// Running a parsed prototype. The import calls, in this order: execinit, execdecls (the
// top-level declarations write into the import's copy of its options), execprep (the output
// story, the options, an agent and the data), execrecord until it answers -1, execfinish,
// execplacedmarks, execfree. Each execrecord reads one record into the rotating previous,
// current and next buffers, runs the statement list over it once the first record of the range
// is reached, and then places the pictures and files its statements named.

#include <string_view>
#include <vector>

#include "foundation/import_options.h"
#include "foundation/u16_string.h"
#include "host/ids.h"

class XPageItem;
class XStory;
class ZqDelimitedTextStream;
struct BoxNode;
struct HyperlinkSpec;
struct ParseContext;
struct ParseNode;

// What the interpreter asks of the import while it runs. The caller owns the agent and keeps it
// alive for the run; it may be absent.
class IExecAgent {
public:
    // Each record read (before the range's first record too), with the low 32 bits of the data's
    // position after it. Non-zero cancels the run.
    virtual int32 NextRecord(int32 recordNumber, int32 position) = 0;
    // The ask statement: `answer` holds the default and receives the answer. Non-zero cancels.
    virtual int32 Ask(const U16String& prompt, U16String& answer) = 0;
    // Around placing a picture file or URL, with the picture's PDF page and crop.
    virtual void BeginPlacePicture(int32 pdfPage, int32 pdfCrop) = 0;
    virtual void EndPlacePicture() = 0;
    // After every run of an item's own prototype, whatever its result.
    virtual void ItemProcessed(const XPageItem& item) = 0;

protected:
    ~IExecAgent() = default;
};

// The results of statements.
enum ExecStatus : int32 {
    kExecContinue = 0,
    kExecStop = -1,  // the message was posted
    kExecExit = -2,  // the run ends normally
    kExecExitRepeat = -3,
    kExecNextRecord = -4,
    kExecNextRepeat = -5,
};

// The import's working options as the declarations write them.
using RunOptions = ImportRunOptions;

// The declarations: open, fields and option sets of the root list, in order. 0, or -1 after a
// posted message (an unmatched file type posts one too).
int32 execdecls(ParseContext* context, RunOptions* options);
// The statements; `options` is given while the declarations run and null while records run.
int32 execsetnode(ParseNode* node, RunOptions* options);
int32 execfieldsnode(ParseNode* node, RunOptions* options);
int32 execopennode(ParseNode* node, RunOptions* options);
// The option writers; false after a posted message.
bool execfiletype(RunOptions* options, const U16String& value);
bool execfldsep(RunOptions* options, const U16String& value);
bool execsubfldsep(RunOptions* options, const U16String& value);
bool execrecsep(RunOptions* options, const U16String& value);
bool execfieldquote(RunOptions* options, const U16String& value);

// Sets up a run into the story (whose text the caller has deleted and whose insertion point is
// set) over the records of the source: 0.
int32 execprep(XStory* story, ParseContext* context, const ImportOptions& options, IExecAgent* agent,
               ZqDelimitedTextStream* source);
// 0 to go on, -1 to stop.
int32 execrecord();
// Closes the output and reports the skipped missing pictures. 0.
int32 execfinish();
// Whether any output of the run received marked text.
bool execplacedmarks();

// Reads and rotates the next record: 0, -1 after a message, -2 at the end or when cancelled.
int32 execreadrecord();
// Runs a node: an ExecStatus.
int32 execnode(ParseNode* node);

// The duplicate of the box node's item that an inline item puts out; the null item on failure.
// When the node's level has a file to place into it, the prototype's picture, which placing
// would delete again, is left out of it; whenever that file is not placed after all (another
// kind of placing, a failure, a run that stops), the picture goes back as the duplicate would
// have had it.
XPageItem execduplicateitem(BoxNode* node);
// Fills the item from the box node: label, hyperlink, action texts, group children, content
// texts, the item's own prototypes.
int32 execupdateitem(XPageItem& item, BoxNode* node);
// Runs the nested prototype into the item's story.
int32 execboxrun(const XPageItem& item, ParseContext* context);
// Places what the statements at the level named: 0, -1 after a message, -2 cancelled.
int32 execplacepending(int32 level);
// Clears the run state of the context's box nodes at the level; every level for 0.
void execresetboxes(ParseContext* context, int32 level);
void resetboxstate(BoxNode* node);
// Stores the value into the bytes: Base64 decoded when it starts like Base64, else its UTF-8.
// 0, 12 when memory ran out, or the decoder's failure (-1).
int32 setcontentvalue(std::vector<uint8>& content, std::u16string_view value);
// Fills the hyperlink's expressions (name, destination, URL main part, URL subject; each may be
// null) into the hyperlink spec; one that fails is posted and leaves its part as it was.
void fillhyperlinkspec(HyperlinkSpec& spec, ParseNode* const* elements);
