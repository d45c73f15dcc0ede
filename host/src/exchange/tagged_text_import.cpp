// The host's tagged-text import: the provider of the text import service (class 35329) that reads
// tagged text into a new story, and the session's tagged-text import setting with its command.

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_import_provider.h"
#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/import_providers.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/tables.h"
#include "host/tagged_text.h"
#include "host/text_model.h"
#include "model/ascii.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/utf_text.h"
#include "tagged_text_styles.h"
#include "text/session_attribute_tags.h"

namespace host {
namespace {

// Import error for text the provider refuses, whether the header fails to decode or the reader
// throws Malformed. Unusable arguments give kFailure instead.
constexpr ErrorCode kMalformedTaggedText = 1;
// A header is '<', at most this many characters of its name, and '>'.
constexpr std::size_t kMaxHeaderName = 16;

// What the bytes after an encoding header are.
enum class Encoding { kMacRoman, kWindows1252, kBig5, kShiftJIS, kUTF16 };

struct Header {
    std::u16string_view name;
    Encoding encoding;
};
// The -MAC or -WIN ending picks the code page for ASCII and ANSI names alone. Both UNICODE names
// mean the same thing here, since DecodeTaggedText takes the byte order from the bytes.
constexpr std::array kHeaders = {
    Header{u"ASCII-MAC", Encoding::kMacRoman}, Header{u"ASCII-WIN", Encoding::kWindows1252},
    Header{u"ANSI-MAC", Encoding::kMacRoman},  Header{u"ANSI-WIN", Encoding::kWindows1252},
    Header{u"UNICODE-MAC", Encoding::kUTF16},  Header{u"UNICODE-WIN", Encoding::kUTF16},
    Header{u"BIG5-MAC", Encoding::kBig5},      Header{u"BIG5-WIN", Encoding::kBig5},
    Header{u"SJIS-MAC", Encoding::kShiftJIS},  Header{u"SJIS-WIN", Encoding::kShiftJIS},
};

// The default branch serves kMacRoman. kUTF16 would land there too, but DecodeTaggedText turns
// that header away before it asks for a converter.
const char* ConverterName(Encoding encoding) {
    switch (encoding) {
    case Encoding::kWindows1252:
        return "windows-1252";
    case Encoding::kBig5:
        return "Big5";
    case Encoding::kShiftJIS:
        return "Shift_JIS";
    default:
        return "macintosh";
    }
}

// The comparison is exact, case included. DecodeTaggedText uses it to choose the decoding, and
// ReadTag uses it to recognise a header repeated inside the text.
std::optional<Encoding> HeaderEncoding(std::u16string_view name) {
    for (const Header& header : kHeaders) {
        if (header.name == name)
            return header.encoding;
    }
    return std::nullopt;
}

// The header's name at the start of the text: between '<' and the first '>'.
std::optional<std::u16string_view> HeaderName(std::u16string_view text, std::size_t* end) {
    if (text.empty() || text[0] != u'<')
        return std::nullopt;
    const std::size_t close = text.find(u'>');
    // With '<' at index 0 and a name of 16 characters, the '>' stands at index 17, the last place
    // accepted. For "<ASCII-MAC>" it is at 10, so the name is 9 characters and *end becomes 11.
    // *end is written on success alone.
    if (close == std::u16string_view::npos || close > kMaxHeaderName + 1)
        return std::nullopt;
    *end = close + 1;
    return text.substr(1, close - 1);
}

// The decoded text after the encoding header and the line end that follows it, with the line and
// column of the file where it starts.
struct TaggedBody {
    std::u16string text;
    std::size_t line = 1;
    std::size_t column = 1;
};

// The text after the encoding header, decoded; nothing, with the reason, for bytes without a
// header the provider reads. UTF-16 text is in the machine's byte order unless a byte-order mark
// says otherwise.
std::optional<TaggedBody> DecodeTaggedText(const std::vector<uint8>& bytes, std::string* reason = nullptr) {
    // Gives the failure branches a string to write to when the caller passed no reason pointer.
    std::string ignored;
    std::string& why = reason ? *reason : ignored;
    std::u16string text;
    std::optional<Encoding> encoding;
    std::size_t headerEnd = 0;
    const bool littleMark = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool bigMark = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    // Without a mark, the header's own '<' tells the byte order: 3C 00 is little-endian and 00 3C
    // is big-endian. The first bytes of the two cases differ, so little and big cannot both be
    // true. Anything else is read as eight-bit text.
    const bool little = littleMark || (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == 0);
    const bool big = bigMark || (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] == '<');
    if (little || big) {
        // A byte-order mark is left out of the text, so headerEnd counts from the header's '<'
        // with or without a mark.
        const std::size_t first = littleMark || bigMark ? 2 : 0;
        // The loop below reads bytes in pairs, and an odd count would make it read past the end.
        if ((bytes.size() - first) % 2 != 0) {
            why = "an odd number of bytes in UTF-16 text";
            return std::nullopt;
        }
        for (std::size_t i = first; i < bytes.size(); i += 2)
            text.push_back(little ? static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8))
                                  : static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
        const auto name = HeaderName(text, &headerEnd);
        encoding = name ? HeaderEncoding(*name) : std::nullopt;
        // An empty optional also differs from kUTF16, so this one test catches both a missing
        // header and an eight-bit header. The reason then tells them apart.
        if (encoding != Encoding::kUTF16) {
            why = encoding ? "an eight-bit encoding header on UTF-16 text"
                           : "no encoding header such as <UNICODE-MAC>";
            return std::nullopt;
        }
        // The reader handles the text one UTF-16 unit at a time and does not check pairs itself,
        // so broken pairs have to be stopped here.
        if (!IsWellFormedUTF16(text)) {
            why = "an unpaired UTF-16 surrogate";
            return std::nullopt;
        }
        // The name found above is a view into this text, so the erase has to come after its last
        // use.
        text.erase(0, headerEnd);
    } else {
        // The header is plain ASCII, so its bytes can be widened one by one before the encoding is
        // known. 18 bytes are enough for '<', 16 name characters and '>'.
        std::u16string head;
        for (std::size_t i = 0; i < bytes.size() && i < kMaxHeaderName + 2; ++i)
            head.push_back(bytes[i]);
        const auto name = HeaderName(head, &headerEnd);
        encoding = name ? HeaderEncoding(*name) : std::nullopt;
        if (!encoding || encoding == Encoding::kUTF16) {
            why = encoding ? "a UTF-16 encoding header on eight-bit text"
                           : "no encoding header such as <UNICODE-MAC>";
            return std::nullopt;
        }
        // Lets the unique_ptr close the ICU converter on every way out, the failure returns
        // included.
        struct Closer {
            void operator()(UConverter* converter) const { ucnv_close(converter); }
        };
        // ICU calls do nothing when handed a status that already holds a failure, so it has to
        // start as U_ZERO_ERROR. The same variable then serves both the open and the conversion.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, Closer> converter(ucnv_open(ConverterName(*encoding), &status));
        if (U_FAILURE(status)) {
            why = "no converter for the header's encoding";
            return std::nullopt;
        }
        // headerEnd was counted in widened bytes, one unit per byte, so it is a valid byte offset
        // here.
        const auto count = static_cast<int32_t>(bytes.size() - headerEnd);
        // Two units for each byte and one for the terminating NUL: 10 bytes after the header give
        // a buffer of 21 units. Even a file that ends at its header gets a buffer of one unit.
        text.assign(static_cast<std::size_t>(count) * 2 + 1, u'\0');
        const int32_t length = ucnv_toUChars(
            converter.get(), reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
            reinterpret_cast<const char*>(bytes.data() + headerEnd), count, &status);
        if (U_FAILURE(status)) {
            why = "text that the header's encoding cannot decode";
            return std::nullopt;
        }
        // Drops the unused tail of the buffer together with the NUL that ICU wrote.
        text.resize(static_cast<std::size_t>(length));
    }
    TaggedBody body;
    // Holds when the text goes on right behind the header: "<ASCII-MAC>" fills columns 1 to 11, so
    // the text starts at column 12.
    body.column = headerEnd + 1;
    std::size_t skip = 0;
    // Takes off a single CR, LF or CR LF. A second line end stays in the text and makes an empty
    // first paragraph.
    if (skip < text.size() && text[skip] == u'\r')
        ++skip;
    if (skip < text.size() && text[skip] == u'\n')
        ++skip;
    text.erase(0, skip);
    // With the line end gone, the text starts at the beginning of the file's second line.
    // WhereAndWhy counts on from this place.
    if (skip > 0) {
        body.line = 2;
        body.column = 1;
    }
    body.text = std::move(text);
    return body;
}

