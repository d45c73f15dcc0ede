// The parse-tree dump: every node on a line of its own, indented by its depth, written into a
// buffer of the host's allocator that doubles as it fills.

#include "language/parse_tree_dump.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "docmodel/attribute_set.h"
#include "docmodel/catalogue_lookup.h"
#include "host/attributes.h"
#include "host/database.h"
#include "host/fonts.h"
#include "host/memory.h"
#include "host/pasteboard.h"
#include "host/swatches.h"
#include "host/unicode_translator.h"
#include "host/utils_boss.h"
#include "language/name_table.h"
#include "language/parse_context.h"
#include "language/token_code.h"

namespace {

// Turns a parse tree into indented text, handed back as a string or put on the clipboard. A
// DumpWriter walks the tree recursively from the root, and the pieces of text go through one
// append routine that owns the buffer's growth and tracks the length of the current line. Nodes
// begin with their own line feed, so nothing has to close a line before the next one starts.
// Nested prototypes of text frames are printed in place, two levels below their frame. Styles,
// swatches and fonts are looked up by UID in the database passed in; without one the dump still
// works, with less detail.
constexpr std::size_t kInitialCapacity = 8192;
// Beyond this many bytes on a line, a list goes on on a continuation line.
constexpr std::size_t kLongLine = 99999;
// Indentation already reaches its cap at level 32 (32 * 4 = 128), so levels 32 to 127 line up in
// one column.
constexpr int32 kDeepestIndentedLevel = 127;
constexpr std::size_t kMostIndent = 128;
constexpr std::size_t kContinuationIndent = 6;

// Sixteen bytes are enough for any value: "0x", at most eight digits and the terminator make
// eleven.
std::string Hex(uint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Names and texts: printable ASCII as it is, tab, return and line feed as escapes, other
// control characters and everything from 127 up by their code.
std::string Escape(const UTF16TextChar* units, int64 count) {
    std::string text;
    for (int64 i = 0; i < count; ++i) {
        // Backslashes and quotes fall in this range and pass through unchanged, so a quote inside
        // a text looks the same as the quotes the dump puts around it.
        const UTF16TextChar unit = units[i];
        if (unit >= 32 && unit <= 126)
            text += static_cast<char>(unit);
        else if (unit == u'\t')
            text += "\\t";
        else if (unit == 13)
            text += "\\n";
        else if (unit == 10)
            text += "\\r";
        else {
            // The longest form is eight characters and a terminator. A unit of 7 gives "\0x07",
            // 127 gives "<0x007f>". Units are taken one at a time, so a surrogate pair comes out
            // as two codes.
            char code[16];
            if (unit < 32)
                std::snprintf(code, sizeof code, "\\0x%02x", unit);
            else
                std::snprintf(code, sizeof code, "<0x%04x>", unit);
            text += code;
        }
    }
    return text;
}

// A style's or font's name in the platform's 8-bit encoding.
std::string PlatformText(const PMString& name) {
    // The buffer gets one byte for each UTF-16 unit and the same count is passed as the limit of
    // the conversion.
    const int32 count = name.NumUTF16TextChars();
    std::string bytes(static_cast<std::size_t>(count), '\0');
    const int32 written =
        CTUnicodeTranslator::Instance()->TextCharToChar(name.GetUTF16Buffer(), count, bytes.data(), count);
    // Trims to the bytes really written. A negative result becomes an empty string; cast directly
    // to size_t it would ask for an enormous one.
    bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    return bytes;
}

// Owns the output buffer for one dump. Text accumulates across calls, so a second tree written to
// the same object would follow the first.
class DumpWriter {
public:
    // When the allocation fails the buffer stays null and the capacity 0. Every append then
    // returns at once, which also keeps the doubling loop from running on a capacity of 0, where
    // it would never end.
    DumpWriter(IDataBase* db, bool terse) : fDataBase(db), fTerse(terse) {
        fBuffer = static_cast<char*>(K2Memory::RTLCompatibleMallocDelegate(kInitialCapacity));
        if (fBuffer)
            fCapacity = kInitialCapacity;
    }
    // The destructor frees a raw pointer, so a copied writer would free the same buffer twice.
    DumpWriter(const DumpWriter&) = delete;
    DumpWriter& operator=(const DumpWriter&) = delete;
    ~DumpWriter() { K2Memory::RTLCompatibleFreeDelegate(fBuffer); }

    bool HasBuffer() const { return fBuffer != nullptr; }
    // A view into the live buffer with no terminator: it is invalid once another append
    // reallocates the buffer or the writer is destroyed.
    std::string_view Text() const { return {fBuffer, fSize}; }

    // The title has no line feed because the first node brings its own; the last Put ends the
    // final line. A null root gives just the title line.
    void Tree(const ParseNode* root) {
        Put("Ovrel parse tree dump");
        Node(root, 0);
        Put("\n");
    }

private:
    // Appends the piece, doubling the buffer until it fits; a piece that cannot be made room
    // for is dropped.
    void Put(std::string_view piece) {
        // A null buffer makes the whole walk harmless: nodes are still visited, but nothing is
        // stored.
        if (!fBuffer || piece.empty())
            return;
        if (fSize + piece.size() > fCapacity) {
            std::size_t capacity = fCapacity;
            // With 8000 bytes used and a piece of 10000, the capacity goes 8192, 16384, 32768
            // before the 18000 bytes fit.
            while (fSize + piece.size() > capacity)
                capacity *= 2;
            // The result goes to a local first: on failure the old buffer is still owned and
            // intact, so the text so far survives and later, shorter pieces may still fit.
            auto* grown = static_cast<char*>(K2Memory::RTLCompatibleReallocDelegate(fBuffer, capacity));
            if (!grown)
                return;
            fBuffer = grown;
            fCapacity = capacity;
        }
        std::copy(piece.begin(), piece.end(), fBuffer + fSize);
        fSize += piece.size();
        // Only what follows the last line feed counts towards the current line. A line feed with
        // twelve spaces is 13 bytes with the feed at 0, so the length becomes 13 - 0 - 1 = 12; a
        // piece without one adds its full size.
        const std::size_t lineEnd = piece.rfind('\n');
        fLineLength =
            lineEnd == std::string_view::npos ? fLineLength + piece.size() : piece.size() - lineEnd - 1;
    }

    // A line feed and the indentation of the level: four spaces a level up to 128, none at
    // level 0 or beyond the deepest indented level; a continuation line six spaces more.
    void NewLine(int32 level, bool continuation = false) {
        // Level 3 gives 12 spaces, or 18 on a continuation line; level 40 would give 160 and is
        // held at 128.
        std::size_t indent = level >= 1 && level <= kDeepestIndentedLevel
                                 ? std::min(static_cast<std::size_t>(level) * 4, kMostIndent)
                                 : 0;
        if (continuation)
            indent += kContinuationIndent;
        Put("\n" + std::string(indent, ' '));
    }

    // ", " between the entries of a list, then a continuation line when the line is long.
    void Separator(int32 level) {
        // The comma is written before the length is tested, so it stays at the end of the full
        // line and the continuation starts with the entry.
        Put(", ");
        if (fLineLength > kLongLine)
            NewLine(level, true);
    }

    // Prints one node and its children but not its siblings: whoever holds a list must follow the
    // next links. Null is accepted and prints nothing, which lets the cases pass optional children
    // without testing them.
    void Node(const ParseNode* node, int32 level) {
        if (!node)
            return;
        switch (node->kind) {
        case kNodeToken:
            Token(node, level);
            break;
        case kNodeStmtList:
            NewLine(level);
            Put("stmtlist");
            for (const ParseNode* statement = node->First(); statement; statement = statement->next)
                Node(statement, level + 1);
            break;
        case kNodeSetPara:
        case kNodeSetChar:
            AttributeChange(static_cast<const AttributeChangeNode*>(node), level);
            break;
        case kNodePutChars:
            NewLine(level);
            // The size counts UTF-16 units before escaping, so it can be smaller than the text
            // shown: a tab counts as one but prints as two characters.
            Put("putchars size: " + std::to_string(node->textLength) + ", chars: \"");
            Put(Escape(node->text, node->textLength));
            Put("\"");
            break;
        case kNodePutExprChars:
            Line(level, "putexprchars");
            Node(node->Value(), level + 1);
            break;
        case kNodePutBox:
            Line(level, "putbox");
            for (const ParseNode* child = node->First(); child; child = child->next)
                Node(child, level + 1);
            break;
        case kNodePutPicture:
            Line(level, "putpicture");
            break;
        case kNodePutText:
            PutText(static_cast<const BoxNode*>(node), level);
            break;
        case kNodeAsk:
            NewLine(level);
            Put("ask");
            if (node->OnceWord())
                Put(" once");
            if (node->DefaultAnswer())
                Put(" with");
            // The prompt comes first and the answer second, both one level down; " with" on the
            // ask line is what tells the reader to expect the second.
            Node(node->Prompt(), level + 1);
            Node(node->DefaultAnswer(), level + 1);
            break;
        case kNodeIf:
            Line(level, "if");
            Node(node->Condition(), level + 1);
            Node(node->ThenList(), level + 1);
            Node(node->ElseList(), level + 1);
            break;
        case kNodeRepeat:
            Repeat(node, level);
            break;
        case kNodeNext:
            Line(level, "next");
            break;
        case kNodeExit:
            Line(level, node->flags & kNodeRepeatWord ? "exit repeat" : "exit");
            break;
        case kNodePut:
            NewLine(level);
            Put("put");
            if (node->flags & kNodePutStyleWord)
                Put(" styled");
            if (node->flags & kNodePutHidden)
                Put(" hidden");
            if (node->flags & kNodePutMarked)
                Put(" marked");
            if (node->flags & kNodePutInto)
                Put(" into");
            Node(node->Value(), level + 1);
            // One position on the node's output serves two uses: with the into flag it shows the
            // target variable, otherwise the mark kind.
            Node(node->flags & kNodePutInto ? node->IntoVariable() : node->MarkKind(), level + 1);
            break;
        case kNodeSet:
            Line(level, "set ");
            Property(node->SetProperty(), level + 1);
            Node(node->SetValue(), level + 1);
            break;
        case kNodeFields:
            NewLine(level);
            Put("fields ");
            for (const ParseNode* name = node->First(); name; name = name->next) {
                if (name != node->First())
                    Separator(level);
                Put(Name(name->symbol));
                // The walk ends at the recorded last name, so a next link leading on from that
                // node is not followed.
                if (name == node->Last())
                    break;
            }
            break;
        case kNodeRead:
            Line(level, "read");
            break;
        case kNodeOpen:
            Line(level, "open");
            Node(node->FileName(), level + 1);
            break;
        case kNodeExpression:
            Expression(node, level);
            break;
        // Other kinds leave no line at all, and their children are not visited.
        default:
            break;
        }
    }

    void Line(int32 level, std::string_view text) {
        NewLine(level);
        Put(text);
    }

    // The length comes from the symbol, not from a terminator. A missing symbol gives an empty
    // name.
    static std::string Name(const Symbol* symbol) {
        return symbol ? Escape(symbol->Name(), symbol->nameLength) : std::string();
    }

    // The quotes distinguish a string from a number: 12 is a number, "12" a text of two digits.
    static std::string Literal(const ParseNode* literal) {
        const std::string text = Escape(literal->text, literal->textLength);
        return literal->flags & kNodeIsNumber ? text : "\"" + text + "\"";
    }

    // Only literals and identifiers are printed; any other token adds nothing, not even an empty
    // line.
    void Token(const ParseNode* node, int32 level) {
        if (node->code == kTokenLiteral) {
            Line(level, "const " + Literal(node));
        } else if (node->code == kTokenIdentifier) {
            NewLine(level);
            Put("id ");
            if (node->flags & kNodePreviousRecord)
                Put("previous ");
            else if (node->flags & kNodeNextRecord)
                Put("next ");
            Put(Name(node->symbol));
            // For a data field the symbol's valueLength is printed as the field number, so this
            // flag must be tested before the one for owned values, and a symbol with both shows as
            // a field.
            if (node->symbol && (node->symbol->flags & kSymbolIsDataField))
                Put(" (field #" + std::to_string(node->symbol->valueLength) + ")");
            else if (node->symbol && (node->symbol->flags & kSymbolOwnsValue))
                Put(" (global)");
        }
    }

    void Expression(const ParseNode* node, int32 level) {
        NewLine(level);
        Put("expr ");
        if (node->symbol)
            Put("<" + Name(node->symbol) + "> ");
        // An expression without an operator node gets -1, and a code that has no name is printed
        // as a number, for example "#-1".
        const int32 code = node->Operator() ? node->Operator()->code : -1;
        const char* name = parseTreeOperatorName(code);
        Put(name ? std::string(name) : "#" + std::to_string(code));
        // All operand slots are tried in order; empty ones are null and print nothing, so a
        // missing first operand is not visible as a gap.
        for (int32 n = 0; n < kOperandCount; ++n)
            Node(node->Operand(n), level + 1);
    }

    // The loop flags are tested in a fixed order and the first one set supplies the word. The
    // children follow in the order counter, loop control, counter end, body, with absent ones
    // skipped, so their position in the dump alone does not say which is which.
    void Repeat(const ParseNode* node, int32 level) {
        NewLine(level);
        Put("repeat");
        const uint32 flags = node->flags;
        if (flags & kNodeRepeatForever)
            Put(" forever");
        else if (flags & kNodeRepeatCounted)
            Put(" for");
        else if (flags & kNodeRepeatUntil)
            Put(" until");
        else if (flags & kNodeRepeatWhile)
            Put(" while");
        else if (flags & kNodeRepeatWithCounter) {
            Put(" with");
            Node(node->Counter(), level + 1);
        }
        Node(node->LoopControl(), level + 1);
        Node(node->CounterEnd(), level + 1);
        Node(node->Body(), level + 1);
    }

    // "prop" and the property's name, then " of ", the object's name and its number.
    void Property(const ParseNode* property, int32 level) {
        if (!property)
            return;
        NewLine(level);
        Put("prop " + (property->PropertyName() ? Name(property->PropertyName()->symbol) : std::string()));
        if (!property->PropertyObject())
            return;
        Put(" of " + Name(property->PropertyObject()->symbol) + " ");
        const ParseNode* number = property->ObjectNumber();
        // A literal number stays on the property's line, as in "prop name of box 3"; any other
        // expression needs its own subtree and goes one level down.
        if (number && number->kind == kNodeToken && number->code == kTokenLiteral)
            Put(Literal(number));
        else
            Node(number, level + 1);
    }

    // The nested contexts are those the inline item parser attached to the frame. With the frame
    // at level 1, indented by 4, a label is indented by 8 and the nested root by 12. A context
    // that is null leaves out its label too.
    void PutText(const BoxNode* node, int32 level) {
        Line(level, "puttext");
        const std::pair<const char*, const ParseContext*> parts[] = {{"content:", node->content},
                                                                     {"text-on-a-path:", node->textOnPath}};
        for (const auto& [label, context] : parts) {
            if (!context)
                continue;
            Line(level + 1, label);
            Node(context->root, level + 2);
        }
    }

    // The line reads as style name, then " = " and the style's own attributes, then " + " and the
    // overrides, as in setpara "Body" = [size(12)] + [color(...)]. Terse mode drops only the
    // middle part; overrides are shown in both modes.
    void AttributeChange(const AttributeChangeNode* node, int32 level) {
        NewLine(level);
        Put(node->kind == kNodeSetPara ? "setpara \"" : "setchar \"");
        const K2AttributeSet* attributes = node->attributes;
        const UID style = attributes && attributes->GetStyle() ? *attributes->GetStyle() : kInvalidUID;
        ZqStyleRecord record;
        // The lookup needs both a valid style and a database. Otherwise the name stays empty
        // between its quotes and the style's attributes show as [empty].
        const bool described = style != kInvalidUID && fDataBase &&
                               ZqGetCatalogueLookup().DescribeStyle(fDataBase, style, &record);
        if (described)
            Put(PlatformText(record.name));
        Put("\"");
        if (!fTerse) {
            Put(" = ");
            // The list points into the local record, which has to stay alive until the list has
            // been written.
            AttributeList(described ? &record.ownAttributes : nullptr, level);
        }
        const AttributeBossList* overrides = attributes ? attributes->GetAttributes() : nullptr;
        if (overrides && overrides->CountBossesWithData() > 0) {
            Put(" + ");
            AttributeList(overrides, level);
        }
    }

    void AttributeList(const AttributeBossList* list, int32 level) {
        if (!list || list->CountBossesWithData() == 0) {
            Put("[empty]");
            return;
        }
        Put("[");
        // The same count that decides on [empty] bounds the index, so the classes and values asked
        // for by position are those of entries with data.
        for (int32 i = 0; i < list->CountBossesWithData(); ++i) {
            if (i > 0)
                Separator(level);
            Put(Attribute(*list, i));
        }
        Put("]");
    }

    // One entry: colour, font style, point size and font by their values, any other class by
    // its number.
    std::string Attribute(const AttributeBossList& list, int32 index) const {
        const ClassID cls = list.GetClassN(index);
        if (cls == host::kTextAttrColorBoss) {
            InterfacePtr<ITextAttrUID> value(static_cast<ITextAttrUID*>(list.QueryBossN(index, PMIID{6913})));
            return "color(" + NamedUID(value ? value->Get() : kInvalidUID, host::kSwatchBoss) + ")";
        }
        if (cls == host::kTextAttrFontStyleBoss) {
            InterfacePtr<ITextAttrFont> value(
                static_cast<ITextAttrFont*>(list.QueryBossN(index, PMIID{6925})));
            return "style(" + (value ? PlatformText(value->Get()) : std::string()) + ")";
        }
        if (cls == host::kTextAttrPointSizeBoss) {
            InterfacePtr<ITextAttrRealNumber> value(
                static_cast<ITextAttrRealNumber*>(list.QueryBossN(index, PMIID{6918})));
            char size[64];
            std::snprintf(size, sizeof size, "%.f", value ? value->Get() : 0.0);
            return std::string("size(") + size + ")";
        }
        if (cls == host::kTextAttrFontUIDBoss) {
            InterfacePtr<ITextAttrUID> value(static_cast<ITextAttrUID*>(list.QueryBossN(index, PMIID{6913})));
            return "font(" + NamedUID(value ? value->Get() : kInvalidUID, host::kFontFamilyBoss) + ")";
        }
        return Hex(static_cast<uint32>(cls));
    }

    // A UID of the expected class as its number, "=" and its name; any other as its class.
    std::string NamedUID(UID uid, ClassID expected) const {
        const ClassID cls = fDataBase && uid != kInvalidUID ? fDataBase->GetClass(uid) : ClassID{};
        if (cls != expected)
            return Hex(static_cast<uint32>(cls));
        PMString name;
        if (expected == host::kSwatchBoss) {
            // If the utility interface cannot be had, the name stays empty and the entry ends at
            // the "=".
            if (InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>())
                name = swatches->GetSwatchName(fDataBase, uid);
        } else if (InterfacePtr<IFontFamily> family(fDataBase, uid, UseDefaultIID()); family) {
            name = family->GetFamilyName();
        }
        return Hex(uid) + "=" + PlatformText(name);
    }

    // Borrowed from the caller and possibly null; it must outlive the writer.
    IDataBase* fDataBase;
    bool fTerse;
    char* fBuffer = nullptr;
    std::size_t fSize = 0;
    std::size_t fCapacity = 0;
    // Bytes since the last line feed, kept by Put and read by Separator to decide on a
    // continuation line.
    std::size_t fLineLength = 0;
};

}  // namespace

// The names are string literals, so the caller has nothing to free. Null means the code has no
// name here; a new operator needs its own case to show as a word instead of a number.
const char* parseTreeOperatorName(int32 code) {
    switch (code) {
    case kTokenFunctionCall:
        return "funcall";
    case kTokenCharacter:
        return "char";
    case kTokenWord:
        return "word";
    case kTokenSubfield:
        return "subfield";
    case kTokenLine:
        return "line";
    case kTokenItem:
        return "item";
    case kTokenNot:
        return "not";
    case kTokenPower:
        return "^";
    case kTokenTimesSign:
        return "*";
    case kTokenDivide:
        return "/";
    case kTokenDiv:
        return "div";
    case kTokenMod:
        return "mod";
    case kTokenPlus:
        return "+";
    case kTokenMinus:
        return "-";
    case kTokenNegation:
        return "neg";
    case kTokenConcat:
        return "&";
    case kTokenConcatSpace:
        return "&&";
    case kTokenLess:
        return "<";
    case kTokenGreater:
        return ">";
    case kTokenLessOrEqual:
        return "<=";
    case kTokenGreaterOrEqual:
        return ">=";
    case kTokenIsIn:
        return "is in";
    case kTokenIsNotIn:
        return "is not in";
    case kTokenContains:
        return "contains";
    case kTokenEqual:
        return "=";
    case kTokenNotEqual:
        return "!=";
    case kTokenAnd:
        return "and";
    case kTokenOr:
        return "or";
    case kTokenIsA:
        return "is a";
    default:
        return nullptr;
    }
}

std::string dumpParseTreeText(IDataBase* db, const ParseNode* root, bool terse) {
    DumpWriter writer(db, terse);
    writer.Tree(root);
    // The text is copied out before the writer goes out of scope and frees its buffer. If the
    // buffer was never allocated, the result is an empty string.
    return std::string(writer.Text());
}

void dumpParseTree(IDataBase* db, const ParseNode* root, bool terse) {
    DumpWriter writer(db, terse);
    // Leaves before the pasteboard is touched, so running out of memory at the start does not cost
    // the user the clipboard's contents.
    if (!writer.HasBuffer())
        return;
    writer.Tree(root);
    PasteboardRef pasteboard = nullptr;
    if (PasteboardCreate(kPasteboardClipboard, &pasteboard) != 0)
        return;
    // Clearing also makes this process the owner of the pasteboard, which is required before items
    // can be put on it. If it fails, control still reaches the release at the end.
    if (PasteboardClear(pasteboard) == 0) {
        const std::string_view text = writer.Text();
        // CFDataCreate copies the bytes, so the data does not depend on the writer's buffer.
        CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                      static_cast<CFIndex>(text.size()));
        if (data) {
            // The text goes as a single item numbered 1. The flavour is 8-bit text, which fits
            // both the ASCII escapes and the names converted to the platform encoding.
            PasteboardPutItemFlavor(pasteboard, reinterpret_cast<PasteboardItemID>(1),
                                    kUTTypeTraditionalMacPlainText, data, kPasteboardFlavorNoFlags);
            CFRelease(data);
        }
    }
    // Balances PasteboardCreate; it drops this function's reference and does not remove what was
    // put on the clipboard.
    CFRelease(pasteboard);
}
