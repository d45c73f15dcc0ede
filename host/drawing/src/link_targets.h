#pragma once
// The document's hyperlinks as the drawn pages carry them: text sources become link areas over
// their characters, URLs URI links, page destinations links to that page of the output, and
// text anchors named destinations where their marker is drawn.

#include <map>
#include <string>
#include <vector>

#include "host/database.h"
#include "host_drawing/page_drawing.h"

namespace host_drawing {

// A link's source range in a story and the link tag's attributes.
struct LinkSource {
    int32 start = 0;
    int32 end = 0;
    std::string attributes;
};

class LinkTargets {
public:
    // `pages`: the pages drawn, in order. Links go only to what is drawn: a page destination to a
    // page of them, a text anchor to one whose marker stands on one of them.
    LinkTargets(IDataBase* db, const std::vector<DocumentPage>& pages);

    // The sources of the story that overlap start..end.
    std::vector<const LinkSource*> SourcesIn(UID story, int32 start, int32 end) const;
    // The name of the text anchor whose marker is the story's character at `index`; empty for
    // none, or one no drawn link goes to.
    std::string AnchorAt(UID story, int32 index) const;

private:
    struct StorySources {
        std::vector<LinkSource> sorted;  // by start
        int32 longest = 0;
    };
    std::map<UID, StorySources> fSources;
    std::map<std::pair<UID, int32>, std::string> fAnchors;
};

// A text in single quotes as cairo's tag attributes take it.
std::string QuotedAttribute(const std::string& text);

}  // namespace host_drawing