// The tags that describe what the provider does not make (definitions, tables of colours and
// stroke styles, column widths): skipped whole.
constexpr std::array<std::u16string_view, 30> kSkippedTags = {u"Version",
                                                              u"vsn",
                                                              u"FeatureSet",
                                                              u"fset",
                                                              u"ColorTable",
                                                              u"ctable",
                                                              u"DefineParaStyle",
                                                              u"dps",
                                                              u"DefineCharStyle",
                                                              u"dcs",
                                                              u"StrokeStyleTable",
                                                              u"sstable",
                                                              u"BasedOn",
                                                              u"Nextstyle",
                                                              u"DefineTableStyle",
                                                              u"dtbls",
                                                              u"TableStyle",
                                                              u"tstyle",
                                                              u"DefineCellStyle",
                                                              u"des",
                                                              u"CellStyle",
                                                              u"estyle",
                                                              u"DefineListStyle",
                                                              u"DefineTextVariable",
                                                              u"dtv",
                                                              u"TextVarName",
                                                              u"tvn",
                                                              u"DefineCondition",
                                                              u"XRefFormatDefn",
                                                              u"XRefFormat"};

// The definitions a file starts with (its version, features, colours and styles) stand on lines
// of their own there: the line ends after them make no paragraphs.
constexpr std::array<std::u16string_view, 10> kHeadTags = {
    u"Version", u"vsn", u"FeatureSet",      u"fset", u"ColorTable",
    u"ctable",  u"dps", u"DefineParaStyle", u"dcs",  u"DefineCharStyle",
};

