#pragma once
// The language's page items: the library's page-item reference with what the parser and the
// interpreter need beyond it. Prototype copies of inline frames, pictures and groups (and of
// inline tables, XTableModel) are kept apart in the document with their text and hyperlinks
// removed, to be duplicated for every record and deleted with the parse. An item's label
// record, its content object (the generated content a frame shows, of five kinds with their
// texts) and the story of its text are read and written here. All document changes go through
// host commands.

#include "docmodel/page_item.h"
#include "docmodel/text_range.h"
#include "host/attributes.h"
#include "host/pm_string.h"

class ICommand;
class ZqStory;
class XStory;

// A frame's content object: its kind, the object itself and the texts the kind has.
struct ContentObjectInfo {
    enum Kind : int32 { kKind0 = 0, kKind1 = 1, kKind2 = 2, kKind3 = 3, kKind4 = 4, kNone = 5 };
    static constexpr int32 kMaxTexts = 13;

    int32 kind = kNone;
    IDataBase* db = nullptr;
    UID uid = kInvalidUID;
    PMString texts[kMaxTexts];
    // How many of the texts the kind has: 1, 1, 2, 3, 13 for kinds 0 to 4; 0 for none.
    int32 textCount = 0;

    // Reads the object: nothing unless it carries the common content data; then the first kind
    // interface it carries sets the kind, and its texts are read in order.
    void Load(IDataBase* database, UID object);
    // A new command (one reference) that makes an object of the kind holding the texts, or null
    // for no kind or when it cannot be made. The old object's settings are its starting point;
    // the first text is always taken, a later one only when it is not empty.
    ICommand* MakeCommand(IDataBase* database) const;
};

class XPageItem : public ZqPageItem {
public:
    XPageItem() = default;
    XPageItem(ZqDocument* document, UID uid, GridID gridID = kInvalidGridID)
        : ZqPageItem(document, uid, gridID) {}
    explicit XPageItem(const ZqPageItem& item) : ZqPageItem(item) {}
    XPageItem(const XPageItem& other) = default;
    XPageItem& operator=(const XPageItem& other) = default;
    ~XPageItem() override = default;

    // Prototype copies. A copy of the item kept apart from the layout, its hyperlink and its
    // text removed, released from being inline; the null item when the item may not be copied
    // or the copy fails.
    XPageItem MakePrototypeCopy() const;
    // Deletes the copy this refers to (when its UID is set) and lets go of the document.
    void DeletePrototypeCopy();

    // A new story (the caller releases it) over the text of a text frame or text cell; null
    // when the item has none.
    XStory* GetStory() const;

    // The item's label record: a table cell's from its cell attribute, any other item's own.
    // False without document or UID, or when none can be read.
    bool GetLabel(LabelRecord* record) const;
    // Gives the item the record through a host command: 0, 1 when no command or attribute could
    // be made, else the host's failure (the host's error code is cleared).
    int32 SetLabel(const LabelRecord& record) const;

    // The frame's content object; false when it has none.
    bool GetContentObject(ContentObjectInfo* info) const;
    // Makes a content object from the record and puts it into the frame (when the document takes
    // content objects); false on any failure, the host's error code cleared.
    bool SetContentObject(const ContentObjectInfo& info) const;

    // The header update. The item that the update writes into for the page with that index
    // (of the document's pages): a text frame showing a mark reference itself when it stands on
    // a document spread; for such a frame of a master page, its override on the page, made
    // when the page has none yet. The null item for anything else. No frame is ever copied, so
    // repeated updates make no new frames.
    XPageItem(const ZqPageItem& textFrame, int32 pageIndex);
    // The document claims the item for another component (its interface 0xA6718); false when
    // the document has no such interface.
    bool IsClaimedByDocument() const;
    // The text the frame shows holds a mark reference (one whose mark character is not 0).
    bool ShowsMarkReference() const;
    // Replaces every mark reference in the text frame's story by the text of the mark it asks
    // for in `story`, searched within `pageRange` or `spreadRange` as the reference says, or by
    // one space when there is none; a mark found before the range is followed by the
    // reference's name (host tagged text when it holds '<'). The reference keeps covering what
    // replaced it, so the next update finds it again.
    void UpdateMarkReferences(ZqStory* story, const TextRange& pageRange, const TextRange& spreadRange) const;

    // The rows of a prototype table that a run repeats: the first row (always 0) in the low 32
    // bits and the row count in the high 32 bits. All rows, less the last one when the table has
    // at least two rows and every cell of the last row is empty (no content, or text shorter than
    // two characters). `table` names the table model.
    static int64 GetPrototypeRowRange(const K2ZqPageItemRef& table);
};

struct TablePrototypeCopy;

// The language's table reference.
class XTableModel : public ZqTableModel {
public:
    using ZqTableModel::ZqTableModel;
    XTableModel() = default;
    explicit XTableModel(const ZqTableModel& table) : ZqTableModel(table) {}
    ~XTableModel() override = default;

    // Makes the prototype copy of the table that `table` names (an inline table's model) into
    // `copy`; false, and nothing kept, on failure.
    static bool MakePrototypeCopy(TablePrototypeCopy* copy, const K2ZqPageItemRef& table);
    // Deletes the copy's scratch story with its table and lets go of the reference.
    static void DeletePrototypeCopy(TablePrototypeCopy* copy);
};

// The prototype copy of an inline table: a table like it (same size and table formatting, its
// cells' text removed) in a scratch story of the document.
struct TablePrototypeCopy {
    IDataBase* db = nullptr;
    UID scratchStory = kInvalidUID;
    XTableModel table;
};
