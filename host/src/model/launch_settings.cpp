/*
 * Keeps launch settings by name in one map for the process, with each access under gMutex.
 */
#include "host/launch_settings.h"

#include <map>
#include <mutex>

namespace {

std::mutex gMutex;

std::map<std::string, std::string, std::less<>>& Settings() {
    static std::map<std::string, std::string, std::less<>> settings;
    return settings;
}

}  // namespace

namespace host {

void SetLaunchSetting(std::string name, std::string value) {
    std::lock_guard lock(gMutex);
    Settings()[std::move(name)] = std::move(value);
}

std::optional<std::string> LaunchSetting(std::string_view name) {
    std::lock_guard lock(gMutex);
    const auto found = Settings().find(name);
    // Returns a copy, which stays good after the lock is released; nullopt tells a missing setting
    // from an empty one.
    return found != Settings().end() ? std::optional<std::string>(found->second) : std::nullopt;
}

void ClearLaunchSettings() {
    std::lock_guard lock(gMutex);
    Settings().clear();
}

}  // namespace host