// kSkipped stands for the column start tag as well as the names in kSkippedTags. ReadTag still
// reads through the value of such a tag to find where it closes.
enum class TagKind {
    kParagraphStyle,
    kCharacterStyle,
    kTableStart,
    kTableEnd,
    kRowStart,
    kRowEnd,
    kCellStart,
    kCellEnd,
    kSkipped,
};

// Names match exactly, in the long or the short form. An empty result sends ReadTag on to the
// attribute tags, so a name listed here wins over an attribute tag of the same name.
std::optional<TagKind> StructureTag(std::u16string_view name) {
    struct Name {
        std::u16string_view longName;
        std::u16string_view shortName;
        TagKind kind;
    };
    static constexpr std::array kNames = {
        Name{u"ParaStyle", u"pstyle", TagKind::kParagraphStyle},
        Name{u"CharStyle", u"cstyle", TagKind::kCharacterStyle},
        Name{u"TableStart", u"tStart", TagKind::kTableStart},
        Name{u"TableEnd", u"tEnd", TagKind::kTableEnd},
        Name{u"RowStart", u"rStart", TagKind::kRowStart},
        Name{u"RowEnd", u"rEnd", TagKind::kRowEnd},
        Name{u"CellStart", u"clStart", TagKind::kCellStart},
        Name{u"CellEnd", u"clEnd", TagKind::kCellEnd},
        Name{u"ColStart", u"coStart", TagKind::kSkipped},
    };
    for (const Name& entry : kNames) {
        if (name == entry.longName || name == entry.shortName)
            return entry.kind;
    }
    for (std::u16string_view skipped : kSkippedTags) {
        if (name == skipped)
            return TagKind::kSkipped;
    }
    return std::nullopt;
}

// The attribute classes by their long and short tag names.
std::map<std::u16string, ClassID, std::less<>> AttributeClassesByTag() {
    // std::less<> allows a lookup by string view, so ReadTag can search with a piece of the input
    // without copying it.
    std::map<std::u16string, ClassID, std::less<>> classes;
    ForEachSessionAttributeTag([&](const IAttrImportExport& tags, ClassID cls) {
        for (const PMString& name : {tags.GetLongTagName(), tags.GetShortTagName()}) {
            // An attribute without a long or short name adds no entry for it. When two classes
            // share a name, emplace keeps the one that came first.
            if (!name.View().empty())
                classes.emplace(std::u16string(name.View()), cls);
        }
    });
    return classes;
}

// The '-' lets a header name such as UNICODE-MAC be scanned whole inside the text, so that ReadTag
// can report it as a second header.
bool IsTagNameChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-';
}

// The start is an index into the text of its own Content, not into the story. No end is kept:
// ApplyRuns takes it from the next run, or from the end of the text.
struct Run {
    int32 start = 0;
    UID style = kInvalidUID;
    AttributeBossList overrides;
};

// Text with its paragraph and character runs: the story's main thread, or one cell's.
struct Content {
    // Each paragraph but the last ends in a '\r' here. The last one uses the paragraph end that
    // closes the thread in the story, so a finished Content has one more paragraph than it has
    // '\r'.
    std::u16string text;
    std::vector<Run> paragraphs;  // one per paragraph, in order
    std::vector<Run> characters;  // each up to the next one's start
    // Where the paragraph now being read begins. EndParagraph moves it on.
    int32 paragraphStart = 0;
};

struct Table {
    int32 at = 0;           // where it stands in the main thread
    std::size_t tagAt = 0;  // where its <TableStart:> is in the tagged text
    // Rows may have different numbers of cells, or none. Build makes the grid as wide as the
    // longest row.
    std::vector<std::vector<Content>> rows;
};

// Why reading stopped, and where: an index into the text the reader reads.
struct Malformed {
    std::size_t at;
    std::string reason;
};

// Works in two steps. Read goes once through the text and collects characters, runs and tables in
// memory; Build then makes the story from them. Build may be called only after Read returned
// normally, since a Malformed leaves paragraphs or tables unfinished. The input is held as a view,
// so its owner has to outlive the reader.
class TaggedTextReader {
public:
    TaggedTextReader(IDataBase* db, std::u16string_view text, bool typographicQuotes)
        : fDb(db),
          fIn(text),
          fTypographic(typographicQuotes),
          fClasses(AttributeClassesByTag()),
          fStyles(db) {
        // Text before the first style tag gets the default paragraph style. The call stands in the
        // body because the state members it sets are initialised after fStyles.
        SetParagraphStyle(fStyles.defaultParagraph);
    }

