#include "action_run.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/document.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/text_model.h"

namespace host_program {

ActionRun::ActionRun(IDataBase* db, bool progress, std::map<std::string, Layout> layouts,
                     const Passwords& passwords)
    : db(db), progress(progress), layouts(std::move(layouts)), passwords(passwords) {
    InterfacePtr<IStoryList> list(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; list && n < list->GetStoryCount(); ++n) {
        const UIDRef story = list->GetNthStoryRef(n);
        const UID item = FirstFrameOf(story);
        if (item == kInvalidUID)
            continue;
        InterfacePtr<ILabelText> label(db, item, UseDefaultIID());
        const std::string name = label ? label->GetLabel().GetUTF8String() : std::string();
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
    for (int32 up = 0; up < 2 && item != kInvalidUID; ++up) {
        InterfacePtr<IHierarchy> hierarchy(db, item, UseDefaultIID());
        item = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    return item;
}

ActionResult UnknownStory(const std::string& name) { return {kUsage, "no story \"" + name + "\""}; }

ActionResult ActionError(const char* action, int32 status, const std::string& text) {
    char code[32];
    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(status));
    return {kActionFailed, std::string(action) + ": error " + code + (text.empty() ? "" : ": " + text)};
}

bool IsReadableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), R_OK) == 0;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    if (!IsReadableFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    bytes = all.str();
    return true;
}

std::string UnreadableReason(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "a folder, not a file";
    if (access(path.c_str(), R_OK) != 0 || error)
        return std::strerror(errno ? errno : EACCES);
    return "it could not be read whole";
}

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace host_program
