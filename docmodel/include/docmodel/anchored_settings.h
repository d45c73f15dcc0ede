#pragma once
// The anchored-object options of a frame, as the language and the tagged-text readers carry
// them: read from an inline frame (keeping what differs from its object style) and applied to
// the command that makes an item inline. A field that holds its unset value is neither applied
// nor taken as read.

#include <cfloat>

#include "docmodel/page_item.h"

class ICommand;

struct AnchoredObjectSettings {
    // Letter fields hold the index of their letter; the unset value is the count of letters.
    int32 position = 3;      // 0 inline, 1 custom, 2 above the line
    int32 objectPointH = 4;  // "rcle"
    int32 objectPointV = 3;  // "tvb"
    int32 anchorPointH = 4;  // "rcle"
    int32 anchorPointV = 3;  // "tvb"
    int32 xRelativeTo = 5;   // "cfmpa"
    int32 yRelativeTo = 12;  // "cfmpbxhaltio"
    double xOffset = -DBL_MAX;
    double yOffset = -DBL_MAX;
    double aboveLineSpace = -DBL_MAX;
    uint8 option1 = 0xFF;  // 0 off, 1 on, 0xFF unset
    uint8 option2 = 0xFF;
    uint8 option3 = 0xFF;
    // 1: the inline frame sits on the baseline of the text after its anchor.
    uint8 onBaseline = 0;

    void SetDefaults() { *this = AnchoredObjectSettings{}; }
    void SetInlineAtBaseline() {
        position = 0;
        onBaseline = 1;
    }
    // Inline, off the baseline; the offset is kept unless it is -DBL_MAX.
    void SetInlineOffset(double offset);
    bool IsInlineWithOffset() const { return position == 0 && onBaseline == 0; }

    // Every field unset, then what the item's holder holds that its object style would not
    // give a new frame (all of it when the style controls no anchored settings).
    static void LoadFromPageItem(AnchoredObjectSettings* settings, const ZqPageItem& item);
    // Gives the command's anchored-object data every field that is set, with the change mask in
    // the command's integer data; onBaseline is never applied. A missing command or data does
    // nothing.
    static void Apply(const AnchoredObjectSettings& settings, ICommand* command);
};

// The index of the character, compared case-insensitively as an ASCII letter, in "rcle",
// "tvb", "cfmpa" or "cfmpbxhaltio"; false, leaving the output alone, when it is none of them.
bool ParseReferencePointHorizontal(UTF16TextChar character, int32* index);
bool ParseReferencePointVertical(UTF16TextChar character, int32* index);
bool ParseAnchorXRelativeTo(UTF16TextChar character, int32* index);
bool ParseAnchorYRelativeTo(UTF16TextChar character, int32* index);