    // Reads everything; throws Malformed.
    void Read() {
        // Puts a run at index 0, so characters ahead of the first character tag belong to a run
        // too.
        NoteCharacterState();
        while (fPos < fIn.size()) {
            const char16_t c = fIn[fPos++];
            if (c == u'<') {
                ReadTag();
                continue;
            }
            // Plain text ends the head of the file, and so does a line end that HandleStructureTag
            // did not take in after a head definition.
            fAtHead = false;
            if (c == u'\\') {
                if (fPos >= fIn.size())
                    throw Malformed{fPos - 1, "a '\\' at the end of the text escapes nothing"};
                // An escaped character is text whatever it is: "\<" gives '<', and an escaped
                // quote stays straight even when typographic quotes are on.
                PutChar(fIn[fPos++], false);
            } else if (c == u'\n' && fPos >= 2 && fIn[fPos - 2] == u'\r') {
                // The CR before it has already ended the paragraph. fPos is past the LF, so fPos -
                // 2 is the character in front of it.
                continue;  // CR LF is one line end
            } else {
                // The story uses CR as its paragraph end, so an LF standing alone is turned into
                // one.
                PutChar(c == u'\n' ? u'\r' : c, true);
            }
        }
        // Points at the start tag, since the end of the text would not show which table was left
        // open.
        if (fTable)
            throw Malformed{fTable->tagAt, "a table that <TableEnd:> does not close"};
        // The last paragraph has no '\r' of its own. Empty input gets its single paragraph here.
        EndParagraph(fMain, false);
    }

    // Makes the story; its UID.
    UID Build() {
        const UID story = NewStory(fDb, fMain.text);
        InterfacePtr<ITextModel> model(fDb, story, UseDefaultIID());
        // The runs were counted in the main text alone, so they are applied before tables and cell
        // text go into the story.
        ApplyRuns(model.get(), 0, fMain);
        // The table places were counted in text without tables. Going from the last to the first
        // keeps them valid: with tables at 5 and 12, making the one at 12 first does not move the
        // place at 5.
        for (auto table = fTables.rbegin(); table != fTables.rend(); ++table) {
            // Starts at 1 because a row may be closed without a cell. The row count needs no such
            // floor, as <TableEnd:> refuses a table without rows.
            int32 columns = 1;
            for (const auto& row : table->rows)
                columns = std::max(columns, static_cast<int32>(row.size()));
            const UID uid = NewTable(fDb, story, table->at, static_cast<int32>(table->rows.size()), columns);
            InterfacePtr<ITableModel> tableModel(fDb, uid, UseDefaultIID());
            for (std::size_t r = 0; tableModel && r < table->rows.size(); ++r) {
                for (std::size_t c = 0; c < table->rows[r].size(); ++c) {
                    const Content& cell = table->rows[r][c];
                    const int32 thread = tableModel->GetCellThread(
                        tableModel->GetGridID({static_cast<int32>(r), static_cast<int32>(c)}));
                    int32 start = 0;
                    int32 length = 0;
                    // The range is asked for anew for each cell, because text inserted for earlier
                    // cells can move the threads that follow. A cell whose thread is not found is
                    // passed over.
                    if (!model->GetThreadRangeByID(thread, &start, &length))
                        continue;
                    // The text goes in ahead of the thread's closing paragraph end, which the last
                    // run of ApplyRuns then covers as well.
                    model->Insert(start, cell.text);
                    ApplyRuns(model.get(), start, cell);
                }
            }
        }
        return story;
    }

private:
    // The open cell comes first, then the main thread. Between cells there is nowhere to put a
    // character, so the reading stops at the last character read.
    Content& Current() {
        if (fCell)
            return *fCell;
        if (fTable)
            throw Malformed{fPos - 1, "text between the cells of a table"};
        return fMain;
    }

    // All text passes through here: plain, escaped or given as a character code. Only plain text
    // asks for quote conversion.
    void PutChar(char16_t c, bool quotes) {
        if (c == 0)
            return;
        // Has to come before Current, which would throw here. It lets a file put its table tags on
        // separate lines, while other characters between the cells, spaces included, are still
        // refused.
        if (fTable && !fCell && (c == u'\r' || c == u'\n'))
            return;  // line ends between a table's tags
        Content& content = Current();
        if (quotes && fTypographic && (c == u'"' || c == u'\''))
            c = TypographicQuote(content, c);
        // The '\r' is stored before the paragraph ends, so that the next paragraph starts behind
        // it.
        content.text.push_back(c);
        if (c == u'\r')
            EndParagraph(content, true);
    }

    // Looks at nothing but the character stored just before, so the first quote of a cell opens.
    // In "Don't" with double quotes around it, the first quote follows nothing and becomes U+201C,
    // the one after 'n' becomes U+2019, and the last, after 't', becomes U+201D. A single quote
    // right after U+201C opens as well.
    static char16_t TypographicQuote(const Content& content, char16_t quote) {
        const char16_t previous = content.text.empty() ? 0 : content.text.back();
        const bool opening = previous == 0 || previous == u' ' || previous == u'\t' || previous == u'\r' ||
                             previous == u'\n' || previous == u'(' || previous == u'[' || previous == u'{' ||
                             previous == 0x201C || (quote == u'"' && previous == 0x2018) ||
                             previous == 0x00A0;
        if (quote == u'"')
            return opening ? 0x201C : 0x201D;
        return opening ? 0x2018 : 0x2019;
    }

    // The paragraph up to here takes the paragraph state; with `ended` (a paragraph end) a new
    // one begins, else the text ends with it and it holds the thread's closing paragraph end.
    void EndParagraph(Content& content, bool ended) {
        // The state is taken when the paragraph ends, so a paragraph style tag in the middle of a
        // paragraph sets the style of all of it.
        content.paragraphs.push_back({content.paragraphStart, fParagraphStyle, fParagraphOverrides});
        if (ended)
            content.paragraphStart = static_cast<int32>(content.text.size());
    }

