#include "language/output_context.h"

#include "language/xstory.h"

void OutputContext::InitForRun(XStory* story) { fStory = story; }

void OutputContext::GetPageLocation(PageLocation* location, ZqPageItem* item) const {
    *location = PageLocation{-1, -1, -1, -1, -1};
    if (!fStory)
        return;
    bool overset = false;
    const ZqPageItem frame = fStory->GetFrameAt(-1, &overset);
    if (item)
        *item = frame;
    if (frame.GetUID() != kInvalidUID)
        frame.GetPageLocation(location);
}
