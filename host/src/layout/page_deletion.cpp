// Deleting document pages: the pages of the command's list go with the items standing on them and
// the stories only those items showed, the pages left in a spread close up with their items, and
// a spread left without pages goes.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/object_model.h"
#include "host/sections.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "text/story_deletion.h"

namespace host {
namespace {

// One spread that loses pages, as it stood before: its pages in order, whether each goes, and
// the items standing on each (an item on the edge of two pages counts for the first).
struct SpreadPages {
    UID spread = kInvalidUID;
    std::vector<UID> pages;
    std::vector<bool> going;
    std::vector<std::vector<UID>> items;
};

SpreadPages ReadSpread(IDataBase* db, UID spread, const std::set<UID>& doomed) {
    SpreadPages read{spread, {}, {}, {}};
    InterfacePtr<ISpread> pages(db, spread, UseDefaultIID());
    std::set<UID> counted;
    for (int32 p = 0; p < pages->GetNumPages(); ++p) {
        read.pages.push_back(pages->GetNthPageUID(p));
        read.going.push_back(doomed.contains(read.pages.back()));
        std::vector<UID>& items = read.items.emplace_back();
        const UIDList on = ItemsOnPage(db, spread, p);
        for (int32 i = 0; i < on.Length(); ++i)
            if (counted.insert(on[i]).second)
                items.push_back(on[i]);
    }
    return read;
}

void MoveAcross(IDataBase* db, UID node, PMReal dx) {
    InterfacePtr<ITransform> transform(db, node, UseDefaultIID());
    if (transform && dx != 0)
        transform->SetInnerToParentMatrix(
            PMMatrix::Translation(dx, 0).After(transform->GetInnerToParentMatrix()));
}

// Deletes the spread's going pages with their items, adding the stories those items showed to
// `shown`; the pages after one move left by its width, with their items, and the spread and its
// layer narrow to the pages left. A spread left without pages goes with everything on it.
void DeletePagesOfSpread(IDataBase* db, const SpreadPages& spread, std::vector<UID>* shown) {
    PMReal shift = 0;
    bool anyLeft = false;
    for (std::size_t p = 0; p < spread.pages.size(); ++p) {
        InterfacePtr<IGeometry> page(db, spread.pages[p], UseDefaultIID());
        const PMReal width = page->GetInnerBounds().Width();
        if (!spread.going[p]) {
            anyLeft = true;
            MoveAcross(db, spread.pages[p], -shift);
            for (UID item : spread.items[p])
                MoveAcross(db, item, -shift);
            continue;
        }
        shift += width;
        for (UID item : spread.items[p]) {
            if (!db->IsValidUID(item))
                continue;
            CollectShownStories(db, item, shown);
            DeleteLayoutNode(db, item);
        }
        InterfacePtr<ISpread>(db, spread.spread, UseDefaultIID())->RemovePage(spread.pages[p]);
        page.reset();
        DeleteLayoutNode(db, spread.pages[p]);
    }
    if (!anyLeft) {
        InterfacePtr<ISpreadList>(db, db->GetRootUID(), UseDefaultIID())->RemoveSpread(spread.spread);
        DeleteLayoutNode(db, spread.spread);
        return;
    }
    for (UID node : {spread.spread, GetSpreadLayer(db, spread.spread)}) {
        InterfacePtr<IGeometry> geometry(db, node, UseDefaultIID());
        PMRect bounds = geometry->GetInnerBounds();
        bounds.right -= shift;
        geometry->SetInnerBounds(bounds);
    }
}

class DeletePageCmd final : public Command {
public:
    using Command::Command;

protected:
    // Refused (kFailure), changing nothing, for an item that is no document page or a list that
    // would leave the document without pages.
    void Do() override {
        const UIDList& list = GetItemList();
        IDataBase* db = list.GetDataBase();
        InterfacePtr<IPageList> pages(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        std::set<UID> doomed;
        std::vector<int32> indices;
        bool sound = pages && list.Length() > 0;
        for (int32 i = 0; sound && i < list.Length(); ++i) {
            const int32 index = pages->GetPageIndex(list[i]);
            sound = index >= 0;
            if (sound && doomed.insert(list[i]).second)
                indices.push_back(index);
        }
        if (!sound || static_cast<int32>(doomed.size()) >= pages->GetPageCount()) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        std::sort(indices.begin(), indices.end());
        // Everything is read before anything changes: items are found by where they stand.
        std::vector<SpreadPages> spreads;
        InterfacePtr<ISpreadList> spreadList(db, db->GetRootUID(), UseDefaultIID());
        for (int32 s = 0; s < spreadList->GetSpreadCount(); ++s) {
            SpreadPages spread = ReadSpread(db, spreadList->GetNthSpreadUID(s), doomed);
            if (std::find(spread.going.begin(), spread.going.end(), true) != spread.going.end())
                spreads.push_back(std::move(spread));
        }
        std::vector<UID> shown;
        for (const SpreadPages& spread : spreads)
            DeletePagesOfSpread(db, spread, &shown);
        // A story that no frame shows any more goes too: a page's text frames (a master item's
        // copy showing a story of its own, say) leave no story behind.
        for (UID story : shown)
            if (InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
                frames && frames->GetFrameCount() == 0)
                DeleteStoryAndContents(db, story);
        if (InterfacePtr<ISectionList> sections(db, db->GetRootUID(), UseDefaultIID()); sections)
            sections->RemovePageIndices(indices);
    }
    std::string Describe() const override { return "pages=" + std::to_string(GetItemList().Length()); }
};

}  // namespace

void RegisterPageDeletionClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kDeletePageCmdImpl, &MakeImplementation<DeletePageCmd>},
    };
    static const ClassDescription kClasses[] = {
        {kDeletePageCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, kDeletePageCmdImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host
