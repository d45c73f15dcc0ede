#pragma once
// The host's panel with its two text fields, as corvel-host's `field` and `fields` set and show
// them: what the menu's field actions type into.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host_program {

// Shows the panel and puts the UTF-8 text into its field 1 or 2; with a selection, the field
// takes the key focus with those characters selected (as far as the text reaches).
void SetHostField(int32_t field, const std::string& text,
                  std::optional<std::pair<int32_t, int32_t>> selection);

// The lines `fields` prints: each field's text, the key focus with its selection, and each text
// a field handed the host.
std::vector<std::string> HostFieldLines();

}  // namespace host_program
