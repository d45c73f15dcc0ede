// The page item that shows a text position: the frame whose column holds it, or for a cell's
// text the cell in the table frame showing its row.

#include "docmodel/page_item.h"
#include "foundation/host_objects.h"
#include "host/layout.h"
#include "host/persistence.h"
#include "host/tables.h"
#include "host/text_container.h"

ZqPageItem ZqPageItem::FromTextPosition(ZqDocument* document, const ITextContainer* container, int32 index,
                                        bool* overset) {
    ZqPageItem item(document, kInvalidUID);
    if (!container)
        return item;
    const UIDRef story = container->GetStoryRef();
    if (InterfacePtr<ICellTextData> cell(container, UseDefaultIID()); cell) {
        InterfacePtr<ITableLayout> layout(story.GetDataBase(), cell->GetTableUID(), UseDefaultIID());
        item.SetUID(layout ? layout->GetFirstRowFrameUID(cell->GetAnchorRow()) : kInvalidUID);
        item.SetGridID(cell->GetGridID());
        if (overset)
            *overset = false;
        return item;
    }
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
