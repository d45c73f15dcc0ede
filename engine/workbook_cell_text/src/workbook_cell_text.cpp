#include "workbook_cell_text/workbook_cell_text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "docmodel/fonts.h"
#include "foundation/host_strings.h"
#include "foundation/u16_string.h"
#include "host/fonts.h"
#include "workbook_colours.h"

namespace {

// The name a run's font goes by: its own, else the cell font's, else none.
std::string_view RunFontName(const ZqWorkbookFont& font, const ZqWorkbookFont& cellFont) {
    if (font.name)
        return *font.name;
    if (cellFont.name)
        return *cellFont.name;
    return {};
}

const ZqWorkbookFont& RunFont(const ZqTextRun& run, const ZqWorkbookFont& cellFont) {
    return run.font ? *run.font : cellFont;
}

// A font name inside the quoted parameter of an XPress Tags font tag. The reader ends the
// parameter at a straight or curly quotation mark and takes the character after a backslash as
// it is, so those marks and the backslash itself go out behind a backslash. Control characters
// cannot be said there (the reader drops them, and a line end breaks the tag): they are left out.
void AppendXPressTagsName(std::string& out, std::string_view name) {
    constexpr std::string_view kCurlyQuotes[] = {"\xE2\x80\x9C", "\xE2\x80\x9D"};  // U+201C, U+201D
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        const bool curly = std::ranges::any_of(
            kCurlyQuotes, [&](std::string_view quote) { return name.substr(i).starts_with(quote); });
        if (c == '"' || c == '\\' || curly)
            out += '\\';
        out += c;
    }
}

// A name as the value of a host tagged-text tag: the readers end the value at '>', count a '<'
// as the start of a nested tag, and take the character after a backslash as it is.
void AppendTaggedTextName(std::string& out, std::string_view name) {
    for (const char c : name) {
        if (c == '<' || c == '>' || c == '\\')
            out += '\\';
        out += c;
    }
}

std::string FormatHostNumber(double value, int32 precision) {
    PMString text;
    text.AsNumber(value, precision, kTrue, kTrue);
    return text.GetUTF8String();
}

// The style name of a run's face for "<ct:": the document's name for the styled face of a font
// the host knows, the face's own name, or a name made from the flags.
std::string StyleNameFor(const IPMFont* face, int32 flags, ZqDocument* document) {
    U16String style;
    if (face && (flags & (kFontStyleBold | kFontStyleItalic)) != 0) {
        if (document) {
            const FontSpec spec(document, face, true);
            document->ComposeFontStyleName(style, spec, flags);
        }
    } else if (face) {
        GetFontStyleName(face, style);
    } else {
        GetStyleNameForFlags(style, flags);
    }
    std::string out;
    AppendUTF16AsUTF8(out, style.data(), static_cast<int32>(style.size()));
    return out;
}

// Appends a cell's value as a spreadsheet shows it; nothing for an empty cell.
void AppendShownValue(std::string& out, const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                      const ZqWorkbookCell& cell) {
    const ZqNumberFormat& format = workbook.Styles().NumberFormatOf(cell.style);
    switch (cell.type) {
    case ZqCellType::kEmpty:
        return;
    case ZqCellType::kBoolean:
        out += cell.number != 0 ? "TRUE" : "FALSE";
        return;
    case ZqCellType::kNumber:
    case ZqCellType::kDate:
        format.FormatNumber(cell.number, workbook.DateBase(), out);
        return;
    default:
        format.FormatText(reader.TextOf(cell).text, out);
        return;
    }
}

std::string TaggedWithFont(const ZqWorkbook& workbook, const ZqWorkbookFont& cellFont,
                           const ZqRichTextView& text, CellTextMode mode, ZqDocument* document) {
    if (mode == kCellTextXPressTags)
        return RichTextToXPressTags(cellFont, text);
    return RichTextToTaggedText(cellFont, text, workbook.Theme(), document);
}

std::string Tagged(const ZqWorkbook& workbook, const ZqWorkbookCell& cell, const ZqRichTextView& text,
                   CellTextMode mode, ZqDocument* document) {
    const ZqWorkbookFont& cellFont = GetCellFont(workbook, cell);
    const ZqWorkbookFont* normal = workbook.Styles().NormalFont();
    const bool takeName = !cellFont.name && normal && normal->name;
    const bool takeSize = !cellFont.size && normal && normal->size;
    if (!takeName && !takeSize)
        return TaggedWithFont(workbook, cellFont, text, mode, document);
    // A cell font that names no face or no size (a bold font as some writers make it) shows in
    // the Normal style's face and size: host tagged text keeps bold and italic only with a face
    // named, and a size left out would read as none at all.
    ZqWorkbookFont completed = cellFont;
    if (takeName)
        completed.name = normal->name;
    if (takeSize)
        completed.size = normal->size;
    return TaggedWithFont(workbook, completed, text, mode, document);
}

