// Page-item adornment shapes: drawing and invalidating the adornments a frame's list names, and
// the session's adornment scale.

#include "host/adornment_shapes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/adornments.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Drawing and invalidating an item both go through ShapesOf, which makes fresh shape objects from
// the class IDs in the item's list and orders them by priority, so shapes are not kept between
// calls. The document-wide function walks the database's UIDs and passes each adorned item, with
// its parent's matrix, to the per-item one. The scale preference stands apart: a value on the
// session workspace that starts at 0 and is registered without a stream function.
class AdornmentScalePrefs final : public CPMUnknown<IAdornmentScalePrefs> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetScale() const override { return fScale; }
    void SetScale(PMReal scale) override { fScale = scale; }

private:
    PMReal fScale = 0;
};

// The adornments of the item's list, made new, in draw order.
std::vector<InterfacePtr<IAdornmentShape>> ShapesOf(const UIDRef& item) {
    InterfacePtr<IPageItemAdornmentList> list(item, UseDefaultIID());
    std::vector<std::pair<PMReal, InterfacePtr<IAdornmentShape>>> made;
    for (int32 i = 0; list && i < list->GetCount(); ++i) {
        InterfacePtr<IAdornmentShape> shape = CreateObject2<IAdornmentShape>(list->GetNth(i));
        // A class that yields no shape is passed over, so one such entry does not stop the others
        // from drawing.
        if (!shape)
            continue;
        const PMReal priority = shape->GetPriority();
        made.emplace_back(priority, std::move(shape));
    }
    // Lower priorities draw first and end up underneath. The sort is stable, so equal priorities
    // keep list order: A, B, C with priorities 2, 1, 2 come out as B, A, C.
    std::stable_sort(made.begin(), made.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<InterfacePtr<IAdornmentShape>> shapes;
    for (auto& entry : made)
        shapes.push_back(std::move(entry.second));
    return shapes;
}

}  // namespace

void DrawPageItemAdornments(const UIDRef& item, const GraphicsData& graphics, int32 drawFlags) {
    if (!graphics.port)
        return;
    for (const InterfacePtr<IAdornmentShape>& shape : ShapesOf(item)) {
        // Each shape gets its own save and restore, so graphics state it changes does not carry
        // over to the next shape.
        graphics.port->GSave();
        shape->DrawAdornment(item, graphics, drawFlags);
        graphics.port->GRestore();
    }
}

void InvalidatePageItemAdornments(const UIDRef& item, const InvalidationData& data) {
    for (const InterfacePtr<IAdornmentShape>& shape : ShapesOf(item))
        shape->Invalidate(item, data);
}

void InvalidateDocumentAdornments(IDataBase* db, InvalidationTarget* target) {
    if (!db || !target)
        return;
    for (UID uid : db->GetUIDs()) {
        InterfacePtr<IPageItemAdornmentList> list(db, uid, UseDefaultIID());
        InterfacePtr<IHierarchy> node(db, uid, UseDefaultIID());
        if (!list || list->GetCount() == 0 || !node)
            continue;
        const UID parent = node->GetParentUID();
        // An item without a parent gets a default matrix, since there is no parent space to
        // convert from.
        const PMMatrix parentToPasteboard =
            parent != kInvalidUID ? InnerToPasteboardMatrix(UIDRef(db, parent)) : PMMatrix();
        InvalidatePageItemAdornments(UIDRef(db, uid), {target, parentToPasteboard});
    }
}

void RegisterAdornmentShapeClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kAdornmentScalePrefsImpl, &MakeImplementation<AdornmentScalePrefs>},
    };
    static const AddIn kAddIns[] = {
        {kSessionWorkspaceBoss, {{PMIID{IAdornmentScalePrefs::kDefaultIID}, kAdornmentScalePrefsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
