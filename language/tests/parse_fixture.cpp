/*
 * Prints a parse tree as one line of text and runs the import's parse on stories built for a test.
 * PrintNode chooses the form by node kind and recurses: through next for lists, through the slots
 * for operators and statements, and through the root of a nested context for boxes. A fixture
 * holds one current story and one context. MakeStory replaces the story, and Parse frees the old
 * tree before building the new one, so a tree must be printed before the next Parse.
 */
#include "parse_fixture.h"

#include <string>

#include "host/attributes.h"
#include "host/testing/resources.h"
#include "language/name_table.h"
#include "language/parse_tree_dump.h"
#include "language/story_reader.h"
#include "language/token_code.h"
#include "language/xdocument.h"
#include "lex_driver.h"

namespace {

std::string Utf8(const UTF16TextChar* units, int64 count) {
    std::string text;
    for (int64 i = 0; i < count; ++i) {
        const UTF16TextChar unit = units[i];
        if (unit == u'\r')
            text += "\\r";
        else if (unit < 0x80)
            text += static_cast<char>(unit);
        else
            text += "\\u" + std::to_string(unit);
    }
    return text;
}

std::string NameOf(const Symbol* symbol) {
    return symbol ? Utf8(symbol->Name(), symbol->nameLength) : std::string("?");
}

// The operator as the parse-tree dump names it; "?" for a code that is no operator.
const char* OperatorName(int32 code) {
    const char* name = parseTreeOperatorName(code);
    return name ? name : "?";
}

const char* KindName(NodeKind kind) {
    switch (kind) {
    case kNodePutExprChars:
        return "putexpr";
    case kNodePutBox:
        return "box";
    case kNodePutPicture:
        return "picture";
    case kNodePutText:
        return "text";
    case kNodeTable:
        return "table";
    case kNodeTextAnchor:
        return "anchor";
    case kNodeSpecialMarker:
        return "marker";
    case kNodeHyperlink:
        return "hyperlink";
    case kNodeAsk:
        return "ask";
    case kNodeIf:
        return "if";
    case kNodeRepeat:
        return "repeat";
    case kNodeNext:
        return "next";
    case kNodeExit:
        return "exit";
    case kNodePut:
        return "put";
    case kNodeSet:
        return "set";
    case kNodeFields:
        return "fields";
    case kNodeRead:
        return "read";
    case kNodeOpen:
        return "open";
    case kNodeProperty:
        return "property";
    default:
        return "?";
    }
}

std::string PrintToken(const ParseNode* node) {
    if (node->code == kTokenIdentifier) {
        const char* prefix = (node->flags & kNodePreviousRecord) ? "prev:"
                             : (node->flags & kNodeNextRecord)   ? "next:"
                                                                 : "";
        return prefix + NameOf(node->symbol);
    }
    if (node->code == kTokenLiteral) {
        const std::string text = Utf8(node->text, node->textLength);
        // Numbers stay bare, so the number 1 and the string "1" print differently.
        return (node->flags & kNodeIsNumber) ? text : "\"" + text + "\"";
    }
    return "#" + std::to_string(node->code);
}

std::string PrintList(const ParseNode* first) {
    std::string text = "[";
    for (const ParseNode* node = first; node; node = node->next) {
        if (node != first)
            text += " ";
        text += PrintNode(node);
    }
    return text + "]";
}

// The slots from a, or from b for an operator (whose a names it).
std::string PrintSlots(const ParseNode* node, std::string text) {
    // PrintNode has already printed a's code as the operator name, so a is left out here. An empty
    // slot leaves no gap, so the text does not tell which slot an operand came from.
    const bool fromB = node->kind == kNodeExpression;
    for (const ParseNode* slot : {fromB ? nullptr : node->a, node->b, node->c, node->d, node->e, node->f}) {
        if (slot)
            text += " " + PrintNode(slot);
    }
    return text + ")";
}

std::string PrintNested(const char* label, const ParseContext* nested) {
    return nested ? std::string(" {") + label + PrintNode(nested->root) + "}" : "";
}

std::string PrintBox(const BoxNode* box) {
    std::string text = std::string(KindName(box->kind)) + "#" + std::to_string(box->sequence);
    if (box->symbol)
        text += ":" + NameOf(box->symbol);
    if (box->a)
        text += " " + PrintList(box->a);
    return text + PrintNested("", box->content) + PrintNested("path ", box->textOnPath);
}

std::string PrintAttributeChange(const AttributeChangeNode* change) {
    std::string text = change->kind == kNodeSetPara ? "P" : "C";
    const AttributeBossList* overrides = change->attributes ? change->attributes->GetAttributes() : nullptr;
    InterfacePtr<ITextAttrRealNumber> size(
        overrides ? static_cast<ITextAttrRealNumber*>(overrides->QueryByClassID(
                        host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID}))
                  : nullptr);
    // Of the overrides only the point size is shown, cut to a whole number: 12.5 gives C12. An
    // override of another kind leaves no trace in the text.
    if (size)
        text += std::to_string(static_cast<int>(size->Get()));
    if (change->symbol)
        text += ":" + NameOf(change->symbol);
    return text;
}

}  // namespace