// A zero code unit would make the text reader take the whole data for UTF-16: they are dropped
// from the text past `start`.
void DropZeroBytes(std::string& text, std::size_t start = 0) {
    if (text.find('\0', start) != std::string::npos)
        text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '\0'),
                   text.end());
}

// Appends the cell's value as a spreadsheet shows it, trimmed and without zero bytes, in place
// after what `out` holds; nothing for an empty cell or one whose value fails to format.
void AppendPlainText(std::string& out, const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                     const ZqWorkbookCell& cell) {
    const std::size_t start = out.size();
    try {
        AppendShownValue(out, workbook, reader, cell);
    } catch (...) {
        out.resize(start);
        return;
    }
    TrimAsciiWhiteSpace(out, start);
    DropZeroBytes(out, start);
}

// The cell as tagged text; the plain text when the tagging fails.
std::string TaggedCellText(const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                           const ZqWorkbookCell& cell, CellTextMode mode, ZqDocument* document) {
    std::string plain;
    try {
        const bool isString =
            cell.type == ZqCellType::kInlineString || cell.type == ZqCellType::kSharedString;
        if (isString) {
            const ZqRichTextView text = reader.TextOf(cell);
            if (text.text.empty())
                return plain;
            plain = text.text;
            std::string tagged = Tagged(workbook, cell, text, mode, document);
            DropZeroBytes(tagged);
            return tagged;
        }
        AppendPlainText(plain, workbook, reader, cell);
        if (plain.empty())
            return plain;
        const ZqTextRun run{0, static_cast<uint32>(plain.size()), nullptr};
        std::string tagged = Tagged(workbook, cell, ZqRichTextView{plain, {&run, 1}}, mode, document);
        DropZeroBytes(tagged);
        return tagged;
    } catch (...) {
        DropZeroBytes(plain);
        return plain;
    }
}

}  // namespace

void TrimAsciiWhiteSpace(std::string& text, std::size_t start) {
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t end = text.size();
    while (end > start && isSpace(text[end - 1]))
        --end;
    std::size_t begin = start;
    while (begin < end && isSpace(text[begin]))
        ++begin;
    // In place: most texts have nothing to trim, and a copy would cost an allocation for each.
    text.resize(end);
    if (begin > start)
        text.erase(start, begin - start);
}

const ZqWorkbookFont& GetCellFont(const ZqWorkbook& workbook, const ZqWorkbookCell& cell) {
    static const ZqWorkbookFont kNoFont;
    if (cell.style != kZqNoCellStyle) {
        if (const ZqWorkbookFont* font = workbook.Styles().FontOf(cell.style))
            return *font;
    }
    if (const ZqWorkbookFont* normal = workbook.Styles().NormalFont())
        return *normal;
    return kNoFont;
}

int32 GetFontStyleFlags(const ZqWorkbookFont& font) {
    int32 flags = 0;
    if (font.bold)
        flags |= kFontStyleBold;
    if (font.italic)
        flags |= kFontStyleItalic;
    if (font.underline != ZqUnderline::kNone)
        flags |= kFontStyleUnderline;
    if (font.strikeThrough)
        flags |= kFontStyleStrikeThrough;
    if (font.subscript)
        flags |= kFontStyleSubscript;
    if (font.superscript)
        flags |= kFontStyleSuperscript;
    return flags;
}

std::string RichTextToXPressTags(const ZqWorkbookFont& cellFont, const ZqRichTextView& text) {
    std::string out;
    std::string lastName;
    int32 lastFlags = 0;
    int64 lastSize = -1;
    const int64 fallbackSize = cellFont.size ? static_cast<int64>(std::trunc(*cellFont.size)) : 0;
    for (const ZqTextRun& run : text.runs) {
        const ZqWorkbookFont& font = RunFont(run, cellFont);
        const std::string_view name = RunFontName(font, cellFont);
        if (!name.empty() && name != lastName) {
            out += "<f\"";
            AppendXPressTagsName(out, name);
            out += "\">";
            lastName = name;
        }
        const int32 flags = GetFontStyleFlags(font);
        if (flags != lastFlags) {
            out += "<P";
            if (flags & kFontStyleBold)
                out += 'B';
            if (flags & kFontStyleItalic)
                out += 'I';
            if (flags & kFontStyleUnderline)
                out += 'U';
            if (flags & kFontStyleStrikeThrough)
                out += '/';
            if (flags & kFontStyleSubscript)
                out += '-';
            else if (flags & kFontStyleSuperscript)
                out += '+';
            out += '>';
            lastFlags = flags;
        }
        const int64 size = font.size ? static_cast<int64>(std::trunc(*font.size)) : fallbackSize;
        if (size != lastSize) {
            out += "<z" + std::to_string(size) + ">";
            lastSize = size;
        }
        out += text.RunText(run);
    }
    return out;
}

