// The page item that shows a text position: the frame whose column holds it.

#include "docmodel/page_item.h"
#include "foundation/host_objects.h"
#include "host/layout.h"
#include "host/persistence.h"
#include "host/text_container.h"

ZqPageItem ZqPageItem::FromTextPosition(ZqDocument* document, const ITextContainer* container, int32 index,
                                        bool* overset) {
    ZqPageItem item(document, kInvalidUID);
    if (!container)
        return item;
    const UIDRef story = container->GetStoryRef();
    bool16 beyond = kFalse;
    InterfacePtr<ITextFrameColumn> column(FindTextFrameForIndex(story, index, &beyond));
    InterfacePtr<IHierarchy> columnHierarchy(column.get(), UseDefaultIID());
    InterfacePtr<IHierarchy> textFrame(story.GetDataBase(),
                                       columnHierarchy ? columnHierarchy->GetParentUID() : kInvalidUID,
                                       UseDefaultIID());
    if (textFrame)
        item.SetUID(textFrame->GetParentUID());
    if (overset)
        *overset = beyond != 0;
    return item;
}
