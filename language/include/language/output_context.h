#pragma once
// The output of a run: the story that receives the text the prototype writes. The run makes one
// over its target story, and a box run makes its own over the frame's story and puts the
// parent's back afterwards; the interpreter keeps the current one in the run state. What lies
// around the insertion point (its frame, page and spread) is asked here.

#include "docmodel/page_item.h"
#include "docmodel/page_location.h"
#include "host/ids.h"

class XStory;

class OutputContext {
public:
    // The story is the run's; the context does not count it.
    void InitForRun(XStory* story);

    XStory* GetStory() const { return fStory; }

    // The frame that shows the story's insertion point, copied into `item` when one is given,
    // and its page location; an off-page location (page index -1) when no frame shows it.
    void GetPageLocation(PageLocation* location, ZqPageItem* item) const;

private:
    XStory* fStory = nullptr;
};
