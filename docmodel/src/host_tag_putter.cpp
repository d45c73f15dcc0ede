// The host tagged-text writer: the paragraph and character state machine over a story range.

#include "docmodel/host_tag_putter.h"

#include <algorithm>
#include <array>

#include "docmodel/story.h"
#include "docmodel/text_runs.h"
#include "foundation/char_tables.h"
#include "foundation/unicode_codec.h"
#include "host/attribute_tags.h"
#include "host/styles.h"

namespace {

constexpr int32 kTextChunkUnits = 128;
// The format argument with which the attribute interface writes Mac Roman bytes.
constexpr int32 kAttributeValueFormat = 1;
constexpr PMIID kAttributeIdentityIID{257};

// The code point at *at, a surrogate pair taken whole; *at moves to its last unit.
UTF32TextChar NextCodePoint(const UTF16TextChar* units, int32* at, int32 count) {
    // Only the high half of a pair is stepped over here; the caller's own ++i then passes the low
    // half. A surrogate without its partner is returned as it stands.
    const int32 i = *at;
    if (IsHighSurrogate(units[i]) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
        ++*at;
        return CombineSurrogates(units[i], units[i + 1]);
    }
    return units[i];
}

}  // namespace

// The host streams attribute values out as bytes, and each one becomes a character put through the
// writer, so a value takes the same way out as text. Byte 0x8E, for example, is put as U+00E9.
uint32 TagXferAgent::Write(const void* buffer, uint32 count) {
    const auto* bytes = static_cast<const uint8*>(buffer);
    for (uint32 i = 0; i < count; ++i)
        fWriter->PutChar(MacRomanToUnicode(bytes[i]));
    return count;
}

// The stream keeps using the agent through a plain pointer, so the agent has to be made before the
// stream and must outlive it.
HostTagPutter::HostTagPutter(int32 bufferUnits)
    : CTaggedTextPutter(bufferUnits),
      fXferAgent(std::make_unique<TagXferAgent>(this)),
      fStream(StreamUtil::CreateMemoryStreamWrite(fXferAgent.get(), 0, 1)) {}

// The body runs before the members are destroyed, so the agent still exists while the stream
// closes.
HostTagPutter::~HostTagPutter() {
    if (fStream)
        fStream->Close();
}

void HostTagPutter::WriteASCII(const char* text) {
    for (; *text; ++text)
        PutChar(static_cast<uint8>(*text));
}

// Writes at least four digits, and five or six only where the value needs them: U+00E9 becomes
// <0x00E9> and U+1F600 becomes <0x1F600>. The scanner's HandleCharacterCode reads this form back.
void HostTagPutter::WriteCharacterCode(UTF32TextChar character) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const int32 digits = character > 0xFFFFF ? 6 : character > 0xFFFF ? 5 : 4;
    WriteASCII("<0x");
    // Starts at the highest digit: four digits begin with a shift of 12 and end with 0.
    for (int32 shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        PutChar(static_cast<uint8>(kDigits[(character >> shift) & 0xF]));
    PutChar('>');
}

// The default style, or one whose node cannot be had, is written with nothing after the colon, as
// in <ParaStyle:>. The scanner takes that form as a return to no named style.
void HostTagPutter::WriteStyleTag(TagKind kind, UID style, UID defaultStyle, IDataBase* db) {
    const bool shortNames = (GetFlags() & kPutShortTagNames) != 0;
    PutChar('<');
    if (kind == TagKind::kParagraphStyle)
        WriteASCII(shortNames ? "pstyle" : "ParaStyle");
    else
        WriteASCII(shortNames ? "cstyle" : "CharStyle");
    PutChar(':');
    InterfacePtr<IStyleTreeNode> node(db, style, UseDefaultIID());
    if (style != defaultStyle && node) {
        const PMString name = node->GetName(0);
        const std::u16string_view units = name.View();
        const auto count = static_cast<int32>(units.size());
        for (int32 i = 0; i < count; ++i) {
            const UTF32TextChar character = NextCodePoint(units.data(), &i, count);
            // A colon that belongs to the name goes out as three backslashes and a colon. The
            // reader's first pass turns this into one backslash and a colon, and its second pass
            // then keeps the colon as part of the name.
            if (character == ':') {
                WriteASCII("\\\\\\:");
            } else if (character == kStylePathSeparator) {
                // The separator between style groups goes out as a backslash and a colon, which
                // the reader's first pass reduces to a bare colon, the mark of a new group.
                WriteASCII("\\:");
            } else {
                if (character == '<' || character == '>' || character == '\\' || character == '|')
                    PutChar('\\');
                PutChar(character);
            }
        }
    }
    PutChar('>');
}

