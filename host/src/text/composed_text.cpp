// What the composer tells of a story's laid-out text: recomposing, and the line of an index.

#include "host/composed_text.h"

#include "composer.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// The composition of the story an interface is on, brought up to date.
Composition* ComposedStory(const IPMUnknown* on) {
    InterfacePtr<ITextModel> model(on, UseDefaultIID());
    return model ? UpdatedComposition(model->GetStoryRef()) : nullptr;
}

PMRect ColumnArea(IDataBase* db, UID column) {
    InterfacePtr<IGeometry> geometry(db, column, UseDefaultIID());
    return geometry ? geometry->GetInnerBounds() : PMRect{};
}

class FrameListComposer final : public CPMUnknown<IFrameListComposer> {
public:
    using CPMUnknown::CPMUnknown;
    void RecomposeThruLastFrame() override { ComposedStory(this); }
    void RecomposeDamagedFrames() override {
        InterfacePtr<ITextModel> model(this, UseDefaultIID());
        if (model)
            ComposeFirstDamagedFrame(model->GetStoryRef());
    }
};

class LineStrand final : public CPMUnknown<ILineStrand> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 GetLineAt(int32 index, ComposedLine* line) const override {
        const Composition* composition = ComposedStory(this);
        if (!composition)
            return kFalse;
        InterfacePtr<IFrameList> frames(this, UseDefaultIID());
        const UID column = frames->GetNthFrameUID(composition->ColumnOfIndex(index));
        return composition->FindLine(index, ColumnArea(GetBoss()->GetDataBase(), column), line) ? kTrue
                                                                                                : kFalse;
    }
    bool16 GetNextLine(const ComposedLine& line, ComposedLine* next) const override {
        // The rows of a table in one column share their start: the line found there is the
        // last of them, so the walk moves on past the table.
        const int32 start = line.start;
        if (line.count <= 0 || !GetLineAt(start + line.count, next))
            return kFalse;
        return next->start > start ? kTrue : kFalse;
    }
};

}  // namespace

void RegisterComposedTextClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kFrameListComposerImpl, &MakeImplementation<FrameListComposer>},
        {kLineStrandImpl, &MakeImplementation<LineStrand>},
    };
    static const AddIn kAddIns[] = {
        {kTextStoryBoss,
         {{PMIID{IFrameListComposer::kDefaultIID}, kFrameListComposerImpl},
          {PMIID{ILineStrand::kDefaultIID}, kLineStrandImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
