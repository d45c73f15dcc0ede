#pragma once
// Words of face names that the font lookups share.

#include <string_view>

namespace font_words {

// Indexed by the style flags.
inline constexpr std::u16string_view kStyleNames[] = {u"Regular", u"Bold", u"Italic", u"Bold Italic"};
inline constexpr std::u16string_view kPlainWords[] = {u"Regular", u"Roman", u"Plain", u"Normal",
                                                      u"Book",    u"Rmn",   u"Thin"};
inline constexpr std::u16string_view kWeightAndWidthWords[] = {u"Semibold",  u"Heavy", u"Black", u"Narrow",
                                                               u"Condensed", u"Light", u"Thin"};

}  // namespace font_words
