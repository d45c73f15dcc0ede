#pragma once
// A text made of runs, each run with the font it states or none: the form of shared and inline
// strings. A view stays valid as long as what it was taken from.

#include <span>
#include <string_view>

#include "workbook/workbook_font.h"

struct ZqTextRun {
    uint32 offset = 0;  // into the rich text's text
    uint32 length = 0;
    const ZqWorkbookFont* font = nullptr;  // the run's own font, or null
};

struct ZqRichTextView {
    std::string_view text;  // every run's text, joined
    // A plain string is one run without a font; a string stating no text at all has none.
    std::span<const ZqTextRun> runs;

    std::string_view RunText(const ZqTextRun& run) const { return text.substr(run.offset, run.length); }
};
