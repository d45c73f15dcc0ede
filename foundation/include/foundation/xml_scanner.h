#pragma once
// ZqXmlScanner: a pull scanner that finds the tags of XML held in one byte buffer that may
// still be growing. It builds no tree, decodes no entities and checks no well-formedness:
// each Next finds the next tag, skipping text, comments, CDATA sections and other <!
// constructs, and exposes the tag's name and attributes as spans into the caller's buffer.
// When the buffer ends before a tag is complete, Next reports kZqXmlNone and keeps its
// position, so the caller can append bytes and call again.

#include <string>
#include <vector>

#include "foundation/host_allocator.h"
#include "host/ids.h"

using ZqXmlTokenKind = int32;

enum : ZqXmlTokenKind {
    kZqXmlEmptyTag = 0,  // a processing instruction <?...?> or an empty-element tag <name .../>
    kZqXmlStartTag = 1,  // <name ...>
    kZqXmlEndTag = 2,    // </name>
    kZqXmlNone = 3,      // no current token: nothing scanned yet, no complete tag, or after an edit
};

// Bytes in the caller's buffer; valid only while the buffer is neither moved nor changed before them.
struct ZqXmlSpan {
    const uint8* data = nullptr;
    uint64 length = 0;
};

struct ZqXmlAttribute {
    const uint8* name;
    uint64 nameLength;
    const uint8* value;  // after the opening quote of a quoted value; null when there was no '='
    uint64 valueLength;  // quotes excluded
};

class ZqXmlScanner {
public:
    using AttributeVector = std::vector<ZqXmlAttribute, ZqHostAllocator<ZqXmlAttribute>>;

    ZqXmlScanner() { Init(); }
    ZqXmlScanner(const ZqXmlScanner&) = delete;
    ZqXmlScanner& operator=(const ZqXmlScanner&) = delete;

    // No name, no attributes (and no storage for them), kind none, all offsets 0.
    void Init();
    // Restarts on a different buffer: kind none, scan position and content start 0, the
    // attributes emptied with their storage kept. The name span and the tag start stay.
    void Reset();
    // The caller replaced oldLength bytes at offset by newLength bytes. A buffer that grew
    // may have moved, so the kind becomes none; a scan position after the offset follows the
    // edit. Tag start and content start are not adjusted.
    void AdjustForEdit(uint64 offset, uint64 oldLength, uint64 newLength);
    // Scans from the scan position for the next tag of the buffer.
    ZqXmlScanner& Next(const uint8* buffer, uint64 length);

    // The value of the first attribute whose name is exactly the given bytes; empty when none.
    ZqXmlSpan GetAttribute(const char* name, uint64 nameLength) const;
    // Whether the current token's name is exactly the given bytes.
    bool NameIs(const char* literal, uint64 literalLength) const;

    // Whether the span is one CDATA section: longer than 11 bytes, "<![CDATA[" ... "]]>".
    static bool IsCDATA(ZqXmlSpan span);
    // A CDATA section's content; any other span as it is.
    static ZqXmlSpan StripCDATA(ZqXmlSpan span);
    // Appends the span with character references replaced: the five named ones, decimal
    // "&#N;" and hexadecimal "&#xN;" (of a code point that may stand in text); any other
    // "&...;" becomes "?", and an "&" without a ";" after it stays, with the rest. 0, or 12
    // when out cannot grow (it then keeps what was appended).
    static int32 DecodeEntities(std::string& out, ZqXmlSpan span);

    // Name, attributes and offsets mean something only while the kind is not kZqXmlNone.
    // The name of a processing instruction includes its '?'.
    ZqXmlTokenKind Kind() const { return fKind; }
    ZqXmlSpan Name() const { return {fTagName, fTagNameLength}; }
    const AttributeVector& Attributes() const { return fAttributes; }
    // Just after the '>' of the current token: where the next scan starts.
    uint64 ScanPosition() const { return fScanPosition; }
    // The '<' of the current token.
    uint64 TagStart() const { return fTagStart; }
    // Just after the '>' of the last start tag with content.
    uint64 ContentStart() const { return fContentStart; }

private:
    const uint8* fTagName = nullptr;
    uint64 fTagNameLength = 0;
    AttributeVector fAttributes;
    ZqXmlTokenKind fKind = kZqXmlNone;
    uint64 fScanPosition = 0;
    uint64 fTagStart = 0;
    uint64 fContentStart = 0;
};
