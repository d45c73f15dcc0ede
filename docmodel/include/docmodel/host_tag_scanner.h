#pragma once
// The reader of the host's tagged text: the encoding header, paragraph and character style tags,
// character codes, table structure and every attribute tag the host's attribute classes register
// for tagged text. It changes its own formatting state as the tags say and tells the agent;
// definitions (colour tables, style definitions and the like) are skipped.
//
// Statuses that end the scan: 1 a misplaced or malformed encoding tag, a malformed character
// code or a value refused; 2 a tag name longer than 56 characters; 10 a value out of range; 12
// the end of input inside a tag; 28 no attribute object; the attribute manager's statuses;
// any non-zero answer of the agent. Reported through the agent, and fatal only when it answers
// non-zero: 2 an unrecognised tag, 46 a malformed tag name (whose text goes out as text).

#include "docmodel/tagged_text_scanner.h"
#include "foundation/u16_string.h"

class HostTagScanner : public CTaggedTextScanner {
public:
    // Builds the process's tag-name list on the first construction.
    explicit HostTagScanner(ZqDocument* document);

    TagScanStatus Scan(ZqTextSource* source, ITagScannerAgent* agent) override;
    // Also forgets the header read, so the next text may start with its own.
    void Reset() override;

private:
    enum HeaderState : int32 { kNothingRead = 0, kEncodingRead = 1, kContentStarted = 2 };
    enum class NameResult { kRead, kMalformed, kFailed };
    struct TagName {
        U16String text;
        int32 id = 0;
    };

    // Reads text and tags until the end of input, or until the tag `stopTag` is met (its name
    // read, the rest left); true when it met it.
    bool ReadContent(int32 stopTag, int32 cellDepth);
    NameResult ReadTagName(TagName* name);
    void HandleTag(const TagName& name, int32 cellDepth);
    void HandleEncodingTag(const TagName& name, bool closed);
    void HandleParagraphStyleTag(bool closed);
    void HandleCharacterStyleTag(bool closed);
    void HandleCell(bool closed, int32 cellDepth);
    void HandleCharacterCode(const TagName& name);
    void HandleAttributeTag(ClassID cls, bool closed);
    void PutCharacterCode(UTF32TextChar code);
    // Reads up to '>' with '\' passing the next character; false (and status 12) at the end.
    bool ReadValue(U16String* value);
    // A style name, groups joined by the group separator; false when it cannot be read.
    bool ReadStyleName(PMString* name);
    // Reads through the '>' that closes the tag, counting nested '<' and '>'.
    void SkipRestOfTag();
    void SkipLineEnds();
    void MapAttributeManagerStatus();

    ZqTextSource* fSource = nullptr;  // during a scan only
    U16String fValue;                 // the value of the attribute tag being read
    TagScanStatus fPendingStatus = kTagScanOK;
    int32 fHeaderState = kNothingRead;
};

// Frees the process's tag-name list, the names that unrecognised tags added with it; the plug-in
// calls it when it unloads.
void FreeHostTagNames();
