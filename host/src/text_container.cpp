// Text containers: one thread of a story, named by its story and thread ID.

#include "host/text_container.h"

#include "host/object_model.h"
#include "host/text_model.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// Holds only the story reference and the thread ID. The range is looked up on each call, so edits
// that move the thread in the story cannot leave a stale position here.
class TextContainer final : public CPMUnknown<ITextContainer> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef GetStoryRef() const override { return fStory; }
    int32 GetThreadStart(int32) const override {
        // GetTextRange writes either the thread's start or -1 here, so -1 is the answer when the
        // thread is gone.
        int32 start = -1;
        GetTextRange(&start);
        return start;
    }
    int32 GetTextRange(int32* start) const override {
        int32 length = 0;
        // The smart pointer takes over the reference QueryThreadModel returns and releases it when
        // the if statement ends.
        if (InterfacePtr<ITextModel> model(QueryThreadModel(start, &length)); !model) {
            *start = -1;
            return 0;
        }
        return length;
    }
    ITextModel* QueryTextModel() const override {
        int32 start = 0;
        int32 length = 0;
        return QueryThreadModel(&start, &length);
    }

    void Attach(const UIDRef& story, int32 threadID) {
        fStory = story;
        fThreadID = threadID;
    }

private:
    // The story's model with the thread's range, or null when the story or the thread is gone.
    ITextModel* QueryThreadModel(int32* start, int32* length) const {
        InterfacePtr<ITextModel> model(fStory, UseDefaultIID());
        if (!model || !model->GetThreadRangeByID(fThreadID, start, length))
            return nullptr;
        // forget() passes the pointer's reference to the caller, who must release it.
        return model.forget();
    }

    UIDRef fStory;
    int32 fThreadID = 0;
};

}  // namespace

// The thread is looked up before anything is created, so an unknown story or thread gives null and
// no object.
ITextContainer* NewTextContainer(const UIDRef& story, int32 threadID) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    int32 start = 0;
    int32 length = 0;
    if (!model || !model->GetThreadRangeByID(threadID, &start, &length))
        return nullptr;
    auto* container =
        static_cast<ITextContainer*>(CreateObject(kTextContainerBoss, PMIID{ITextContainer::kDefaultIID}));
    // The cast holds because kTextContainerBoss is registered below with the implementation that
    // makes TextContainer; a different implementation there would break it.
    if (container)
        static_cast<TextContainer*>(container)->Attach(story, threadID);
    return container;
}

void RegisterTextContainerClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTextContainerImpl, &MakeImplementation<TextContainer>},
    };
    static const ClassDescription kClasses[] = {
        {kTextContainerBoss, ClassID{}, {{PMIID{ITextContainer::kDefaultIID}, kTextContainerImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host