// Writes the difference between two sets of overrides: first an empty tag for what is no longer
// overridden, then a tag with a value for what is new or changed. If the previous state had a size
// of 12 and a tracking, and the current one has only a size of 14, the tracking gets an empty tag
// and the size is written with 14. A null previous writes the current overrides in full; a null
// current writes only the resets.
void HostTagPutter::WriteAttributeTags(const K2AttributeSetMgr* current, const K2AttributeSetMgr* previous,
                                       IDataBase* db) {
    const bool shortNames = (GetFlags() & kPutShortTagNames) != 0;
    auto writeTag = [&](const IAttrImportExport* tags, bool withValue) {
        const PMString name = shortNames ? tags->GetShortTagName() : tags->GetLongTagName();
        PutChar('<');
        for (UTF16TextChar unit : name.View())
            PutChar(unit);
        PutChar(':');
        // WriteValue sends its bytes through fStream and the transfer agent to PutChar, which is
        // how the value lands between the ':' and the '>'.
        if (withValue)
            tags->WriteValue(fStream.get(), kAttributeValueFormat, db);
        PutChar('>');
    };
    const AttributeBossList* currentList = current ? current->GetOverrides() : nullptr;
    const AttributeBossList* previousList = previous ? previous->GetOverrides() : nullptr;
    if (previousList) {
        // ClearOverrides changes the list it is called on, so it works on a copy and the previous
        // state is left as it was.
        AttributeBossList resets = *previousList;
        if (currentList)
            resets.ClearOverrides(currentList);
        for (int32 n = 0; n < resets.CountBossesWithData(); ++n) {
            InterfacePtr<IAttrImportExport> tags(
                static_cast<IAttrImportExport*>(resets.QueryBossN(n, PMIID{IAttrImportExport::kDefaultIID})));
            if (tags)
                writeTag(tags.get(), false);
        }
    }
    for (int32 n = 0; currentList && n < currentList->CountBossesWithData(); ++n) {
        InterfacePtr<IAttrImportExport> tags(static_cast<IAttrImportExport*>(
            currentList->QueryBossN(n, PMIID{IAttrImportExport::kDefaultIID})));
        if (!tags)
            continue;
        InterfacePtr<IPMUnknown> attribute(currentList->QueryBossN(n, kAttributeIdentityIID));
        // An attribute the previous state holds with the very same value is already in effect for
        // the reader and needs no tag.
        if (previousList && attribute && previousList->ContainsExact(attribute.get()))
            continue;
        writeTag(tags.get(), true);
    }
}

// Fetches the story in chunks and picks a form for each character. The order of the tests matters:
// escapes and control characters are settled before the encoding is looked at.
void HostTagPutter::WriteText(ZqStory* story, int32 start, int32 end) {
    std::array<UTF16TextChar, kTextChunkUnits> chunk{};
    const ZqTextEncoding encoding = GetEncoding();
    for (int32 at = start; at < end && GetStatus() == 0;) {
        const int32 count = story->GetText(at, end, chunk.data(), kTextChunkUnits);
        // A fetch that yields nothing ends the loop, which would otherwise stay at the same
        // position for good.
        if (count <= 0)
            break;
        for (int32 i = 0; i < count; ++i) {
            const UTF32TextChar character = NextCodePoint(chunk.data(), &i, count);
            if (character == '<' || character == '>' || character == '\\') {
                PutChar('\\');
                // Tab and carriage return stay plain characters; other control characters become
                // codes, so a line feed is written as <0x000A>.
                PutChar(character);
            } else if (character < 32 && character != 9 && character != 13) {
                WriteCharacterCode(character);
            } else if (character < 127) {
                PutChar(character);
            } else if (encoding == kZqEncodingASCII) {
                WriteCharacterCode(character);
            } else if (encoding == kZqEncodingWindows1252 || encoding == kZqEncodingMacRoman) {
                // The byte only shows whether the encoding has the character; what is put is still
                // the code point. With Windows-1252 the euro sign has a byte and is put as it is,
                // while U+4E2D has none and becomes <0x4E2D>.
                const uint8 byte = encoding == kZqEncodingWindows1252 ? UnicodeToWindows1252(character, 0)
                                                                      : UnicodeToMacRoman(character, 0);
                if (byte != 0)
                    PutChar(character);
                else
                    WriteCharacterCode(character);
            } else {
                PutChar(character);
            }
        }
        at += count;
    }
}

