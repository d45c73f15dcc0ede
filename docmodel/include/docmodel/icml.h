#pragma once
// A story saved as ICML and restored from it. ZqICMLXferBytes is the byte sink the host's ICML
// export writes into: while the bytes arrive it edits them so that they read back faithfully on
// any machine (fonts the export names only as "$ID/" get their platform names, hyperlinks to
// files given by relative paths get the linked file's full path). ImportICMLIntoStory reads
// ICML back into a new story through the host's ICML import provider.

#include <string>
#include <vector>

#include "foundation/host_allocator.h"
#include "foundation/memory_xfer_bytes.h"
#include "foundation/xml_scanner.h"
#include "host/database.h"
#include "host/fonts.h"

class ZqICMLXferBytes : public ZqMemoryXferBytes {
public:
    // For the export of the story `story`: the filter works with the story's document.
    explicit ZqICMLXferBytes(const UIDRef& story);
    // Filters what was written once more before the bytes go.
    ~ZqICMLXferBytes() override;

    uint32 Write(const void* buffer, uint32 count) override;
    void Flush() override;
    void SetEndOfStream() override;
    // Adopting another block starts the filter again.
    void SetBlock(ZqMemoryBlock* block) override;

private:
    // Where the filter is in the XML. Each pushed state keeps the element that pushed it and
    // goes only with that element's end tag.
    enum ElementState : int16 {
        kBeforeDocument = 0,
        kInDocument = 1,
        kInFontFamily = 2,
        kInStory = 3,
        kInParagraphRange = 4,
        kInCharacterRange = 5,
        kInEndnoteRange = 6,
        kInContent = 7,
        kInFootnote = 8,
        kInHyperlink = 11,  // also a list item of a list destination that holds no path
        kInListDestination = 12,
        kAfterDocument = 13,
        kInPathItem = 14,  // the first list item of a list destination, a string
    };
    struct StackEntry {
        ElementState state;
        const char* element;  // the name of the element that pushed it; null for the first entry
        // A list destination: whether a list item was met. The path item: whether it holds tags.
        bool flag;
        // The path item: the offset where its text starts.
        uint64 contentStart;
    };

    // Scans every tag completed by what was written so far and edits where it must.
    void Filter();
    void StartTag();
    void EndTag();
    void Push(ElementState state, const char* element, uint64 contentStart = 0);
    // The hyperlink a Hyperlink element's Self value names, when it is one of the document's.
    UID HyperlinkOf() const;
    void EditFont();
    void EditPath(uint64 start, uint64 end);
    // Replaces bytes of the block and tells the scanner so.
    void ReplaceBytes(uint64 offset, uint64 length, const std::string& bytes);

    InterfacePtr<IFontManager> fFontManager;
    std::vector<StackEntry, ZqHostAllocator<StackEntry>> fStack;
    IDataBase* fDataBase;
    UID fHyperlink = kInvalidUID;
    ZqXmlScanner fScanner;
};

// Escapes UTF-8 text for XML, walking from its last byte to its first so that no escape is
// escaped again: trailing control bytes go and other control bytes become spaces; '&' and '<'
// are escaped, and in attribute mode also '"', '%' ("%25"), '\'', ':' ("\%3a") and '>'.
void EscapeXmlText(std::string& text, bool attributeMode);

// Reads the ICML of `stream` into a new story of `db` (the target: the null reference) through
// the host's ICML import provider. 0 with the story in *story; 1 without the provider; 111639
// when the host threw; the host's error of a failed import; 111626 when the import made no
// story. On failure no object of the import is left and *story is the null reference.
ErrorCode ImportICMLIntoStory(UIDRef* story, IPMStream* stream, IDataBase* db, const UIDRef& target);