    void NoteCharacterState() {
        // Does not use Current, because a style or attribute tag may stand between two cells,
        // where Current would throw. Such a change is noted for the main thread, and <CellStart:>
        // notes it again for the cell.
        Content& content = fCell ? *fCell : fMain;
        const auto at = static_cast<int32>(content.text.size());
        // Several tags at one place leave a single run: a character style and an attribute both
        // read at index 5 give one run at 5 that holds both. The run starts therefore strictly
        // increase.
        if (!content.characters.empty() && content.characters.back().start == at)
            content.characters.pop_back();
        content.characters.push_back({at, fCharacterStyle, fCharacterOverrides});
    }

    // A new paragraph style drops the overrides of both kinds and resets the character style. The
    // caller then has to call NoteCharacterState, or the text that follows keeps the old run; for
    // the constructor, Read does it.
    void SetParagraphStyle(UID style) {
        fParagraphStyle = style;
        fParagraphOverrides.ClearAllOverrides();
        fCharacterStyle = fStyles.CharacterStyleGoingWith(fDb, style);
        fCharacterOverrides.ClearAllOverrides();
    }

    // The tag after '<'.
    void ReadTag() {
        fTagAt = fPos - 1;
        const std::size_t nameStart = fPos;
        while (fPos < fIn.size() && IsTagNameChar(fIn[fPos]))
            ++fPos;
        // A name that runs to the end of the input is an unclosed tag. A '<' with no name, or with
        // a name followed by something else, as in "a<b c", is taken for a plain '<' that lacks
        // its '\'.
        if (fPos >= fIn.size() && fPos > nameStart)
            throw Malformed{fTagAt, "a tag that '>' does not close"};
        if (fPos >= fIn.size() || fPos == nameStart || (fIn[fPos] != u':' && fIn[fPos] != u'>'))
            throw Malformed{fTagAt, "a '<' in text is written '\\<'"};
        const std::u16string_view name = fIn.substr(nameStart, fPos - nameStart);
        // Once false it stays false, so a definition that comes later in the file is not treated
        // as part of the head.
        fAtHead = fAtHead && std::find(kHeadTags.begin(), kHeadTags.end(), name) != kHeadTags.end();
        const bool hasValue = fIn[fPos++] == u':';
        // Read before the tag is looked up, since this also moves fPos behind the closing '>',
        // which skipped tags need too.
        const std::u16string value = hasValue ? ReadValue() : std::u16string();
        // For example, <0x41> puts an 'A'. With a ':' after the digits, the name is looked up like
        // other tags.
        if (!hasValue && name.size() > 2 && name.starts_with(u"0x")) {
            PutCharacterCode(name.substr(2));
            return;
        }
        if (HeaderEncoding(name))
            throw Malformed{fTagAt, "a second encoding header"};
        if (const auto kind = StructureTag(name)) {
            HandleStructureTag(*kind, value);
            return;
        }
        const auto cls = fClasses.find(name);
        if (cls == fClasses.end())
            throw Malformed{fTagAt, "unknown tag <" + UTF8FromUTF16(name) + ">"};
        HandleAttribute(name, cls->second, value);
    }

    // Up to the '>' that closes the tag, counting nested '<' and '>'; '\' passes the next
    // character.
    std::u16string ReadValue() {
        // From "a<b>c>" the value is "a<b>c": the inner '<' raises the depth to 1, the first '>'
        // brings it back to 0, and the second closes the tag. An escaped '<' or '>' is kept but
        // not counted.
        std::u16string value;
        int32 depth = 0;
        while (fPos < fIn.size()) {
            const char16_t c = fIn[fPos++];
            if (c == u'\\') {
                if (fPos >= fIn.size())
                    break;
                value.push_back(fIn[fPos++]);
                continue;
            }
            if (c == u'>' && depth == 0)
                return value;
            // Cannot fall below zero, because a '>' at depth 0 has already returned.
            depth += c == u'<' ? 1 : c == u'>' ? -1 : 0;
            value.push_back(c);
        }
        throw Malformed{fTagAt, "a tag that '>' does not close"};
    }

    void PutCharacterCode(std::u16string_view digits) {
        // Built up front because three checks below throw it.
        const Malformed bad{fTagAt,
                            "a bad character code (1 to 6 hexadecimal digits of a character other than 0)"};
        // Checked before the loop, so the value stays within 24 bits and cannot overflow.
        if (digits.size() > 6)
            throw bad;
        char32_t code = 0;
        for (char16_t digit : digits) {
            const int32 value = HexDigitValue(digit);
            if (value < 0)
                throw bad;
            code = code * 16 + static_cast<char32_t>(value);
        }
        if (code == 0 || !IsScalarValue(code))
            throw bad;
        std::u16string units;
        AppendUTF16(units, code);
        // A code above FFFF goes in as its two surrogates. Quotes given by code are kept as they
        // are.
        for (char16_t unit : units)
            PutChar(unit, false);
    }

