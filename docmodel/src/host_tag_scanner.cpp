/*
 * Reads tagged text one character at a time and turns it into text, attribute changes and calls to
 * the agent. ReadContent is the main loop: plain characters join the pending text, and a '<' goes
 * through ReadTagName, which finds the tag's ID, to HandleTag, which picks the handler. A table
 * cell calls ReadContent again for its content, up to the cell's end tag. A failure in fStatus
 * ends the scan, while fPendingStatus holds a problem that the agent is told of and may let pass.
 */
#include "docmodel/host_tag_scanner.h"

#include "foundation/ascii.h"
#include "foundation/char_class.h"
#include "foundation/text_source.h"
#include "foundation/unicode_codec.h"
#include "host/attribute_tags.h"
#include "host/object_model.h"
#include "host_tag_names.h"

namespace {

constexpr int32 kEnd = -1;
constexpr UTF32TextChar kCR = 0x0D;
constexpr UTF32TextChar kLF = 0x0A;
constexpr UTF16TextChar kGroupSeparator = 0xE00B;
constexpr std::size_t kMaxTagName = 56;
constexpr std::size_t kMaxStyleName = 255;
// A character code is "0x" and hexadecimal digits, at most this many characters in all.
constexpr std::size_t kMaxCharacterCode = 10;
// Cells inside cells deeper than this are refused, so nesting cannot exhaust the stack.
constexpr int32 kMaxCellDepth = 64;

// The hyphen is needed for encoding tags such as ANSI-WIN. Letters and digits are ASCII only.
bool IsTagNameChar(int32 c) {
    return c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

HostTagScanner::HostTagScanner(ZqDocument* document) : CTaggedTextScanner(document) {
    host_tags::BuildTagNamesOnce();
}

// Without the return to kNothingRead, the encoding tag at the head of the next text would be
// refused as a syntax error.
void HostTagScanner::Reset() {
    fHeaderState = kNothingRead;
    CTaggedTextScanner::Reset();
}

// The source and the agent are borrowed for this call only. EndScan is called even when BeginScan
// refuses, and its outcome does not change the status returned.
TagScanStatus HostTagScanner::Scan(ZqTextSource* source, ITagScannerAgent* agent) {
    fSource = source;
    fAgent = agent;
    fStatus = agent ? agent->BeginScan(&fAttributes) : kTagScanOK;
    // The outermost level has no stop tag, which -1 stands for, and a cell depth of 0.
    if (fStatus == kTagScanOK && source)
        ReadContent(-1, 0);
    if (agent)
        agent->EndScan(&fAttributes);
    fAgent = nullptr;
    fSource = nullptr;
    return fStatus;
}

// Returns true only when the stop tag is met, with the rest of that tag still unread. False means
// that the source ran out or that the scan must stop, and fStatus tells which.
bool HostTagScanner::ReadContent(int32 stopTag, int32 cellDepth) {
    for (;;) {
        const int32 c = fSource->GetChar();
        if (c == kEnd) {
            FlushText();
            return false;
        }
        // Cleared for each step, so that a problem is reported once, right after the character or
        // tag that caused it.
        fPendingStatus = kTagScanOK;
        if (c == '<' && (fFlags & kRecognizeTags)) {
            // Taken after the '<' has been read, so it is the position just behind it.
            const int64 position = fSource->Tell();
            TagName name;
            const NameResult result = ReadTagName(&name);
            if (result == NameResult::kRead) {
                // Text gathered so far goes out before the tag is handled, since the tag may
                // change the attributes that the text belongs to.
                FlushTextAt(position);
                if (name.id == stopTag)
                    return true;
                HandleTag(name, cellDepth);
            } else if (result == NameResult::kMalformed && fStatus == kTagScanOK) {
                // A name broken by an odd character was no tag, so what was read goes back as
                // text. In "<a b" the space breaks the name: '<', 'a' and the space become text,
                // and the loop reads on from 'b'.
                PutTextChar('<');
                for (UTF16TextChar unit : name.text) {
                    if (unit >= 32 || (fFlags & kKeepControlCharacters) || FilterControlCharacter(unit) >= 0)
                        PutTextChar(unit);
                }
            }
        } else if (c < 32) {
            if ((fFlags & kKeepControlCharacters) ||
                FilterControlCharacter(static_cast<UTF32TextChar>(c)) >= 0)
                PutTextChar(static_cast<UTF32TextChar>(c));
        } else if (c == '\\') {
            // The character after a backslash is taken as it is, so "\<" gives a '<' that opens no
            // tag. It also skips PutTypographicChar, through which ordinary text goes.
            const int32 next = fSource->GetChar();
            if (next == kEnd) {
                FlushText();
                return false;
            }
            PutTextChar(static_cast<UTF32TextChar>(next));
        } else if (!IsNoncharacter(c)) {
            PutTypographicChar(static_cast<UTF32TextChar>(c));
        }

        // The mark is cleared after the paragraph is ended; otherwise a following tag or dropped
        // character would end the same paragraph again.
        if (fLastChar == kCR) {
            if (fAgent)
                fStatus = fAgent->EndParagraph(&fAttributes);
            fLastChar = 0;
        }
        if (fStatus != kTagScanOK)
            return false;
        if (fPendingStatus != kTagScanOK && fAgent) {
            // The agent's answer becomes the status, so the agent decides whether the scan goes
            // on.
            fStatus = fAgent->ReportStatus(fPendingStatus, nullptr, 0);
            if (fStatus != kTagScanOK)
                return false;
        }
    }
}

// A ':' ends a name that has a value part, and such a name is entered in the list if it is new. A
// '>' ends a bare name, which is only looked up, as it may be a character code such as <0x00E9>.
HostTagScanner::NameResult HostTagScanner::ReadTagName(TagName* name) {
    for (;;) {
        const int32 c = fSource->GetChar();
        if (c == kEnd) {
            fStatus = kTagScanEndInTag;
            return NameResult::kFailed;
        }
        if (c == ':') {
            name->id = host_tags::FindOrAddTagName(std::u16string_view(name->text.data(), name->text.size()));
            return NameResult::kRead;
        }
        if (c == '>') {
            // The '>' is put back for HandleTag, which reads one character first; so <tStart> and
            // <tStart:> are handled alike.
            fSource->UngetChar();
            const int32 id =
                host_tags::FindTagName(std::u16string_view(name->text.data(), name->text.size()));
            name->id = id < 0 ? host_tags::kCharacterCode : id;
            return NameResult::kRead;
        }
        if (IsTagNameChar(c)) {
            // A name may have 56 characters; one more ends the scan.
            if (name->text.size() == kMaxTagName) {
                fStatus = kTagScanUnknownTag;
                return NameResult::kFailed;
            }
            name->text.push_back(static_cast<UTF16TextChar>(c));
            continue;
        }
        // Any other character ends a malformed name, whose text is kept.
        U16AppendCodePoint(name->text, c);
        fPendingStatus = kTagScanMalformedName;
        return NameResult::kMalformed;
    }
}

// A tag is closed when '>' follows the name at once, which for styles and attributes means going
// back to the default. Otherwise the character read is the first of the value and is put back for
// the handler.
void HostTagScanner::HandleTag(const TagName& name, int32 cellDepth) {
    const int32 next = fSource->GetChar();
    const bool closed = next == '>';
    if (!closed && next != kEnd)
        fSource->UngetChar();

    int32 id = name.id;
    if (id == host_tags::kCharacterCode) {
        if (name.text.size() >= 2 && name.text[0] == '0' && name.text[1] == 'x') {
            HandleCharacterCode(name);
            return;
        }
        // A bare name that is neither listed nor a code is treated as an unknown tag.
        id = host_tags::kUnrecognized;
    }
    if (id >= host_tags::kAsciiEncoding && id <= host_tags::kLastEncoding) {
        HandleEncodingTag(name, closed);
        return;
    }
    if (id >= host_tags::kVersion && id <= host_tags::kLastHeaderTag) {
        if (!closed)
            SkipRestOfTag();
        // While nothing but the header has been read, the line ends after a header tag belong to
        // the file's layout and not to the text. Later on they are kept.
        if (fStatus == kTagScanOK && fHeaderState <= kEncodingRead)
            SkipLineEnds();
        return;
    }
    switch (id) {
    case host_tags::kUnrecognized:
        // An unknown tag is only a pending problem: its value is skipped and the agent may let the
        // scan go on.
        fPendingStatus = kTagScanUnknownTag;
        if (!closed)
            SkipRestOfTag();
        fHeaderState = kContentStarted;
        return;
    case host_tags::kParagraphStyle:
        HandleParagraphStyleTag(closed);
        return;
    case host_tags::kCharacterStyle:
        HandleCharacterStyleTag(closed);
        return;
    case host_tags::kTableStart:
    case host_tags::kTableEnd:
        fHeaderState = kContentStarted;
        if (!closed)
            SkipRestOfTag();
        if (fStatus == kTagScanOK && fAgent)
            fStatus = id == host_tags::kTableStart ? fAgent->BeginTable() : fAgent->EndTable();
        return;
    case host_tags::kRowStart:
    case host_tags::kRowEnd:
        if (!closed)
            SkipRestOfTag();
        if (fStatus == kTagScanOK && fAgent)
            fStatus = id == host_tags::kRowStart ? fAgent->BeginRow() : fAgent->EndRow();
        return;
    case host_tags::kCellStart:
        HandleCell(closed, cellDepth);
        return;
    // The end of a cell opened by HandleCell is caught by ReadContent as its stop tag, so this
    // case gets end tags met outside such a cell.
    case host_tags::kCellEnd:
        if (!closed)
            SkipRestOfTag();
        if (fStatus == kTagScanOK && fAgent)
            fStatus = fAgent->EndCell();
        return;
    case host_tags::kColumnStart:
        if (!closed)
            SkipRestOfTag();
        return;
    default:
        break;
    }
    if (id < host_tags::kCharacterCode) {
        // Definitions and the other tags of the format that text does not need.
        fHeaderState = kContentStarted;
        if (!closed)
            SkipRestOfTag();
        return;
    }
    // The IDs up to 33 have all been dealt with above, so what is left is the class ID of a text
    // attribute.
    HandleAttributeTag(ClassID{static_cast<uint32>(id)}, closed);
}

void HostTagScanner::HandleEncodingTag(const TagName& name, bool closed) {
    // An encoding tag has no value and must be the first tag of the header; a second one is a
    // syntax error too.
    if (!closed || fHeaderState != kNothingRead) {
        fStatus = kTagScanSyntaxError;
        return;
    }
    fHeaderState = kEncodingRead;
    const ZqTextEncoding current = fSource->GetEncoding();
    const bool eightBit = name.id == host_tags::kAsciiEncoding || name.id == host_tags::kAnsiEncoding;
    // Only the ASCII and ANSI tags can change the encoding, and only while the source has not
    // settled on one. The Unicode, Big5 and Shift-JIS tags are accepted without changing anything.
    if (eightBit && current >= kZqEncodingUnspecified8Bit && current <= kZqEncodingUTF8 &&
        !fSource->IsEncodingSettled()) {
        const std::u16string_view text(name.text.data(), name.text.size());
        // Takes the part after the hyphen: "ANSI-WIN" gives "WIN" and so Windows-1252, while
        // "ANSI-MAC" gives "MAC" and so Mac Roman.
        const std::u16string_view platform = text.substr(text.find(u'-') + 1);
        const ZqTextEncoding chosen = platform == u"WIN" ? kZqEncodingWindows1252 : kZqEncodingMacRoman;
        if (chosen != current)
            fSource->SetEncoding(chosen, false);
    }
    SkipLineEnds();
}

void HostTagScanner::HandleParagraphStyleTag(bool closed) {
    fHeaderState = kContentStarted;
    if (closed) {
        fAttributes.FlattenStyles();
    } else {
        PMString styleName;
        // If the name cannot be read or the style cannot be set, neither the reset below nor the
        // call to the agent takes place.
        if (!ReadStyleName(&styleName) || !fAttributes.Paragraph().SetStyleByName(styleName))
            return;
    }
    fAttributes.ResetAfterParagraphStyle();
    if (fAgent)
        fAgent->ParagraphStyleChanged(&fAttributes);
    MapAttributeManagerStatus();
}

void HostTagScanner::HandleCharacterStyleTag(bool closed) {
    fHeaderState = kContentStarted;
    if (closed) {
        fAttributes.Character().FlattenStyle(nullptr);
    } else {
        PMString styleName;
        if (!ReadStyleName(&styleName) || !fAttributes.Character().SetStyleByName(styleName))
            return;
    }
    fAttributes.Character().Clear();
    if (fAgent)
        fAgent->CharacterStyleChanged(&fAttributes);
    MapAttributeManagerStatus();
}

// Reads the whole cell by calling ReadContent, so tables inside cells nest through recursion.
// Without an agent the content is left to the loop that called, which reads it as ordinary
// content.
void HostTagScanner::HandleCell(bool closed, int32 cellDepth) {
    if (!closed)
        SkipRestOfTag();
    if (fStatus != kTagScanOK || !fAgent)
        return;
    // The outermost cell comes with depth 0, so 64 cells may lie inside one another and the next
    // one is refused.
    if (cellDepth >= kMaxCellDepth) {
        fStatus = kTagScanSyntaxError;
        return;
    }
    fStatus = fAgent->BeginCell();
    if (fStatus != kTagScanOK)
        return;
    ReadContent(host_tags::kCellEnd, cellDepth + 1);
    if (fStatus != kTagScanOK)
        return;
    // ReadContent stops right after the name of the end tag, so its '>' is still to be read. If
    // the source ran out inside the cell instead, this call meets the end and sets
    // kTagScanEndInTag.
    SkipRestOfTag();
    if (fStatus == kTagScanOK)
        fStatus = fAgent->EndCell();
}

void HostTagScanner::HandleCharacterCode(const TagName& name) {
    fHeaderState = kContentStarted;
    const U16String& text = name.text;
    // Leaves one to eight digits after "0x". Eight hexadecimal digits just fill 32 bits, so the
    // shifts below lose nothing.
    if (text.size() > kMaxCharacterCode || text.size() < 3) {
        fStatus = kTagScanSyntaxError;
        return;
    }
    UTF32TextChar code = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int32 digit = HexDigitValue(text[i]);
        if (digit < 0) {
            fStatus = kTagScanSyntaxError;
            return;
        }
        code = (code << 4) | static_cast<UTF32TextChar>(digit);
    }
    // The agent may take the character over by answering true. It gets a pointer, so it can also
    // change the code that is put when it answers false.
    if (fAgent && fAgent->PutSpecialCharacter(&code))
        return;
    PutCharacterCode(code);
}

// Surrogates, values above 0x10FFFF and control characters that the host gives no meaning of its
// own are dropped without an error.
void HostTagScanner::PutCharacterCode(UTF32TextChar code) {
    const bool text = code > 31 && code <= 0x10FFFF && !IsSurrogate(code);
    if (text || (code < 32 && TextChar::IsK2SpecificChar(code)))
        PutTextChar(code);
}

// A closed tag removes the attribute. Otherwise the host object for the class parses the value
// text itself, and it is applied only if it took the value; a number out of range and text it
// cannot read give different statuses.
void HostTagScanner::HandleAttributeTag(ClassID cls, bool closed) {
    fHeaderState = kContentStarted;
    if (closed) {
        fAttributes.ClearAttribute(cls);
    } else {
        if (!ReadValue(&fValue))
            return;
        InterfacePtr<IAttrImportExport> attribute(
            static_cast<IAttrImportExport*>(CreateObject(cls, PMIID{IAttrImportExport::kDefaultIID})));
        if (!attribute) {
            fStatus = kTagScanNotAvailable;
            return;
        }
        const int32 answer =
            attribute->ReadValueText(PMString(fValue.data(), static_cast<int32>(fValue.size())),
                                     fAttributes.Paragraph().GetDataBase());
        if (answer == IAttrImportExport::kValueAboveRange || answer == IAttrImportExport::kValueBelowRange) {
            fStatus = kTagScanOutOfRange;
            return;
        }
        if (answer != IAttrImportExport::kValueTaken) {
            fStatus = kTagScanSyntaxError;
            return;
        }
        fAttributes.ApplyAttribute(attribute.get(), cls);
    }
    MapAttributeManagerStatus();
}

// A character after a backslash is not tested for '>', so "\>" puts a '>' into the value and does
// not end the tag.
bool HostTagScanner::ReadValue(U16String* value) {
    value->clear();
    for (;;) {
        int32 c = fSource->GetChar();
        if (c == '\\')
            c = fSource->GetChar();
        else if (c == '>')
            return true;
        if (c == kEnd) {
            fStatus = kTagScanEndInTag;
            return false;
        }
        U16AppendCodePoint(*value, c);
    }
}

// Works in two passes. The first takes one layer of backslashes off up to the closing '>'; the
// second splits what remains into groups. "Group\:Name" becomes "Group:Name" and then two parts,
// while "A\\\:B" becomes "A\:B" and then the single name "A:B".
bool HostTagScanner::ReadStyleName(PMString* name) {
    U16String raw;
    for (;;) {
        int32 c = fSource->GetChar();
        if (c == '>')
            break;
        if (c == '\\')
            c = fSource->GetChar();
        if (c == kEnd)
            return false;
        U16AppendCodePoint(raw, c);
        if (raw.size() > kMaxStyleName)
            return false;
    }
    // A ':' after a non-empty group name separates groups; a '\' before ':' keeps the colon in
    // the name.
    U16String path;
    std::size_t groupLength = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        UTF16TextChar unit = raw[i];
        if (unit == u'\\' && i + 1 < raw.size() && raw[i + 1] == u':') {
            unit = raw[++i];
        } else if (unit == u':' && groupLength > 0) {
            // A colon gets here only after at least one character of a group; at the start of a
            // group it is kept as part of the name.
            path.push_back(kGroupSeparator);
            groupLength = 0;
            continue;
        }
        path.push_back(unit);
        ++groupLength;
    }
    *name = PMString(path.data(), static_cast<int32>(path.size()));
    // A style name is the user's own text, so the host must not look it up as a string to
    // translate.
    name->SetTranslatable(kFalse);
    return true;
}

// Counts nested tags so that a '>' inside the value does not end the skip early. For
// "<Nextstyle:B>>" the depth goes to 1, back to 0, and the last '>' returns. Escaped characters
// are not counted.
void HostTagScanner::SkipRestOfTag() {
    int32 depth = 0;
    for (;;) {
        const int32 c = fSource->GetChar();
        if (c == '\\') {
            if (fSource->GetChar() == kEnd)
                break;
            continue;
        }
        if (c == kEnd)
            break;
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth == 0)
                return;
            --depth;
        }
    }
    // Reached only when the source ends before the closing '>'.
    fStatus = kTagScanEndInTag;
}

void HostTagScanner::SkipLineEnds() {
    for (;;) {
        const int32 c = fSource->GetChar();
        if (c == kEnd)
            return;
        if (c != static_cast<int32>(kCR) && c != static_cast<int32>(kLF)) {
            // The first character that is no line end is put back for the main loop.
            fSource->UngetChar();
            return;
        }
    }
}

void HostTagScanner::MapAttributeManagerStatus() {
    // An earlier failure is kept and not overwritten by the attribute manager's status.
    if (fStatus == kTagScanOK)
        fStatus = MapAttributeStatus(fAttributes.GetStatus());
}