std::string RichTextToTaggedText(const ZqWorkbookFont& cellFont, const ZqRichTextView& text,
                                 const ZqWorkbookTheme* theme, ZqDocument* document) {
    constexpr int32 kBoldItalic = kFontStyleBold | kFontStyleItalic;
    constexpr double kTintEpsilon = 1e-8;
    std::string out;
    std::string lastName;
    int32 lastFlags = 0;
    double lastSize = -1.0;
    double lastTint = 1.0;
    std::optional<ZqWorkbookColor> lastColour;
    for (const ZqTextRun& run : text.runs) {
        const ZqWorkbookFont& font = RunFont(run, cellFont);
        const std::string_view name = RunFontName(font, cellFont);
        if (!name.empty()) {
            const int32 flags = GetFontStyleFlags(font);
            if (name != lastName || (flags & kBoldItalic) != (lastFlags & kBoldItalic)) {
                const U16String u16Name = U16FromUTF8(name.data(), static_cast<int32>(name.size()));
                IPMFont* face = FindFontByName(u16Name.data(), static_cast<int32>(u16Name.size()), document);
                if (name != lastName) {
                    out += "<cf:";
                    if (face) {
                        U16String family;
                        GetFontFamilyName(face, family);
                        std::string familyName;
                        AppendUTF16AsUTF8(familyName, family.data(), static_cast<int32>(family.size()));
                        AppendTaggedTextName(out, familyName);
                    } else {
                        AppendTaggedTextName(out, name);
                    }
                    out += '>';
                }
                const std::string style = StyleNameFor(face, flags, document);
                if (face)
                    face->Release();
                if (!style.empty()) {
                    out += "<ct:";
                    AppendTaggedTextName(out, style);
                    out += '>';
                }
            }
            const int32 changed = flags ^ lastFlags;
            if ((changed & ~kBoldItalic) != 0) {
                if (changed & kFontStyleUnderline)
                    out += (flags & kFontStyleUnderline) ? "<cu:1>" : "<cu:0>";
                if (changed & kFontStyleStrikeThrough)
                    out += (flags & kFontStyleStrikeThrough) ? "<cstrike:1>" : "<cstrike:0>";
                if (changed & (kFontStyleSubscript | kFontStyleSuperscript)) {
                    out += "<cp:";
                    out += (flags & kFontStyleSubscript)     ? "Subscript"
                           : (flags & kFontStyleSuperscript) ? "Superscript"
                                                             : "Normal";
                    out += '>';
                }
            }
            lastName = name;
            lastFlags = flags;
        }
        if (font.size) {
            if (*font.size != lastSize) {
                out += "<cs:" + FormatHostNumber(*font.size, 1) + ">";
                lastSize = *font.size;
            }
        } else if (lastSize >= 0) {
            out += "<cs:>";
            lastSize = -1;
        }
        ZqWorkbookColor colour;
        if (font.color) {
            colour = *font.color;
        } else {
            colour.kind = ZqWorkbookColor::kRGB;
            colour.rgb = {0, 0, 0, 255};
        }
        if (!lastColour || colour != *lastColour) {
            const float tint = colour.tint ? static_cast<float>(*colour.tint) : 0.0f;
            const WorkbookTaggedColour tagged =
                ComposeWorkbookColour(WorkbookBaseColour(colour, theme), tint);
            // The value may be the name of one of the document's swatches.
            std::string value;
            const double shownTint = AppendWorkbookColourValue(value, tagged, document);
            out += "<cc:";
            AppendTaggedTextName(out, value);
            out += '>';
            if (std::abs(shownTint - lastTint) >= kTintEpsilon) {
                if (std::abs(shownTint - 1) < kTintEpsilon)
                    out += "<cct:>";
                else
                    out += "<cct:" + FormatHostNumber(shownTint * 100, 1) + ">";
                lastTint = shownTint;
            }
            lastColour = colour;
        }
        out += text.RunText(run);
    }
    return out;
}

void AppendWorkbookCellText(std::string& out, const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                            const ZqWorkbookCell& cell, CellTextMode mode, ZqDocument* document) {
    if (mode == kCellTextPlain)
        AppendPlainText(out, workbook, reader, cell);
    else
        out += TaggedCellText(workbook, reader, cell, mode, document);
}

std::string WorkbookCellToText(const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                               const ZqWorkbookCell& cell, CellTextMode mode, ZqDocument* document) {
    std::string text;
    AppendWorkbookCellText(text, workbook, reader, cell, mode, document);
    return text;
}