    // A style name: groups joined by ':' (a '\' before a ':' keeps it in the name). Empty for
    // the default style.
    UID StyleOfName(StyleKind kind, const std::u16string& value) {
        // This is how an empty <CharStyle:> goes back to the default character style.
        if (value.empty())
            return kind == StyleKind::kParagraph ? fStyles.defaultParagraph : fStyles.defaultCharacter;
        std::vector<std::u16string> names(1);
        for (std::size_t i = 0; i < value.size(); ++i) {
            // ReadValue has already removed one level of '\', so a ':' inside a name is written
            // "\\:" in the file. There "A\\:B" arrives as "A\:B" and gives the one name "A:B",
            // while "A:B" gives the group "A" and the style "B".
            if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u':') {
                names.back().push_back(u':');
                // A ':' splits only after a name that has characters. In "A::B" the second ':'
                // belongs to the next name, giving "A" and ":B".
                ++i;
            } else if (value[i] == u':' && !names.back().empty()) {
                names.emplace_back();
            } else {
                names.back().push_back(value[i]);
            }
        }
        // The list holds the groups and the style's own name, hence the one extra.
        if (names.size() > std::size_t{kMaxStyleGroupDepth} + 1)
            throw Malformed{fTagAt, "a style path of more than 256 groups, more than an export writes"};
        const UID style = FindOrMakeStyle(fDb, kind, names);
        if (style == kInvalidUID)
            throw Malformed{fTagAt, "a style name the document cannot hold"};
        return style;
    }

    // Cuts the name out of the input again, with its '<', so a bad <RowEnd:> is reported as
    // "<RowEnd>". ReadTag has already found a ':' or '>' behind the name, so the search succeeds.
    Malformed OutOfOrder() const {
        const std::size_t end = fIn.find_first_of(u":>", fTagAt);
        const std::u16string_view name = fIn.substr(fTagAt, end - fTagAt);
        return {fTagAt, "table tag " + UTF8FromUTF16(name) + "> out of its order"};
    }

    // fTable, fInRow and fCell nest: a row needs an open table, and a cell needs an open row. Each
    // tag checks the levels it depends on before it changes them.
    void HandleStructureTag(TagKind kind, const std::u16string& value) {
        switch (kind) {
        case TagKind::kParagraphStyle:
            SetParagraphStyle(StyleOfName(StyleKind::kParagraph, value));
            NoteCharacterState();
            break;
        case TagKind::kCharacterStyle:
            // Only the style changes. Character overrides stay in force until an empty attribute
            // tag or a paragraph style tag removes them.
            fCharacterStyle = StyleOfName(StyleKind::kCharacter, value);
            NoteCharacterState();
            break;
        case TagKind::kTableStart:
            if (fTable)
                throw Malformed{fTagAt, "a table inside a table"};
            // The size of the main text is the table's place; text cannot be added there until the
            // table closes.
            fTables.push_back({static_cast<int32>(fMain.text.size()), fTagAt, {}});
            // Points into the vector. It stays valid because another table can be added only after
            // <TableEnd:> has set it back to null.
            fTable = &fTables.back();
            fInRow = false;
            break;
        case TagKind::kRowStart:
            if (!fTable || fInRow)
                throw OutOfOrder();
            fTable->rows.emplace_back();
            fInRow = true;
            break;
        case TagKind::kCellStart:
            if (!fTable || !fInRow || fCell)
                throw OutOfOrder();
            fTable->rows.back().emplace_back();
            // Points into the row's vector. The next cell or row is refused until <CellEnd:>, so
            // the vectors do not grow while it is in use.
            fCell = &fTable->rows.back().back();
            // The styles and overrides in force go on into the cell, and this gives it its run at
            // index 0.
            NoteCharacterState();
            break;
        case TagKind::kCellEnd:
            if (!fCell)
                throw OutOfOrder();
            // Gives the cell its last paragraph, so an empty cell has one too.
            EndParagraph(*fCell, false);
            fCell = nullptr;
            break;
        case TagKind::kRowEnd:
            if (!fTable || !fInRow || fCell)
                throw OutOfOrder();
            fInRow = false;
            break;
        case TagKind::kTableEnd:
            if (!fTable || fInRow || fTable->rows.empty())
                throw OutOfOrder();
            fTable = nullptr;
            // Changes made inside cells were noted for those cells alone. The main text needs a
            // run with the present state for what follows the table.
            NoteCharacterState();
            break;
        case TagKind::kSkipped:
            // Takes in blank lines as well. Outside the head, a line end behind a skipped tag is
            // text and ends a paragraph.
            while (fAtHead && fPos < fIn.size() && (fIn[fPos] == u'\r' || fIn[fPos] == u'\n'))
                ++fPos;
            break;
        }
    }

    // An empty value removes the override; a value the attribute does not take stops the reading,
    // with the form it takes.
    void HandleAttribute(std::u16string_view name, ClassID cls, const std::u16string& value) {
        InterfacePtr<IAttrImportExport> tags(
            static_cast<IAttrImportExport*>(CreateObject(cls, PMIID{IAttrImportExport::kDefaultIID})));
        InterfacePtr<IAttrReport> report(tags.get(), UseDefaultIID());
        // A class without both interfaces cannot be read or sorted into a list, so its tag is
        // passed over without an error.
        if (!tags || !report)
            return;
        AttributeBossList& overrides =
            report->IsParagraphAttribute() ? fParagraphOverrides : fCharacterOverrides;
        if (value.empty()) {
            overrides.ClearOverride(cls);
        } else if (tags->ReadValueText(PMString(value.data(), static_cast<int32>(value.size())), fDb) ==
                   IAttrImportExport::kValueTaken) {
            // ReadValueText has put the value into this attribute object, which is what the
            // override list is given.
            overrides.ApplyAttribute(tags.get());
        } else {
            const std::string form = ValueFormOf(*tags.get());
            throw Malformed{fTagAt, "<" + UTF8FromUTF16(name) + "> does not take \"" + UTF8FromUTF16(value) +
                                        "\"" + (form.empty() ? std::string() : "; it takes " + form)};
        }
        // Paragraph overrides need no run of their own, because EndParagraph reads them when the
        // paragraph closes.
        if (!report->IsParagraphAttribute())
            NoteCharacterState();
    }

    // `at` is where the thread starts in the story, and the runs count from there. For "ab\rc"
    // with paragraphs at 0 and 3, the ranges are 0 to 3 and 3 to 5, where the fifth character is
    // the thread's closing paragraph end.
    void ApplyRuns(ITextModel* model, int32 at, const Content& content) {
        const auto length = static_cast<int32>(content.text.size());
        auto apply = [&](ClassID strandClass, const std::vector<Run>& runs) {
            InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
                model->QueryStrand(strandClass, PMIID{IAttributeStrand::kDefaultIID})));
            for (std::size_t i = 0; strand && i < runs.size(); ++i) {
                // The last run holds the thread's closing paragraph end too.
                const int32 end = i + 1 < runs.size() ? runs[i + 1].start : length + 1;
                if (end <= runs[i].start)
                    continue;
                strand->ApplyStyle(at + runs[i].start, end - runs[i].start, runs[i].style);
                strand->ApplyOverrides(at + runs[i].start, end - runs[i].start, runs[i].overrides);
            }
        };
        apply(kParaAttrStrandBoss, content.paragraphs);
        apply(kCharAttrStrandBoss, content.characters);
    }

    IDataBase* fDb;
    // A view of the caller's text. The positions in Malformed are indexes into it.
    std::u16string_view fIn;
    std::size_t fPos = 0;
    std::size_t fTagAt = 0;  // the '<' of the tag being read
    bool fTypographic;
    bool fAtHead = true;  // nothing but head definitions read yet
    std::map<std::u16string, ClassID, std::less<>> fClasses;
    TaggedTextStyles fStyles;
    // The state in force at fPos. Paragraphs take their part when they end, characters through
    // NoteCharacterState.
    UID fParagraphStyle = kInvalidUID;
    AttributeBossList fParagraphOverrides;
    UID fCharacterStyle = kInvalidUID;
    AttributeBossList fCharacterOverrides;
    Content fMain;
    std::vector<Table> fTables;
    // Null outside a table; otherwise the last entry of fTables.
    Table* fTable = nullptr;
    bool fInRow = false;
    // Null outside a cell; otherwise the last cell of the last row.
    Content* fCell = nullptr;
};

