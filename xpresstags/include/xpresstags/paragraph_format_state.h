#pragma once
// What the paragraph-format tags of XPress Tags collect between the begin and the commit of their
// lists: tab stops ("*t"), the paragraph format ("*p"), rules above and below ("*ra", "*rb"),
// drop caps ("*d") and keeping lines together ("*kt"). Each begin call resets its own part; the
// tab stop being read is never reset as a whole.

#include "docmodel/color_record.h"
#include "host/ids.h"
#include "host/tab_stops.h"

struct PendingTabStops {
    // The stop being read: a stop that leaves out its alignment or fill takes those of the stop
    // before it, also across tags. A new one aligns left at 0 without leader.
    TabStop stop;
    TabStopTable table;  // the stops of one tag
    bool none = false;   // a bare 0: the tag applies no stops at all
};

struct PendingParagraphValues {
    double leftIndent = 0;
    double firstLineIndent = 0;
    double rightIndent = 0;
    double leading = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    bool leadingIncremental = false;
    bool grid = false;
    UID language = kInvalidUID;
};

struct PendingRule {
    bool on = true;
    bool styleHasRule = false;  // the style sheet shows this rule, so "$" may take its values
    double weight = 1;
    StrokeTypeSpec strokeType;
    ColorSpec color;
    double tint = 1;
    double secondTint = 1;  // read and checked, not applied
    double leftIndent = 0;
    double rightIndent = 0;
    double offset = 0;
    bool textWidth = false;       // the width mode: "T" before the left indent
    bool offsetInPercent = true;  // the offset was given as a fraction of the line
};

struct PendingDropCap {
    int32 characters = 1;
    int32 lines = 1;
};

struct PendingKeepLines {
    bool together = true;
    bool allLines = false;
    int32 startLines = 2;
    int32 endLines = 2;
};

struct PendingParagraphFormat {
    PendingTabStops tabs;
    PendingParagraphValues paragraph;
    PendingRule rule;
    PendingDropCap dropCap;
    PendingKeepLines keep;
};
