#pragma once
// Settings the host program was started with, by name, for what a plug-in lets its user try
// out on the stand-in: corvel-host's --news-url sets "news-url", the news feed's address.

#include <optional>
#include <string>
#include <string_view>

namespace host {

void SetLaunchSetting(std::string name, std::string value);
// Nothing when the program set none of that name.
std::optional<std::string> LaunchSetting(std::string_view name);
void ClearLaunchSettings();

}  // namespace host