// "line L, column C: REASON, at "TEXT"": the place in the file, the reason, and the text from
// there to the end of its line (at most 24 characters of it).
std::string WhereAndWhy(const TaggedBody& body, const Malformed& malformed) {
    std::size_t line = body.line;
    std::size_t column = body.column;
    const std::u16string& text = body.text;
    for (std::size_t i = 0; i < malformed.at && i < text.size(); ++i) {
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')
            continue;
        if (text[i] == u'\r' || text[i] == u'\n') {
            ++line;
            column = 1;
        } else if (!IsLowSurrogate(text[i])) {
            ++column;
        }
    }
    constexpr std::size_t kShown = 24;
    const std::size_t from = std::min(malformed.at, text.size());
    // find_first_of gives npos on the last line, which the minimum turns into the end of the text.
    const std::size_t lineEnd = std::min(text.find_first_of(u"\r\n", from), text.size());
    std::u16string shown = text.substr(from, std::min(lineEnd - from, kShown));
    if (lineEnd - from > kShown)
        shown += u"\u2026";
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + malformed.reason +
           (shown.empty() ? std::string(", at the end of the line")
                          : ", at \"" + UTF8FromUTF16(shown) + "\"");
}

// A session without the setting gets straight quotes, although the setting itself starts as
// typographic.
int16 SessionQuoteSetting() {
    InterfacePtr<ITaggedTextImportPrefs> prefs(GetExecutionContextSession(), UseDefaultIID());
    return prefs ? prefs->GetQuoteSetting() : ITaggedTextImportPrefs::kStraightQuotes;
}

