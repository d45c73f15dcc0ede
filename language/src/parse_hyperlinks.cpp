// Hyperlink sources met in a prototype: their elements and the expression elements of their
// names and destinations.

#include "docmodel/document.h"
#include "language/destination_url.h"
#include "language/parse_context.h"
#include "language/parser.h"
#include "parse_nodes.h"

// Puts the node on the hyperlink list, newest first, and in the element chain before its details
// are read. Without a document the spec keeps its initial values.
ParseNode* parseAddHyperlink(ParseContext* context, ZqDocument* document, UID source, int32 position) {
    auto* node = parseNewNodeOf<HyperlinkNode>(kNodeHyperlink, 0, position, 0);
    if (!node)
        return nullptr;
    node->listNext = static_cast<HyperlinkNode*>(context->hyperlinkList);
    context->hyperlinkList = node;
    parseAppendElement(context, node);
    if (document)
        document->ReadHyperlink(source, &node->spec);
    const HyperlinkSpec& spec = node->spec;
    // A URL link without a name skips this, so its marker code and element texts stay as the node
    // was made.
    if (spec.destinationKind != HyperlinkSpec::kURL || !spec.name.IsEmpty()) {
        node->markerCode = 7;
        // Must start as nulls, since parseHyperlinkElements writes only the slots that apply to
        // the destination's kind.
        ParseNode* elements[kHyperlinkElementCount] = {};
        parseHyperlinkElements(context, spec, elements);
        for (int32 element = 0; element < kHyperlinkElementCount; ++element)
            node->HyperlinkText(element) = elements[element];
    }
    return node;
}

void parseHyperlinkElements(ParseContext* context, const HyperlinkSpec& spec, ParseNode** elements) {
    elements[kHyperlinkName] = parseTextAsName(context, spec.name.View());
    if (spec.IsNamedDestination()) {
        std::u16string_view destination = spec.destinationName.View();
        // Drops one leading '#': "#intro" becomes "intro", and "##a" becomes "#a".
        if (!destination.empty() && destination.front() == u'#')
            destination.remove_prefix(1);
        elements[kHyperlinkDestination] = parseTextAsName(context, destination);
    } else if (spec.destinationKind == HyperlinkSpec::kURL) {
        // An automatic destination name gets no element, so its slot stays null.
        if (!spec.automaticDestinationName)
            elements[kHyperlinkDestination] = parseTextAsName(context, spec.destinationName.View());
        // The subject is split from the URL so that each part is parsed as an element of its own.
        const DestinationURLParts parts = SplitDestinationURL(spec.url.View());
        elements[kHyperlinkURL] = parseTextAsName(context, parts.main);
        elements[kHyperlinkSubject] = parseTextAsName(context, parts.subject);
    }
}
