/*
 * Collects the document's hyperlinks once, in the constructor, as cairo link attributes filed by
 * story and text range, and then answers lookups while text is drawn. Each source is resolved to a
 * URL, a drawn page or a text anchor, and one that yields no attributes is dropped. A text anchor
 * is recorded together with the link to it, so that AnchorAt can supply the same name for the
 * destination at its marker.
 */
#include "link_targets.h"

#include <algorithm>

#include "host/command_data.h"
#include "host/composed_text.h"
#include "host/hyperlinks.h"
#include "host/layout.h"
#include "host/text_model.h"

namespace host_drawing {
namespace {

// The drawn page that the story's character at `index` stands on; 0 for none.
int32 PageOfIndex(IDataBase* db, UID story, int32 index, const std::vector<DocumentPage>& pages) {
    // Goes from the character to its composed line, to the column holding that line, and to the
    // page under the column's centre. A character with no composed line gives 0.
    InterfacePtr<ILineStrand> lines(db, story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    ComposedLine line;
    if (!lines || !frames || !lines->GetLineAt(index, &line))
        return 0;
    const UID column = frames->GetNthFrameUID(line.column);
    InterfacePtr<IHierarchy> hierarchy(db, column, UseDefaultIID());
    if (!hierarchy)
        return 0;
    const PMRect bounds = host::InnerBoundsInSpread(UIDRef(db, column));
    const PMPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const PMRect& page = pages[n].bounds;
        // Spreads are compared first, since the bounds are coordinates within a spread and may
        // coincide between spreads. Edges count as inside, so a centre on the border of two pages
        // goes to the one listed first.
        if (pages[n].spread == hierarchy->GetSpreadUID() && centre.x >= page.left && centre.x <= page.right &&
            centre.y >= page.top && centre.y <= page.bottom)
            return static_cast<int32>(n) + 1;
    }
    return 0;
}

// The text anchor's name as a destination name: its UID keeps names apart that only differ in
// characters a PDF name cannot hold.
std::string AnchorName(UID destination) { return "anchor-" + std::to_string(destination); }

}  // namespace

// Backslashes are escaped as well as quotes, or one at the end of the text would swallow the
// closing quote. The text it's becomes 'it\'s'.
std::string QuotedAttribute(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

LinkTargets::LinkTargets(IDataBase* db, const std::vector<DocumentPage>& pages) {
    if (pages.empty())
        return;
    std::map<UID, int32> outputPages;
    // Page numbers are positions in the output counted from 1, not the document's own numbering:
    // with only the fifth page drawn, links to it say page=1. A page listed twice keeps its first
    // position.
    for (std::size_t n = 0; n < pages.size(); ++n)
        outputPages.emplace(pages[n].page, static_cast<int32>(n) + 1);
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; table && n < table->GetHyperlinkCount(); ++n) {
        InterfacePtr<IHyperlink> hyperlink(db, table->GetNthHyperlinkUID(n), UseDefaultIID());
        if (!hyperlink)
            continue;
        InterfacePtr<IHyperlinkTextSource> source(db, hyperlink->GetSourceUID(), UseDefaultIID());
        InterfacePtr<IRangeObject> range(source ? source->GetRangeObjectRef() : kInvalidUIDRef,
                                         UseDefaultIID());
        const UIDRef destination = hyperlink->GetDestinationRef();
        // Links to another document's destinations lead nowhere in this file.
        if (!range || range->GetLength() <= 0 || destination.GetDataBase() != db)
            continue;
        InterfacePtr<IHyperlinkDestination> data(destination, UseDefaultIID());
        const int32 kind = data ? data->GetKind() : -1;
        std::string attributes;
        if (kind == IHyperlinkDestination::kURL) {
            InterfacePtr<IStringData> url(destination, UseDefaultIID());
            if (url && !url->Get().IsEmpty())
                attributes = "uri=" + QuotedAttribute(url->Get().GetUTF8String());
        } else if (kind == IHyperlinkDestination::kPage) {
            InterfacePtr<IPageDestination> page(destination, UseDefaultIID());
            const auto drawn = page ? outputPages.find(page->GetPageUID()) : outputPages.end();
            // A page that is not drawn leaves `attributes` empty, which drops the link further
            // down.
            if (drawn != outputPages.end())
                attributes = "page=" + std::to_string(drawn->second) + " pos=[0 0]";
        } else if (kind == IHyperlinkDestination::kTextAnchor) {
            InterfacePtr<ITextDestination> anchor(destination, UseDefaultIID());
            InterfacePtr<ITextMarker> marker(db, anchor ? anchor->GetMarkerUID() : kInvalidUID,
                                             UseDefaultIID());
            if (marker && marker->GetPosition() >= 0 &&
                PageOfIndex(db, anchor->GetTextModelUID(), marker->GetPosition(), pages) > 0) {
                const std::string name = AnchorName(destination.GetUID());
                // Keyed by the marker's story and position, the pair AnchorAt is asked for. The
                // name must equal the one in the link's dest attribute, or the link has no
                // destination to find.
                fAnchors[{anchor->GetTextModelUID(), marker->GetPosition()}] = name;
                attributes = "dest=" + QuotedAttribute(name);
            }
        }
        if (attributes.empty())
            continue;
        StorySources& sources = fSources[range->GetTextModelUID()];
        sources.sorted.push_back(
            {range->GetStart(), range->GetStart() + range->GetLength(), std::move(attributes)});
        // SourcesIn relies on this being at least the length of every source in the story; a
        // smaller value would make its search start too late.
        sources.longest = std::max(sources.longest, range->GetLength());
    }
    // Sorting waits until all links are gathered, and SourcesIn's binary search depends on it.
    // Being stable, it keeps sources with equal starts in the hyperlink table's order.
    for (auto& [story, sources] : fSources)
        std::stable_sort(sources.sorted.begin(), sources.sorted.end(),
                         [](const LinkSource& a, const LinkSource& b) { return a.start < b.start; });
}

// Both ranges are half-open, so a source that merely touches start..end is left out. The pointers
// lead into this object's own vectors and must not outlive it.
std::vector<const LinkSource*> LinkTargets::SourcesIn(UID story, int32 start, int32 end) const {
    std::vector<const LinkSource*> found;
    const auto sources = fSources.find(story);
    if (sources == fSources.end())
        return found;
    // No source that starts before `start` less the longest reaches it.
    const std::vector<LinkSource>& sorted = sources->second.sorted;
    // With start 100 and a longest source of 20 the scan begins at 80: a source starting at 79
    // ends by 99. Sources of 80..100 and 85..90 are still visited, and the test on `end` skips
    // them.
    auto at = std::lower_bound(sorted.begin(), sorted.end(), start - sources->second.longest,
                               [](const LinkSource& s, int32 from) { return s.start < from; });
    for (; at != sorted.end() && at->start < end; ++at) {
        if (at->end > start)
            found.push_back(&*at);
    }
    return found;
}

std::string LinkTargets::AnchorAt(UID story, int32 index) const {
    const auto anchor = fAnchors.find({story, index});
    return anchor == fAnchors.end() ? std::string() : anchor->second;
}

}  // namespace host_drawing