std::string Printable(std::u16string_view text) {
    return Utf8(reinterpret_cast<const UTF16TextChar*>(text.data()), static_cast<int64>(text.size()));
}

std::string PrintNode(const ParseNode* node) {
    // The fixture's context starts zeroed, so Tree gives this before the first Parse.
    if (!node)
        return "null";
    switch (node->kind) {
    case kNodeToken:
        return PrintToken(node);
    case kNodeStmtList:
        return PrintList(node->a);
    case kNodeSetPara:
    case kNodeSetChar:
        return PrintAttributeChange(static_cast<const AttributeChangeNode*>(node));
    case kNodePutChars:
        return "'" + Utf8(node->text, node->textLength) + "'";
    case kNodeExpression:
        return PrintSlots(node, std::string("(") + OperatorName(node->a->code));
    case kNodePutBox:
    case kNodePutPicture:
    case kNodePutText:
        return PrintBox(static_cast<const BoxNode*>(node));
    case kNodeTable: {
        const auto* table = static_cast<const TableNode*>(node);
        return "table#" + std::to_string(table->sequence) + " " + PrintList(table->a);
    }
    case kNodeTextAnchor:
        return "anchor:" + Utf8(node->text, node->textLength);
    case kNodeSpecialMarker:
        return "marker";
    case kNodeFields:
        return PrintList(node->a).insert(0, "fields ");
    default: {
        std::string text = std::string("(") + KindName(node->kind);
        // Flags and marker code appear as plain numbers and only when non-zero: a put with flags
        // of 3 opens with "(put:3".
        if (node->flags)
            text += ":" + std::to_string(node->flags);
        if (node->kind == kNodeHyperlink && node->markerCode)
            text += ":" + std::to_string(node->markerCode);
        return PrintSlots(node, text);
    }
    }
}

void InstallParseMessages() {
    std::vector<std::string> texts;
    for (int32 entry = 1; entry <= 34; ++entry)
        texts.push_back(std::to_string(entry));
    // Entries count from 1 and the vector from 0, so indexes 16 and 17 hold entries 17 and 18.
    texts[16] = "<";
    texts[17] = ">";
    host::testing::InstallStringList(21011, texts);
    host::testing::InstallStringList(21000, {"internal ", ".", "no memory"});
    InstallLexicalMessages();
}

// builder and db are declared before document, so both exist when the document is created from db.
// The messages must be in place before a parse posts a warning, because tests compare them by
// number.
ParseFixture::ParseFixture() : document(ZqCounted<ZqDocument>::Adopt(XDocument::Create(db))) {
    InstallParseMessages();
}

// The body runs before the members are destroyed, so the tree is freed while its story, document
// and language run still exist.
ParseFixture::~ParseFixture() { parseFree(&context); }

// The fixture owns the story; use the returned pointer only until the next MakeStory.
ZqStory* ParseFixture::MakeStory(std::u16string_view text) {
    storyUID = builder.AddStory(text);
    story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
    return story.get();
}

// Needs a story from MakeStory, as it reads story without a check. Freeing first lets one test
// parse several times. A failed parseInit gives -1; otherwise the result is that of parseStory
// over the whole story.
int32 ParseFixture::Parse() {
    parseFree(&context);
    if (parseInit(&context) != 0)
        return -1;
    return parseStory(&context, story.get(), 0, story->GetLength());
}

int32 ParseFixture::Parse(std::u16string_view text) {
    MakeStory(text);
    return Parse();
}

SelectedRange ParseFixture::Selection() const {
    const TextRange range = story->GetRange();
    return {range.start, range.end};
}

// Parse does not clear the warnings, so after two failing parses in one test this answers ""
// although each posted one.
std::u16string ParseFixture::Warning() const {
    return alerts.warnings.size() == 1 ? alerts.warnings[0] : u"";
}