class TaggedTextImportProvider final : public FileImportProvider<kTextFileType> {
public:
    using FileImportProvider::FileImportProvider;
    // Decodes the whole stream but reads no tags, so high confidence does not mean that ImportThis
    // will succeed. A null stream leaves the bytes empty, and they have no header.
    int32 CanImportThisStream(IPMStream* stream) const override {
        std::vector<uint8> bytes;
        if (stream)
            ReadStreamToEnd(stream, bytes);
        return DecodeTaggedText(bytes) ? kHighConfidence : kNoConfidence;
    }
    ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32, UIDRef* story, const UIDRef& target, int32,
                         int32) override {
        // The provider makes a story of its own, so a call that names an existing target is
        // refused.
        if (!db || !stream || !story || target.GetUID() != kInvalidUID)
            return FailImport(kFailure);
        std::vector<uint8> bytes;
        ReadStreamToEnd(stream, bytes);
        std::string reason;
        const std::optional<TaggedBody> body = DecodeTaggedText(bytes, &reason);
        if (!body)
            return FailImport(kMalformedTaggedText, "line 1, column 1: " + reason);
        // The reader keeps a view of body->text, and WhereAndWhy needs the same text after a
        // failure, so body has to live until the end.
        TaggedTextReader reader(db, body->text,
                                SessionQuoteSetting() == ITaggedTextImportPrefs::kTypographicQuotes);
        try {
            // Build comes after this try block, so malformed text leaves no new story behind and
            // *story is not written.
            reader.Read();
        } catch (const Malformed& malformed) {
            return FailImport(kMalformedTaggedText, WhereAndWhy(*body, malformed));
        }
        *story = UIDRef(db, reader.Build());
        return kSuccess;
    }
};

// Serves in two places: on the session it holds the setting in force, and on the command it holds
// the value to be set. It stores what it is given; the range check is in the command's Do.
class TaggedTextImportPrefs final : public CPMUnknown<ITaggedTextImportPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    void SetQuoteSetting(int16 value) override { fQuotes = value; }
    int16 GetQuoteSetting() const override { return fQuotes; }
    void CopyTo(ITaggedTextImportPrefs* data) const override {
        if (data)
            data->SetQuoteSetting(fQuotes);
    }

private:
    int16 fQuotes = kTypographicQuotes;
};

// The caller puts the wanted value into the command's own ITaggedTextImportPrefs before the
// command runs.
class SetTaggedTextImportPrefsCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ITaggedTextImportPrefs> data(this, UseDefaultIID());
        InterfacePtr<ITaggedTextImportPrefs> prefs(GetExecutionContextSession(), UseDefaultIID());
        const int16 value = data->GetQuoteSetting();
        // A value other than the two known ones leaves the session's setting as it was and sets
        // the global error code.
        if (!prefs || (value != ITaggedTextImportPrefs::kStraightQuotes &&
                       value != ITaggedTextImportPrefs::kTypographicQuotes)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        data->CopyTo(prefs.get());
    }
    std::string Describe() const override {
        return "quotes=" +
               std::to_string(InterfacePtr<ITaggedTextImportPrefs>(this, UseDefaultIID())->GetQuoteSetting());
    }
};

}  // namespace

// Without a database, a document or a style list, the UIDs that depend on it become kInvalidUID.
TaggedTextStyles::TaggedTextStyles(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef();
    InterfacePtr<IStyleGroupManager> paragraphs(workspace, StyleListIID(StyleKind::kParagraph));
    InterfacePtr<IStyleGroupManager> characters(workspace, StyleListIID(StyleKind::kCharacter));
    defaultParagraph = paragraphs ? paragraphs->GetDefaultStyleUID() : kInvalidUID;
    defaultCharacter = characters ? characters->GetDefaultStyleUID() : kInvalidUID;
    characterRoot = characters ? characters->GetRootGroupUID() : kInvalidUID;
}

UID TaggedTextStyles::CharacterStyleGoingWith(IDataBase* db, UID paragraphStyle) const {
    InterfacePtr<IStyleTreeNode> node(db, paragraphStyle, UseDefaultIID());
    InterfacePtr<IStyleTreeNode> characters(db, characterRoot, UseDefaultIID());
    // A paragraph style named "Normal" brings the character style "Normal" with it when one is
    // found from the root group. Otherwise the default character style goes with it.
    if (node && characters && node->GetName().View() == u"Normal") {
        if (const UID normal = characters->FindChildByName(PMString("Normal")); normal != kInvalidUID)
            return normal;
    }
    return defaultCharacter;
}

void RegisterTaggedTextImportClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTaggedTextImportProviderImpl, &MakeImplementation<TaggedTextImportProvider>},
        {kTaggedTextImportPrefsImpl, &MakeImplementation<TaggedTextImportPrefs>},
        {kSetTaggedTextImportPrefsCmdImpl, &MakeImplementation<SetTaggedTextImportPrefsCmd>},
    };
    static const ClassDescription kClasses[] = {
        {kTaggedTextImportProviderBoss,
         ClassID{},
         {{PMIID{IImportProvider::kDefaultIID}, kTaggedTextImportProviderImpl}}},
        {kSetTaggedTextImportPrefsCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kSetTaggedTextImportPrefsCmdImpl},
          {PMIID{ITaggedTextImportPrefs::kDefaultIID}, kTaggedTextImportPrefsImpl}}},
    };
    // Puts the setting on the session, where SessionQuoteSetting and the command look for it. It
    // is the same implementation that the command carries as its data.
    static const AddIn kAddIns[] = {
        {kSessionBoss, {{PMIID{ITaggedTextImportPrefs::kDefaultIID}, kTaggedTextImportPrefsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