// Walks the paragraph runs and, inside each, the character runs that overlap it, and writes only
// what changes from one run to the next. p and c hold the current formatting, previousP and
// previousC what it is compared with. In a style pass the same walk only collects the styles in
// use and writes nothing. A missing document or an empty run list gives status 1, and a non-zero
// answer from the sink ends the walk with that answer as the status.
int32 HostTagPutter::PutStoryRange(ZqStory* story, int32 start, int32 end) {
    ZqDocument* document = story ? story->ZqBaseStory::GetDocument() : nullptr;
    if (!document)
        return SetStatus(1);
    IDataBase* db = document->GetDataBase();
    ZqPAttrRunIterator paragraphs(story, start, end);
    ZqCAttrRunIterator characters(story, start, end);
    ZqPAttrRun* paragraph = paragraphs.First();
    ZqCAttrRun* character = characters.First();
    if (!paragraph || !character)
        return SetStatus(1);

    ZqParagraphAttributeMgr p(document);
    ZqParagraphAttributeMgr previousP(document);
    ZqCharacterAttributeMgr c(document);
    ZqCharacterAttributeMgr previousC(document);
    bool previousParagraphKnown = false;
    bool characterStateKnown = false;
    bool first = true;
    const PutterFlags flags = GetFlags();
    ITagPutterAgent* sink = GetSink();
    const UID defaultParagraphStyle = p.GetDefaultStyle();
    const UID defaultCharacterStyle = c.GetDefaultStyle();

    for (; paragraph && GetStatus() == 0; paragraph = paragraphs.Next()) {
        p.SetStyleAndOverrides(paragraph->GetStyleUID(), paragraph->GetOverrides());
        if (sink) {
            if (const int32 answer = sink->PutParagraphRun(&p); answer != 0)
                return SetStatus(answer);
        }
        if (InStylePass()) {
            CollectParagraphStyle(p.GetStyleUID());
        } else {
            // Takes the first paragraph's formatting as already in effect at the place where the
            // text will be read. The comparison below then finds no difference and writes no
            // paragraph tags, unless the style is asked for every time.
            if (first && (flags & kPutFirstParagraphInEffect)) {
                previousP.SetStyleAndOverrides(p.GetStyleUID(), p.GetOverrides());
                previousParagraphKnown = true;
            }
            // Here c still holds the last character run of the paragraph before, so its overrides
            // are reset before the new style tag goes out.
            if ((flags & kPutParagraphStyleEveryTime) && previousParagraphKnown && characterStateKnown &&
                previousP.GetStyleUID() != defaultParagraphStyle)
                WriteAttributeTags(nullptr, &c, db);
            if (previousParagraphKnown && previousP.GetStyleUID() == p.GetStyleUID() &&
                !(flags & kPutParagraphStyleEveryTime)) {
                WriteAttributeTags(&p, &previousP, db);
            } else {
                WriteStyleTag(TagKind::kParagraphStyle, p.GetStyleUID(), defaultParagraphStyle, db);
                // The character state a reader assumes after the paragraph-style tag.
                c.ResetForParagraphStyle(p);
                characterStateKnown = true;
                // After a style tag there is nothing to compare with, so the paragraph's overrides
                // are written in full.
                WriteAttributeTags(&p, nullptr, db);
            }
        }
        first = false;

        // The pieces of character runs inside this paragraph; a run that goes on into the next
        // paragraph is visited again there.
        while (character && character->GetStart() < paragraph->GetEnd() && GetStatus() == 0) {
            // Clips the run to the paragraph. A character run from 5 to 20 over paragraphs 0 to 10
            // and 10 to 25 gives the pieces 5 to 10 and 10 to 20.
            const int32 pieceStart = std::max(character->GetStart(), paragraph->GetStart());
            const int32 pieceEnd = std::min(character->GetEnd(), paragraph->GetEnd());
            // c has to be saved before the next run overwrites it; it may hold the last run or the
            // state set up after a paragraph-style tag.
            previousC.SetStyleAndOverrides(c.GetStyleUID(), c.GetOverrides());
            bool previousValid = characterStateKnown;
            c.SetStyleAndOverrides(character->GetStyleUID(), character->GetOverrides());
            if (sink) {
                if (const int32 answer = sink->PutCharacterRun(&c); answer != 0)
                    return SetStatus(answer);
            }
            characterStateKnown = true;
            // Only a run with no known state before it can get here; comparing it with itself
            // leaves its formatting unwritten.
            if (!previousValid && (flags & kPutFirstRunInEffect)) {
                previousC.SetStyleAndOverrides(c.GetStyleUID(), c.GetOverrides());
                previousValid = true;
            }
            if (InStylePass()) {
                CollectCharacterStyle(c.GetStyleUID());
            } else {
                if (previousC.GetStyleUID() != c.GetStyleUID())
                    WriteStyleTag(TagKind::kCharacterStyle, c.GetStyleUID(), defaultCharacterStyle, db);
                WriteAttributeTags(&c, previousValid ? &previousC : nullptr, db);
                const TextRunKind kind = character->GetKind();
                if (!(flags & kPutTagsOnly) &&
                    (kind == kRunText || kind == kRunChar0018 || kind == kRunChar0019))
                    WriteText(story, pieceStart, pieceEnd);
            }
            // A run that reaches beyond the paragraph stays current for the next one; a run that
            // ends exactly with the paragraph is finished and the iterator moves on.
            if (character->GetEnd() > paragraph->GetEnd())
                break;
            character = characters.Next();
        }
        previousP.SetStyleAndOverrides(p.GetStyleUID(), p.GetOverrides());
        previousParagraphKnown = true;
    }
    return GetStatus();
}
