/*
 * Holds what the handlers share while a run's actions work on one document, and shapes the
 * failures they return. The constructor walks the story list once, asks FirstFrameOf for each
 * story's frame and files the story in `stories` under that frame's label. The free functions turn
 * names, status numbers and host errors into an exit code with its message.
 */
#include "action_run.h"

#include <chrono>
#include <cstdio>

#include "host/document.h"
#include "host/error_utils.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/text_model.h"

namespace host_program {

ActionRun::ActionRun(IDataBase* database, bool showProgress, std::map<std::string, Layout> layoutsByName,
                     const Passwords& given)
    : db(database), progress(showProgress), layouts(std::move(layoutsByName)), passwords(given) {
    InterfacePtr<IStoryList> list(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; list && n < list->GetStoryCount(); ++n) {
        const UIDRef story = list->GetNthStoryRef(n);
        const UID item = FirstFrameOf(story);
        if (item == kInvalidUID)
            continue;
        InterfacePtr<ILabelText> label(db, item, UseDefaultIID());
        const std::string name = label ? label->GetLabel().GetUTF8String() : std::string();
        // emplace keeps an entry that is already there, so of two stories whose first frames share
        // a label the earlier in the list keeps the name.
        if (!name.empty())
            stories.emplace(name, story.GetUID());
    }
}

UID ActionRun::FirstFrameOf(const UIDRef& story) const {
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames || frames->GetFrameCount() == 0)
        return kInvalidUID;
    // Column, text frame, frame.
    UID item = frames->GetNthFrameUID(0);
    // Two steps up from the column: the first reaches the text frame, the second the frame that
    // bears the label. A missing hierarchy ends the climb with kInvalidUID.
    for (int32 up = 0; up < 2 && item != kInvalidUID; ++up) {
        InterfacePtr<IHierarchy> hierarchy(db, item, UseDefaultIID());
        item = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    return item;
}

ActionResult UnknownStory(const std::string& name) { return {kUsage, "no story \"" + name + "\""}; }

ActionResult ActionError(const char* action, int32 status, const std::string& text) {
    char code[32];
    // The cast prints the status's bits, so -1 reads 0xFFFFFFFF.
    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(status));
    return {kActionFailed, std::string(action) + ": error " + code + (text.empty() ? "" : ": " + text)};
}

std::string ErrorText(ErrorCode error) { return ErrorUtils::PMGetErrorString(error).GetUTF8String(); }

ActionResult NotSaved(const std::string& path, ErrorCode error) {
    return {kDocument, "cannot save " + path + ": " + ErrorText(error)};
}

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace host_program
