// The focus list of a story's text model and the focuses on it.

#include "host/text_focus.h"

#include <vector>

#include "host/object_model.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Keeps the focuses set on a story's text. The list is part of the story object; it creates each
// focus, ties it to that story and holds a reference to it until the focus is removed or the list
// is destroyed. Callers get a reference of their own, so a focus can outlive its place in the
// list: Detach then clears its story, and QueryTextModel answers null while the last range stays
// readable. Ranges change through SetRange alone; an edit of the text does not move them here.
class TextFocus final : public CPMUnknown<ITextFocus> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetStoryRef() const override { return fStory; }
    ITextModel* QueryTextModel() const override {
        if (!fStory.GetDataBase())
            return nullptr;
        return InterfacePtr<ITextModel>(fStory, UseDefaultIID()).forget();
    }
    void SetAuxiliary(bool16 auxiliary) override { fAuxiliary = auxiliary; }
    void SetRange(int32, const FocusRange& range, bool16) override { fRange = range; }
    FocusRange GetCurrentRange() const override { return fRange; }
    int32 GetStart(int32) const override { return fRange.start; }
    int32 GetEnd() const override { return fRange.end; }
    bool16 IsAuxiliary() const override { return fAuxiliary; }
    void Detach() override { fStory = {}; }

    void Attach(const UIDRef& story) { fStory = story; }

private:
    UIDRef fStory;
    FocusRange fRange;
    bool16 fAuxiliary = kFalse;
};

class TextFocusList final : public CPMUnknown<ITextFocusList> {
public:
    using CPMUnknown::CPMUnknown;
    // A copy would hold the same raw pointers without references of its own, and both destructors
    // would release them.
    TextFocusList(const TextFocusList&) = delete;
    TextFocusList& operator=(const TextFocusList&) = delete;
    ~TextFocusList() {
        for (ITextFocus* focus : fFocuses) {
            focus->Detach();
            focus->Release();
        }
    }

    ITextFocus* NewFocus(const FocusRange& range) override {
        auto* focus = static_cast<ITextFocus*>(CreateObject(kTextFocusBoss, PMIID{ITextFocus::kDefaultIID}));
        if (!focus)
            return nullptr;
        // The cast to TextFocus holds because kTextFocusBoss binds ITextFocus to kTextFocusImpl
        // below; with another implementation bound there it would be wrong.
        static_cast<TextFocus*>(focus)->Attach(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        focus->SetRange(0, range, kFalse);
        fFocuses.push_back(focus);
        // The reference from CreateObject stays with the list; this second one goes to the caller,
        // who has to release it.
        focus->AddRef();
        return focus;
    }
    bool16 RemoveFocus(const ITextFocus* focus) override {
        for (auto it = fFocuses.begin(); it != fFocuses.end(); ++it) {
            if (*it == focus) {
                (*it)->Detach();
                (*it)->Release();
                // erase invalidates the iterator, so the loop has to end here. NewFocus pushes a
                // focus once, so there is no second entry to look for.
                fFocuses.erase(it);
                return kTrue;
            }
        }
        return kFalse;
    }
    int32 GetFocusCount() const override { return static_cast<int32>(fFocuses.size()); }
    ITextFocus* QueryNthFocus(int32 n, ClassID* focusClass) const override {
        if (n < 0 || n >= GetFocusCount())
            return nullptr;
        if (focusClass)
            *focusClass = kTextFocusBoss;
        ITextFocus* focus = fFocuses[static_cast<std::size_t>(n)];
        focus->AddRef();
        return focus;
    }

private:
    std::vector<ITextFocus*> fFocuses;
};

}  // namespace

void RegisterTextFocusClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTextFocusImpl, &MakeImplementation<TextFocus>},
        {kTextFocusListImpl, &MakeImplementation<TextFocusList>},
    };
    static const ClassDescription kClasses[] = {
        {kTextFocusBoss, ClassID{}, {{PMIID{ITextFocus::kDefaultIID}, kTextFocusImpl}}},
    };
    // This binding puts the list on the story object itself, which is why NewFocus can take
    // GetBoss() as the story.
    static const AddIn kAddIns[] = {
        {kTextStoryBoss, {{PMIID{ITextFocusList::kDefaultIID}, kTextFocusListImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
