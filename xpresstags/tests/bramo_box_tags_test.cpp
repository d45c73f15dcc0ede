/*
 * Exercises the scanner's box tags: the cases scan short tagged texts and compare the reported
 * statuses and one aspect of the resulting box with short strings. Read scans with a fresh
 * StatusAgent and joins its statuses, Field formats the box record the scanner kept, and Check
 * runs both over a table. The scanner itself, with its box settings, version and page origin,
 * lives on from one read to the next, so the order of cases matters. Field has to follow the Read
 * it describes, since the next box changes the record.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "docmodel/layout_settings.h"
#include "host/swatches.h"
#include "host/testing/faults.h"
#include "scanner_fixture.h"
#include "tag_values.h"

namespace {

// -DBL_MAX marks an unset measure and shows as "u", which keeps it apart from a real 0. The format
// rounds to six significant digits and drops trailing zeros.
std::string Number(double value) {
    if (value == -DBL_MAX)
        return "u";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Text(const U16String& text) {
    return RecordingTagsAgent::Show(text.data(), static_cast<int32>(text.size()));
}

// A letter for the kind comes first: "b2" is built-in colour 2, "s:Teal" a swatch by name. A kind
// not handled here shows as "k" and its number, so it fails the comparison instead of passing for
// a known one.
std::string Color(const ColorSpec& color) {
    switch (color.kind) {
    case ColorSpec::kUnset:
        return "u";
    case ColorSpec::kBuiltIn:
        return "b" + std::to_string(color.data.builtIn);
    case ColorSpec::kSwatchName:
        return "s:" + RecordingTagsAgent::Show(color.name.units, color.name.Length());
    default:
        return "k" + std::to_string(color.kind);
    }
}

// Statuses the reader reports, as "<status>@<element>".
class StatusAgent final : public CTagScannerAgent {
public:
    std::vector<std::string> statuses;
    int32 boxes = 0;
    // The zero lets the scan go on, so one scan can collect several statuses. List elements count
    // from 1: "9@1" is status 9 at the first element, while "1@0" belongs to a tag that has no
    // list.
    int32 ReportStatus(TagScanStatus status, const UTF16TextChar*, int32 element) override {
        statuses.push_back(std::to_string(status) + "@" + std::to_string(element));
        return 0;
    }
    // Only counts; what the box holds is checked afterwards through the scanner's own record.
    int32 BeginPageItem(ZqBasePageItemInfo*, AnchoredBoxRecord*) override {
        ++boxes;
        return 0;
    }
};

struct BoxTagsTest : ScannerFixture {
    StatusAgent agent;

    // Scans the text with a fresh agent; the statuses it reported, joined by spaces.
    std::string Read(const std::u16string& text) {
        // Clears the statuses and the box count, so both speak of this scan alone.
        agent = StatusAgent();
        // A refused element does not make the scan fail: it must return 0 whatever statuses were
        // reported.
        EXPECT_EQ(ScanWith(text, &agent, 1), 0);
        std::string shown;
        for (const std::string& status : agent.statuses)
            shown += (shown.empty() ? "" : " ") + status;
        return shown;
    }

    const AnchoredBoxRecord& Box() const { return scanner->GetBoxSettings(); }
    const ZqPageItemInfo& Info() const { return static_cast<const ZqPageItemInfo&>(*Box().info); }
    // The casts are unchecked, so the last box must be of the matching kind: a text box for
    // TextInfo, a picture box for ImageInfo.
    const ZqTextItemInfo& TextInfo() const { return static_cast<const ZqTextItemInfo&>(*Box().info); }
    const ZqImageItemInfo& ImageInfo() const { return static_cast<const ZqImageItemInfo&>(*Box().info); }

    // One aspect of the last box, written out briefly.
    std::string Field(const std::string& name) const {
        // The branches return fixed layouts that the expected strings copy, so a change in the
        // order or spacing of the parts also means changing the tables that name that aspect.
        const AnchoredBoxRecord& box = Box();
        const ZqPageItemInfo& info = Info();
        if (name == "bounds")
            return Number(info.bounds[0]) + "," + Number(info.bounds[1]) + "," + Number(info.bounds[2]) +
                   "," + Number(info.bounds[3]);
        // "2 c3 n7 s0 '' 20,0" reads as mode 2, corner 3, reference number 7, scope 0, no
        // reference name and relative offsets 20 and 0.
        if (name == "position")
            return std::to_string(box.positionMode) + " c" + std::to_string(box.referenceCorner) + " n" +
                   std::to_string(box.referenceNumber) + " s" + std::to_string(box.referenceScope) + " '" +
                   Text(box.referenceName) + "' " + Number(box.relativeX) + "," + Number(box.relativeY);
        if (name == "width")
            return "S" + std::to_string(box.widthFitShrink) + "F" + std::to_string(box.widthFitFill) + "C" +
                   std::to_string(box.widthFlagC) + "R" + std::to_string(box.widthFlagR) + " A" +
                   Number(box.widthLimitA) + " B" + Number(box.widthLimitB);
        // The letter B occurs three times here: as a flag, as the second limit and, at the very
        // end, as the value that goes with the flag.
        if (name == "height")
            return "S" + std::to_string(box.heightFitShrink) + "F" + std::to_string(box.heightFitFill) + "C" +
                   std::to_string(box.heightFlagC) + "R" + std::to_string(box.heightFlagR) + "L" +
                   std::to_string(box.heightFlagL) + "B" + std::to_string(box.heightFlagB) + " A" +
                   Number(box.heightLimitA) + " B" + Number(box.heightLimitB) + " L" +
                   Number(box.heightLValue) + " B" + Number(box.heightBValue);
        if (name == "transform")
            return Number(info.rotation) + "," + Number(info.skew);
        // "B-" means that the graphic flag was not set at all, which a 0 after the B would not
        // tell.
        if (name == "letters")
            return "B" + (info.graphicFlagSet ? std::to_string(info.graphicFlag) : std::string("-")) + "H" +
                   std::to_string(info.flipHorizontal) + "V" + std::to_string(info.flipVertical) + "K" +
                   std::to_string(box.flagK) + "L" + std::to_string(box.flagL) + "T" +
                   std::to_string(box.flagT) + "U" + std::to_string(box.flagU) + "R" +
                   std::to_string(box.lineFlagR);
        if (name == "anchor") {
            // Neighbouring numbers run together: "4343" is four points of one digit each, and
            // "2552550" is 255, 255 and 0. The offsets come as x, y and the space above the line.
            const AnchoredObjectSettings& a = box.anchoring;
            return std::to_string(a.position) + " " + std::to_string(a.objectPointH) +
                   std::to_string(a.objectPointV) + std::to_string(a.anchorPointH) +
                   std::to_string(a.anchorPointV) + " " + std::to_string(a.xRelativeTo) + "," +
                   std::to_string(a.yRelativeTo) + " " + Number(a.xOffset) + "," + Number(a.yOffset) + "," +
                   Number(a.aboveLineSpace) + " " + std::to_string(a.option1) + std::to_string(a.option2) +
                   std::to_string(a.onBaseline);
        }
        if (name == "wrap") {
            // The first two flags run together: "-1255,255" is -1, 255 and 255, and "0255,255" is
            // 0, 255 and 255. The offsets follow as top, left, bottom and right.
            const TextWrapSettings& w = info.textWrap;
            return std::to_string(w.mode) + " c" + std::to_string(w.contourType) + " i" +
                   std::to_string(w.channelOrPathIndex) + " " + std::to_string(w.invert) +
                   std::to_string(w.insideEdges) + "," + std::to_string(w.lastFlag) + " " +
                   Number(w.extraDistance) + "," + Number(w.tolerance) + "," + Number(w.threshold) + " " +
                   Number(w.topOffset) + "," + Number(w.leftOffset) + "," + Number(w.bottomOffset) + "," +
                   Number(w.rightOffset);
        }
        if (name == "stroke")
            return std::to_string(info.shape) + " w" + Number(info.strokeWeight) + " r" +
                   Number(info.cornerSize) + " a" + std::to_string(info.strokeAlignment) + " e" +
                   std::to_string(info.endCap);
        if (name == "colors")
            return Color(info.strokeColor) + "/" + Number(info.strokeTint) + " " + Color(info.fillColor) +
                   "/" + Number(info.fillTint) + " " + Color(info.gapColor) + "/" + Number(info.gapTint);
        if (name == "strokeType")
            return std::to_string(info.strokeType.kind) + ":" + std::to_string(info.strokeType.builtIn) +
                   ":" + RecordingTagsAgent::Show(info.strokeType.name.units, info.strokeType.name.Length());
        if (name == "style")
            return Text(info.objectStyle);
        if (name == "names") {
            std::string shown = "'" + Text(box.styleName1) + "' '" + Text(box.styleName2) + "'";
            for (const TaggedBoxPair& pair : box.pairs)
                shown += " " + Text(pair.name) + "=" + Text(pair.value);
            return shown;
        }
        if (name == "text") {
            const ZqTextItemInfo& t = TextInfo();
            return std::to_string(t.columnCount) + " g" + Number(t.gutter) + " " + Number(t.topInset) + "," +
                   Number(t.leftInset) + "," + Number(t.bottomInset) + "," + Number(t.rightInset) + " f" +
                   std::to_string(t.textOptionC) + ":" + Number(t.textOptionB) + " j" +
                   std::to_string(t.textOptionD) + ":" + Number(t.textOptionA);
        }
        if (name == "picture") {
            const ZqImageItemInfo& p = ImageInfo();
            return std::to_string(box.fittingMode) + " k" + std::to_string(p.fittingKind) + " p" +
                   std::to_string(p.referencePoint) + " a" + std::to_string(p.autoFit) + " " +
                   Number(p.horizontalScale) + "," + Number(p.verticalScale) + " " +
                   Number(p.horizontalOffset) + "," + Number(p.verticalOffset) + " " +
                   Number(p.pictureRotation) + "," + Number(p.pictureSkew) + " P" +
                   std::to_string(p.pictureFlag) + " '" + Text(box.picturePath) + "' " +
                   std::to_string(box.pdfPage) + "/" + std::to_string(box.pdfCrop) + " #" + box.pictureCode;
        }
        // The digit tells whether the arrowhead was set: "1''" is one set to an empty name, "0''"
        // one left unset.
        if (name == "arrows")
            return std::to_string(info.startArrowheadSet) + "'" +
                   RecordingTagsAgent::Show(info.startArrowhead.units, info.startArrowhead.Length()) + "' " +
                   std::to_string(info.endArrowheadSet) + "'" +
                   RecordingTagsAgent::Show(info.endArrowhead.units, info.endArrowhead.Length()) + "'";
        // A misspelt field name has to fail the test by itself, since a returned string alone says
        // nothing about the name.
        ADD_FAILURE() << "no field " << name;
        return "";
    }

    // The first-baseline kind and minimum of the text-box record.
    std::string TextInfoOf() const {
        // Reads the scanner's text record directly and not through Box(), so it also serves after
        // a tag that begins no box.
        return std::to_string(scanner->GetTextItemInfo().textOptionC) + ":" +
               Number(scanner->GetTextItemInfo().textOptionB);
    }

    struct Case {
        std::u16string text;
        std::string field;
        std::string expected;
        // Left empty, it demands that no status is reported, so such a case also checks that the
        // text is accepted.
        std::string statuses = "";
    };
    void Check(const std::vector<Case>& cases) {
        // The cases share one scanner and see what earlier ones left behind. A mismatch does not
        // stop the loop: it is shown with its text and the remaining cases still run.
        for (const Case& c : cases) {
            const std::string shown =
                RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
            EXPECT_EQ(Read(c.text), c.statuses) << shown;
            EXPECT_EQ(Field(c.field), c.expected) << shown;
        }
    }
};

// A list of `count` elements, empty but for the one at `index`.
std::u16string ListWith(const std::u16string& tag, int32 count, int32 index, const std::u16string& value) {
    // With count 3, index 1 and value 50 the tag &tb gives "<&tb(,50,)>". The commas are written
    // for the empty elements too, as they alone fix the position of the value.
    std::u16string text = u"<" + tag + u"(";
    for (int32 i = 0; i < count; ++i) {
        if (i > 0)
            text += u",";
        if (i == index)
            text += value;
    }
    return text + u")>";
}

TEST_F(BoxTagsTest, EachFormPlacesItsSlotsWhereItsTableSays) {
    // The element index of each probed slot in a form; -1 where the form lacks it.
    struct Form {
        std::u16string tag;
        int32 x, width, rotation, anchor, wrap, stroke, wrapOffsets, kindFirst, styleName2, objectStyle;
    };
    // A u puts x and y first, so the width moves from index 0 to 2. A 2 adds rotation, skew and
    // letters, so the anchor moves from 2 to 5 in "&tb2". The forms with u have no anchor slot and
    // the plain ones no wrap slot. In the line forms one more slot follows the size, so anchor and
    // stroke sit one further on.
    const Form forms[] = {
        {u"&tb", -1, 0, -1, 2, -1, 3, 9, 10, -1, 18}, {u"&tbu", 0, 2, -1, -1, 4, 5, 11, 12, 20, 21},
        {u"&tb2", -1, 0, 2, 5, 6, 7, 13, 14, -1, 22}, {u"&tbu2", 0, 2, 4, -1, 7, 8, 14, 15, 23, 24},
        {u"&pb", -1, 0, -1, 2, -1, 3, 9, 10, -1, 20}, {u"&pbu", 0, 2, -1, -1, 4, 5, 11, 12, 22, 23},
        {u"&pb2", -1, 0, 2, 5, 6, 7, 13, 14, -1, 24}, {u"&pbu2", 0, 2, 4, -1, 7, 8, 14, 15, 25, 26},
        {u"&nb", -1, 0, -1, 2, -1, 3, 9, 10, -1, 11}, {u"&nbu", 0, 2, -1, -1, 4, 5, 11, 12, 13, 14},
        {u"&nb2", -1, 0, 2, 5, 6, 7, 13, 14, -1, 15}, {u"&nbu2", 0, 2, 4, -1, 7, 8, 14, 15, 16, 17},
        {u"&lb", -1, 0, -1, 3, -1, 4, 8, 9, -1, 11},  {u"&lbu", 0, 2, -1, -1, 5, 6, 10, 11, 13, 14},
    };
    for (const Form& form : forms) {
        // The object style is the last slot, so its index plus one is the length of a full list,
        // 19 for "&tb".
        const int32 count = form.objectStyle + 1;
        const bool line = form.tag[1] == 'l';
        const std::string name =
            RecordingTagsAgent::Show(form.tag.data(), static_cast<int32>(form.tag.size()));
        // The list has its full length but a single value, so a slot table that is off by one puts
        // the value into another field and the comparison shows it.
        const auto probe = [&](int32 index, const std::u16string& value, const std::string& field,
                               const std::string& expected) {
            if (index < 0)
                return;
            EXPECT_EQ(Read(ListWith(form.tag, count, index, value)), "") << name << " " << index;
            EXPECT_EQ(Field(field), expected) << name << " " << index;
        };
        // The default size moves along with x: the right edge is 10 + 72 = 82.
        probe(form.x, u"10", "bounds", "10,0,82,72");
        probe(form.width, u"50", "bounds", "0,0,50,72");
        probe(form.rotation, u"30", "transform", "30,u");
        probe(form.anchor, u"C", "anchor", "1 4343 5,12 u,u,u 2552550");
        probe(form.wrap, u"X", "wrap", "3 c6 i-1 -1255,255 u,u,u u,u,u,u");
        // With only a weight given, a line has shape 0 and a box shape 1.
        probe(form.stroke, u"4", "stroke", std::string(line ? "0" : "1") + " w4 ru a1 e0");
        // Offsets alone leave the mode unset, but for the plain form's inline box, which does
        // not wrap.
        const bool plain = form.tag.find_first_of(u"u2") == std::u16string::npos;
        probe(form.wrapOffsets, u"(1,2,3,4)", "wrap",
              std::string(plain ? "0" : "11") + " c6 i-1 -1255,255 u,u,u 1,2,3,4");
        probe(form.styleName2, u"two", "names", "'' 'two'");
        // The bar in a style name becomes U+E00B, which Show writes out as its code; the final B
        // is the letter that followed the bar.
        probe(form.objectStyle, u"\"A|B\"", "style", "AU+E00BB");
        // The kind's first own slot.
        switch (form.tag[1]) {
        case 't':
            probe(form.kindFirst, u"3", "text", "3 g3 0,0,0,0 f1:0 j0:0");
            break;
        case 'p':
            probe(form.kindFirst, u"C", "picture", "2 k4 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #");
            break;
        case 'n':
            probe(form.kindFirst, u"(a,1)", "names", "'' '' a=1");
            break;
        default:
            // The single word double sets the arrowheads of both ends.
            probe(form.kindFirst, u"double", "arrows", "1'Curved' 1'Curved'");
            break;
        }
        // Elements beyond the last slot are ignored.
        EXPECT_EQ(Read(ListWith(form.tag, count + 3, count + 1, u"\"x\"")), "") << name;
    }
}

// Coordinates are held within 15552 points either way, so 99999 gives a left edge of 15552 and a
// right edge of 15552 + 72 = 15624. Corners are numbered TL 0, BL 1, TR 2 and BR 3, in capitals or
// small letters. A refused sub-element drops the whole position: (20,XY) reports status 1 and
// leaves mode, number and offsets at their defaults.
TEST_F(BoxTagsTest, PositionAndSize) {
    // Where size letters exclude each other the last one wins: SF gives F, FS gives S, CR gives R
    // and LB gives B. The fifth value belongs to the height's L or B and is refused without one of
    // them. A picture box of width 0.1 is widened to 0.25, while a text box of width 0 keeps it
    // and reports status 10. A limit of -5 stays in a picture box's height but becomes 0 in a text
    // box's width.
    Check({
        // An anchored box with no parameters is 72 by 72 points.
        {u"<&pb()>", "bounds", "0,0,72,72"},
        {u"<&pbu(20,30)>", "bounds", "20,30,92,102"},
        {u"<&pbu(20,30)>", "position", "1 c0 n1 s0 '' 0,0"},
        // A corner suffix places the box relative to a reference by its corner.
        {u"<&pbu(20TL2,5)>", "position", "2 c0 n2 s0 '' 20,5"},
        {u"<&pbu(20TL2,5)>", "bounds", "0,0,72,72"},
        {u"<&pbu(20br7)>", "position", "2 c3 n7 s0 '' 20,0"},
        {u"<&pbu(20B)>", "position", "3 c0 n1 s0 '' 0,0"},
        {u"<&pbu(20B)>", "bounds", "20,0,92,72"},
        {u"<&pbu((20,P))>", "position", "3 c0 n1 s0 '' 0,0"},
        // Sub-elements: the corner, then a reference by name or number, then its scope.
        {u"<&pbu((20,BL,\"frame\",D))>", "position", "2 c1 n1 s2 'frame' 20,0"},
        {u"<&pbu((20,TR,9,p))>", "position", "2 c2 n9 s1 '' 20,0"},
        {u"<&pbu((20,,9))>", "position", "2 c0 n9 s0 '' 20,0"},
        {u"<&pbu((20,XY))>", "position", "1 c0 n1 s0 '' 0,0", "1@1"},
        {u"<&pbu((20,,101))>", "position", "1 c0 n1 s0 '' 0,0", "10@1"},
        {u"<&pbu((20,,,Q))>", "position", "1 c0 n1 s0 '' 0,0", "1@1"},
        {u"<&pbu(99999,-99999)>", "bounds", "15552,-15552,15624,-15480"},
        {u"<&pbu(abc)>", "bounds", "0,0,72,72", "9@1"},
        // Width and height, with a limit after "?" or "!".
        {u"<&pb(100,50)>", "bounds", "0,0,100,50"},
        {u"<&pb(100?50)>", "width", "S1F0C0R0 A50 B0"},
        {u"<&pb(100!50)>", "width", "S0F1C0R0 A50 B0"},
        {u"<&pb(100!50)>", "bounds", "0,0,100,72"},
        {u"<&pb(,100?-5)>", "height", "S1F0C0R0L0B0 A-5 B0 L0 B0"},
        {u"<&tb(100?-5)>", "width", "S1F0C0R0 A0 B0"},
        {u"<&pb(0.1)>", "bounds", "0,0,0.25,72"},
        {u"<&tb(0)>", "bounds", "0,0,0,72", "10@1"},
        // Letters, limits, and the height's L or B value.
        {u"<&pb((100,SF,3,4))>", "width", "S0F1C0R0 A3 B4"},
        {u"<&pb((100,FS))>", "width", "S1F0C0R0 A0 B0"},
        {u"<&pb((100,C))>", "width", "S0F0C1R0 A0 B0"},
        {u"<&pb((100,CR))>", "width", "S0F0C0R1 A0 B0"},
        {u"<&pbu(0,0,(100,C))>", "width", "S0F0C0R0 A0 B0"},
        {u"<&pb((100,?x))>", "width", "S1F0C0R0 A0 B0", "1@1"},
        {u"<&pb((100,L))>", "width", "S0F0C0R0 A0 B0", "1@1"},
        {u"<&pb(,(100,L,1,2,7))>", "height", "S0F0C0R0L1B0 A1 B2 L7 B0"},
        {u"<&pb(,(100,LB,,,7))>", "height", "S0F0C0R0L0B1 A0 B0 L0 B7"},
        {u"<&pb(,(100,,,,7))>", "height", "S0F0C0R0L0B0 A0 B0 L0 B0", "1@2"},
        {u"<&pb(,(100,L,,,x))>", "height", "S0F0C0R0L1B0 A0 B0 L0 B0"},
    });
}

// Rotation stops at 360 and skew at -75, without a status. P changes the picture box but is taken
// without effect by "&nb2", and R does the same for the line and the picture box. In HZ the
// unknown Z gets status 1 at element 5, but the H before it has taken effect.
TEST_F(BoxTagsTest, TransformationAndLetters) {
    Check({
        {u"<&pb2(,,30,20)>", "transform", "30,20"},
        {u"<&pb2(,,400,-80)>", "transform", "360,-75"},
        {u"<&pb2(,,,,bhkLouTV)>", "letters", "B1H1V1K1L1T1U1R0"},
        {u"<&pb2(,,,,P)>", "picture", "1 k4 p9 a-1 1,1 0,0 0,0 P1 '' 1/1 #"},
        {u"<&nb2(,,,,P)>", "letters", "B-H0V0K0L0T0U0R0"},
        {u"<&pb2(,,,,R)>", "letters", "B-H0V0K0L0T0U0R0"},
        {u"<&lb(,,R)>", "letters", "B-H0V0K0L0T0U0R1"},
        {u"<&pb2(,,,,HZ)>", "letters", "B-H1V0K0L0T0U0R0", "1@5"},
    });
}

// With the anchor left out or refused, the y offset is 0; a bare A leaves it unset and turns the
// last digit to 1, the baseline flag. An inline offset of 900 is held to 828, and one that does
// not parse stays unset without a status.
TEST_F(BoxTagsTest, AnchoredObjectSettings) {
    // In the custom form lt and rb fill the two points, p and o the relative-to values, and 5 and
    // -6 the offsets; an offset of 20000 is held to 10000. Above the line, 4 is the space above
    // and 8 the y offset, so they show in reverse as "u,8,4", and the two nines after them are
    // ignored.
    Check({
        // Unset, the box is inline with offset 0.
        {u"<&pb()>", "anchor", "0 4343 5,12 u,0,u 2552550"},
        {u"<&pb(,,A)>", "anchor", "0 4343 5,12 u,u,u 2552551"},
        {u"<&pb(,,(B,-12))>", "anchor", "0 4343 5,12 u,-12,u 2552550"},
        {u"<&pb(,,(B,900))>", "anchor", "0 4343 5,12 u,828,u 2552550"},
        {u"<&pb(,,(B,x))>", "anchor", "0 4343 5,12 u,u,u 2552550"},
        {u"<&pb(,,(A,PS))>", "anchor", "0 4343 5,12 u,u,u 111"},
        // Custom: both reference points, both relative-to letters, both offsets.
        {u"<&pb(,,(C,PSx,lt,rb,p,5,o,-6))>", "anchor", "1 2002 3,11 5,-6,u 110"},
        {u"<&pb(,,(C,,l,rb,z,20000,q))>", "anchor", "1 4302 5,12 10000,u,u 2552550"},
        {u"<&pb(,,(C,,lz))>", "anchor", "1 4343 5,12 u,u,u 2552550", "1@3"},
        // Above the line: the alignment letter, the space above and the offset.
        {u"<&pb(,,(O,,c,4,8,9,9))>", "anchor", "2 4313 5,12 u,8,4 2552550"},
        {u"<&pb(,,(O,,q))>", "anchor", "2 4343 5,12 u,u,u 2552550", "1@3"},
        {u"<&pb(,,Z)>", "anchor", "0 4343 5,12 u,0,u 2552550", "1@3"},
        // The page-placed forms have no anchoring.
        {u"<&pbu2(,,,,,,,C)>", "anchor", "0 4343 5,12 u,0,u 2552550"},
    });
}

// Values are held to their limits: index 300 to 255, distance 400 to 288, tolerance 200 to 100.
// The threshold is given in percent and stored as a fraction, so 40 becomes 0.4 and 200 is held to
// 1. Mode E is taken for a picture box but refused for "&nb2", which then gets the box defaults.
TEST_F(BoxTagsTest, TextWrap) {
    // A single offset applies to all four sides, while a list fills only the sides it gives:
    // (-300,2,3) leaves the right one unset and holds the top one to -288. Offsets stay stored
    // even where the mode comes out as 0, as for (B,3).
    Check({
        {u"<&pb2(,,,,,,(J,IES,7,10,50,40,T))>", "wrap", "2 c3 i7 10,255 10,50,0.4 u,u,u,u"},
        {u"<&pb2(,,,,,,(X,UsO,300,400,200,200,a))>", "wrap", "3 c4 i255 00,0 288,100,1 u,u,u,u"},
        {u"<&pb2(,,,,,,(X,,-5,x))>", "wrap", "3 c6 i-1 -1255,255 u,u,u u,u,u,u"},
        {u"<&pb2(,,,,,,E)>", "wrap", "9 c6 i-1 -1255,255 u,u,u u,u,u,u"},
        {u"<&nb2(,,,,,,E)>", "wrap", "1 c5 i0 0255,255 u,u,u 0,0,0,0", "1@7"},
        {u"<&pb2(,,,,,,(N,,,,,,Z))>", "wrap", "0 c6 i-1 -1255,255 u,u,u u,u,u,u", "1@7"},
        {u"<&pb2(,,,,,,,,,,,,,(-300,2,3))>", "wrap", "11 c6 i-1 -1255,255 u,u,u -288,2,3,u"},
        // Wholly unset: the box defaults, and no wrap for the plain form's inline box.
        {u"<&pb2()>", "wrap", "1 c5 i0 0255,255 u,u,u 0,0,0,0"},
        {u"<&pb()>", "wrap", "0 c5 i0 0255,255 u,u,u 0,0,0,0"},
        {u"<&lbu()>", "wrap", "0 c5 i0 0255,255 u,u,u 0,0,0,0"},
        // The plain form: an inline box at or below its baseline never wraps; any other wraps
        // when it has offsets.
        {u"<&pb(,,(B,-3),,,,,,,4)>", "wrap", "1 c6 i-1 -1255,255 u,u,u 4,4,4,4"},
        {u"<&pb(,,A,,,,,,,4)>", "wrap", "1 c6 i-1 -1255,255 u,u,u 4,4,4,4"},
        {u"<&pb(,,A)>", "wrap", "1 c5 i0 0255,255 u,u,u 0,0,0,0"},
        {u"<&pb(,,(B,3),,,,,,,4)>", "wrap", "0 c6 i-1 -1255,255 u,u,u 4,4,4,4"},
    });
}

// The second sub-element is a radius or a letter: 12 is a radius, while O with nothing after it
// gives shape 5. In (600,O,C,O) the C decides the shape, the radius becomes 0, the last O gives
// alignment 2 and the weight is held to 504. A refused sub-element does not undo the weight before
// it.
TEST_F(BoxTagsTest, StrokeCornersColoursAndTints) {
    // The swatch has to exist before its name is scanned. A name that is neither a swatch nor a
    // known colour word gets status 5, as Unknown shows, and the default colour stays.
    host::NewSwatch(builder.GetDataBase(), u"Teal");
    // Colours show as stroke, fill and gap, each with its tint. Tints are percentages with or
    // without the sign, so 50 gives 0.5 and 20% gives 0.2, while 130 is held to 1. K and Schwarz
    // reach the same built-in colour 2. The lists of 21 elements put their value into the last
    // slot of "&pb", the object style, which may be quoted or not.
    Check({
        {u"<&pb(,,,(2.5,12,I))>", "stroke", "2 w2.5 r12 a1 e0"},
        {u"<&pb(,,,(600,O,C,O))>", "stroke", "3 w504 r0 a2 e0"},
        // A corner shape with no radius gets radius 0.
        {u"<&pb(,,,(1,,C))>", "stroke", "3 w1 r0 a1 e0"},
        {u"<&pb(,,,(1,O))>", "stroke", "5 w1 ru a1 e0"},
        {u"<&pb(,,,(1,0,T))>", "stroke", "1 w1 ru a0 e0"},
        {u"<&pb(,,,(x,,,,,))>", "stroke", "1 w0 ru a1 e0"},
        {u"<&pb(,,,(1,,T,I))>", "stroke", "1 w1 ru a0 e0", "1@4"},
        {u"<&pb(,,,(1,,V,I,9))>", "stroke", "2 w1 r0 a1 e0"},
        {u"<&pb(,,,(1,,Q))>", "stroke", "1 w1 ru a1 e0", "1@4"},
        {u"<&pb(,,,(1,,,,9))>", "stroke", "1 w1 ru a1 e0", "1@4"},
        {u"<&pb(,,,(1,x))>", "stroke", "1 w1 ru a1 e0", "9@4"},
        {u"<&lb(,,,,(1,r))>", "stroke", "0 w1 ru a1 e1"},
        {u"<&lb(,,,,(1,Z))>", "stroke", "0 w1 ru a1 e0", "10@5"},
        // Colours by letter, by name, by swatch; N is no colour.
        {u"<&pb(,,,,(K,Teal),(50,20%))>", "colors", "b2/0.5 s:Teal/0.2 b1/1"},
        {u"<&pb(,,,,(N,Rouge))>", "colors", "b0/1 b7/0 b1/1"},
        {u"<&pb(,,,,Unknown)>", "colors", "b2/1 b1/0 b1/1", "5@5"},
        {u"<&pb2(,,,,,,,,,,,N,30)>", "colors", "b2/1 b1/0 b0/0.3"},
        {u"<&pb2(,,,,,,,,,,,Schwarz,130)>", "colors", "b2/1 b1/0 b2/1"},
        {u"<&lb()>", "colors", "b2/1 b0/1 b1/1"},
        // Without an object style the defaults; with one, unset stays unset.
        {ListWith(u"&pb", 21, 20, u"\"Frames|Wide\""), "colors", "u/u u/u u/u"},
        {ListWith(u"&pb", 21, 20, u"\"Frames|Wide\""), "stroke", "1 wu ru a3 e-1"},
        {ListWith(u"&pb", 21, 20, u"\"Frames|Wide\""), "wrap", "11 c6 i-1 -1255,255 u,u,u u,u,u,u"},
        {ListWith(u"&pb", 21, 20, u"Frames|Wide"), "style", "FramesU+E00BWide"},
    });
}

// Numbers are mapped to built-in types, not copied: 3 gives 6 and 7 gives 10, while 1, 0 and 20000
// all give 0. An unknown name ends as type 0 as well, but with status 8 at element 7.
TEST_F(BoxTagsTest, StrokeTypes) {
    Check({
        {u"<&pb(,,,,,,3)>", "strokeType", "1:6:"},
        {u"<&pb(,,,,,,7)>", "strokeType", "1:10:"},
        {u"<&pb(,,,,,,1)>", "strokeType", "1:0:"},
        {u"<&pb(,,,,,,20000)>", "strokeType", "1:0:"},
        {u"<&pb(,,,,,,0)>", "strokeType", "1:0:"},
        {u"<&pb(,,,,,,\"thick-thin\")>", "strokeType", "1:7:"},
        {u"<&pb(,,,,,,\"No such\")>", "strokeType", "1:0:", "8@7"},
    });
    // Before version 2.0 a stroke type 0 is refused.
    Prime(u"<v1.0><e1>\r");
    // Depends on the version primed just before, which the scanner still holds because Read renews
    // only the agent.
    EXPECT_EQ(Read(u"<&pb(,,,,,,0)>"), "8@7");
}

// Values are held to their limits: 40 columns to 30, a gutter or inset of 300 to 288, the baseline
// minimum of 700 to 648 and the last value of 2000 to 1080. Insets given as a list leave the
// missing sides unset, as (,5) shows, whereas no insets at all give four zeros.
TEST_F(BoxTagsTest, TextBoxes) {
    // The room check reports at the last element of the list, so 13 elements give 10@13 and 17
    // give 10@17. With width 20, a stroke of 9 leaves 20 - 18 = 2 and passes, while 9.5 leaves 1
    // and fails. Two columns have one gutter, 20 - 18 = 2; three have two, 20 - 19 = 1. The box
    // keeps its size despite the status.
    Check({
        {u"<&tb(,,,,,,,,,,4,6,(1,2,3,4),10,c,b,20)>", "text", "4 g6 1,2,3,4 f2:10 j2:20"},
        {u"<&tb(,,,,,,,,,,40,300,300,700,,,2000)>", "text", "30 g288 288,288,288,288 f1:648 j0:1080",
         "10@17"},
        {u"<&tb(,,,,,,,,,,,,,,q)>", "text", "1 g3 0,0,0,0 f1:0 j0:0", "1@15"},
        {u"<&tb(,,,,,,,,,,,,,,,q)>", "text", "1 g3 0,0,0,0 f1:0 j0:0", "1@16"},
        {u"<&tb(,,,,,,,,,,,,(,5))>", "text", "1 g3 u,5,u,u f1:0 j0:0"},
        // With an object style unset fields stay unset.
        {ListWith(u"&tb", 19, 18, u"\"Text\""), "text", "-2147483648 gu u,u,u,u f6:u j4:u"},
        // Width 20 with insets of 10 leaves nothing for text; R skips the check.
        {u"<&tb(20,,,,,,,,,,,,10)>", "bounds", "0,0,20,72", "10@13"},
        {u"<&tb((20,R),,,,,,,,,,,,10)>", "bounds", "0,0,20,72"},
        {u"<&tb(,20,,,,,,,,,,,10)>", "bounds", "0,0,72,20", "10@13"},
        {u"<&tb(,(20,R),,,,,,,,,,,10)>", "bounds", "0,0,72,20"},
        // Two points must stay after the stroke on both sides and the gutters.
        {u"<&tb(20,,,9,,,,,,,,,,,,,)>", "bounds", "0,0,20,72"},
        {u"<&tb(20,,,9.5,,,,,,,,,,,,,)>", "bounds", "0,0,20,72", "10@17"},
        {u"<&tb(20,,,,,,,,,,2,18)>", "bounds", "0,0,20,72"},
        {u"<&tb(20,,,,,,,,,,3,9.5)>", "bounds", "0,0,20,72", "10@12"},
        // The check is left out after any other status.
        {u"<&tb(20,,,,,,,,,,,,10,,q)>", "bounds", "0,0,20,72", "1@15"},
    });
}

// The tag and the text box write the same two values, but the box clears them before it reads its
// list, so the 12 set by the tag is gone.
TEST_F(BoxTagsTest, TheFirstBaselineTagSharesTheTextBoxFields) {
    // A text box starts from a cleared record.
    Check({
        {u"<^f(x,12)><&tb()>", "text", "1 g3 0,0,0,0 f1:0 j0:0"},
    });
    Read(u"<^f(a,12)>");
    EXPECT_EQ(TextInfoOf(), "3:12");
    // A refused kind falls back to 1, yet the minimum beside it is still taken and held to 648.
    EXPECT_EQ(Read(u"<^f(q,700)>"), "1@1");
    EXPECT_EQ(TextInfoOf(), "1:648");
    // An empty list is accepted and resets both values.
    EXPECT_EQ(Read(u"<^f()>"), "");
    EXPECT_EQ(TextInfoOf(), "1:0");
    EXPECT_EQ(Read(u"<^f2>"), "1@0");
}

// Scales are percentages, so 50 gives 0.5 and 200% gives 2; 0 becomes 0.001, and 2000 becomes 10
// and not 20. A $ as PDF page gives -1 and as crop 6, page 0 becomes 1, crop 7 becomes 4, and
// values that do not parse leave both at 1. A path without quotes is refused.
TEST_F(BoxTagsTest, PictureBoxes) {
    // The two limits of the picture code work separately: 15 digits fit and 16 do not, while eight
    // accented letters are only 8 units but take 16 bytes in UTF-8 and are refused too. Sizes
    // below 0.25 points, negative ones included, become 0.25, also with the letter R.
    Check({
        {u"<&pb(,,,,,,,,,,F,50,200%,3,4,10,20,\"pic.pdf\",abc)>", "picture",
         "3 k4 p9 a-1 0.5,2 3,4 10,20 P0 'pic.pdf' 1/1 #abc"},
        {u"<&pb(,,,,,,,,,,(a,bc,m),0,2000)>", "picture", "1 k2 p7 a0 0.001,10 0,0 0,0 P0 '' 1/1 #"},
        {u"<&pb(,,,,,,,,,,(l,C,A))>", "picture", "1 k3 p4 a1 1,1 0,0 0,0 P0 '' 1/1 #"},
        {u"<&pb(,,,,,,,,,,(n,XX))>", "picture", "1 k0 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #", "1@11"},
        {u"<&pb(,,,,,,,,,,(n,,q))>", "picture", "1 k0 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #", "1@11"},
        {u"<&pb(,,,,,,,,,,(n,,,x))>", "picture", "1 k0 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #", "1@11"},
        {u"<&pb(,,,,,,,,,,Z)>", "picture", "1 k4 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #", "1@11"},
        // The picture: quoted, with the PDF page and crop.
        {u"<&pb(,,,,,,,,,,,,,,,,,(\"a.pdf\",3,2))>", "picture", "1 k4 p9 a-1 1,1 0,0 0,0 P0 'a.pdf' 3/2 #"},
        {u"<&pb(,,,,,,,,,,,,,,,,,(\"a.pdf\",$,$,9))>", "picture",
         "1 k4 p9 a-1 1,1 0,0 0,0 P0 'a.pdf' -1/6 #"},
        {u"<&pb(,,,,,,,,,,,,,,,,,(\"a.pdf\",0,7))>", "picture", "1 k4 p9 a-1 1,1 0,0 0,0 P0 'a.pdf' 1/4 #"},
        {u"<&pb(,,,,,,,,,,,,,,,,,(\"a.pdf\",x,y))>", "picture", "1 k4 p9 a-1 1,1 0,0 0,0 P0 'a.pdf' 1/1 #"},
        {u"<&pb(,,,,,,,,,,,,,,,,,a.pdf)>", "picture", "1 k4 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #", "1@18"},
        // A picture code of at most 15 units whose UTF-8 form fits 15 bytes.
        {u"<&pb(,,,,,,,,,,,,,,,,,,123456789012345)>", "picture",
         "1 k4 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #123456789012345"},
        {u"<&pb(,,,,,,,,,,,,,,,,,,1234567890123456)>", "picture", "1 k4 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #",
         "1@19"},
        {u"<&pb(,,,,,,,,,,,,,,,,,,\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9)>", "picture",
         "1 k4 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #", "1@19"},
        // With an object style unset fields stay unset.
        {ListWith(u"&pb", 21, 20, u"\"Pictures\""), "picture", "1 k4 p9 a-1 u,u u,u u,u P255 '' 1/1 #"},
        {u"<&pb((0.1,R),(0.1,R))>", "bounds", "0,0,0.25,0.25"},
        {u"<&pbu(,,-5)>", "bounds", "0,0,0.25,72"},
        {u"<&pbu(,,(0.1,R),-1)>", "bounds", "0,0,0.25,0.25"},
    });
}

TEST_F(BoxTagsTest, ThePictureFieldsStayUntilAPictureBoxBegins) {
    EXPECT_EQ(Read(u"<&pb(,,,,,,,,,,F,,,,,,,(\"a.pdf\",3),code)>"), "");
    EXPECT_EQ(Read(u"<&nb()>"), "");
    // The "&nb" box between has neither read nor cleared these fields, so their content belongs to
    // the current box only if that is a picture box.
    EXPECT_EQ(Box().picturePath, u"a.pdf");
    EXPECT_EQ(Box().pdfPage, 3);
    EXPECT_EQ(Box().fittingMode, 3);
    EXPECT_STREQ(Box().pictureCode, "code");
    EXPECT_EQ(Read(u"<&pb()>"), "");
    // Beginning a picture box clears them even when its list is empty.
    EXPECT_EQ(Field("picture"), "1 k4 p9 a-1 1,1 0,0 0,0 P0 '' 1/1 #");
}

TEST_F(BoxTagsTest, EmptyBoxesStartFromAClearedRecord) {
    // The line has to come first: it sets both arrowheads, and the "&nb()" after it shows them
    // unset again. N gives an arrowhead that is set but has no name, while x is stored as the name
    // itself.
    Check({
        {u"<&lb(,,,,,,,,,(N,x))>", "arrows", "1'' 1'x'"},
        {u"<&nb()>", "arrows", "0'' 0''"},
        {u"<&nb()>", "stroke", "1 w0 ru a1 e0"},
        {u"<&nb(0.1)>", "bounds", "0,0,0.25,72"},
        {u"<&nbu(,,(0.1,R),-3)>", "bounds", "0,0,0.25,0.25"},
    });
}

TEST_F(BoxTagsTest, NameValuePairsAndStyleNames) {
    // Names and values alternate. In (a,,,2,c,3) the value of a is empty, 2 has no name before it
    // and is dropped without a status, and c gets 3. A bare word in the same slot is a style name
    // and makes no pair.
    Check({
        {u"<&nb(,,,,,,,,,,(a,1,b,2))>", "names", "'' '' a=1 b=2"},
        {u"<&nb(,,,,,,,,,,(,1))>", "names", "'' ''"},
        // A value goes to the pair its name sub-element made, never to a later one.
        {u"<&nb(,,,,,,,,,,(a,,,2,c,3))>", "names", "'' '' a= c=3"},
        {u"<&nb(,,,,,,,,,,(a,1,b))>", "names", "'' '' a=1 b="},
        {u"<&nb(,,,,,,,,,,one)>", "names", "'one' ''"},
        {u"<&nbu(,,,,,,,,,,,,one,two)>", "names", "'one' 'two'"},
    });
    // Many pairs.
    std::u16string many = u"<&nb(,,,,,,,,,,(";
    // The names run from nA to nZ and start again, so index 39 gives 39 % 26 = 13 and the name nN,
    // which index 13 has too. As all 40 pairs must come out, a repeated name adds a pair and
    // replaces none.
    for (int32 i = 0; i < 40; ++i)
        many += (i ? u"," : u"") + std::u16string(u"n") + static_cast<char16_t>('A' + i % 26) + u",v";
    EXPECT_EQ(Read(many + u"))>"), "");
    EXPECT_EQ(Box().pairs.size(), 40u);
    EXPECT_EQ(Box().pairs[39].name, u"nN");
    // The next box starts with none.
    EXPECT_EQ(Read(u"<&nb()>"), "");
    EXPECT_TRUE(Box().pairs.empty());
}

// In a page-placed line the third and fourth values are the end point and not a size, so
// (10,20,90,100) gives just these bounds. A line may run backwards: -99999 is held to -15552 and
// not raised to a smallest size.
TEST_F(BoxTagsTest, Lines) {
    // Width letters are stricter than for boxes: r and c together are refused instead of the last
    // one winning, and so is s, while the height takes l and R together. An arrowhead word sets
    // both ends, one of them to an empty name; in a list of names an end left out stays unset. A
    // name of 65 units gets status 10.
    Check({
        {u"<&lb(90,100)>", "bounds", "0,0,90,100"},
        {u"<&lbu(10,20,90,100)>", "bounds", "10,20,90,100"},
        {u"<&lb(-99999)>", "bounds", "0,0,-15552,72"},
        {u"<&lb((90,r,3,4))>", "width", "S0F0C0R1 A3 B4"},
        {u"<&lb((90,c))>", "width", "S0F0C1R0 A0 B0"},
        {u"<&lb((90,rc))>", "width", "S0F0C0R0 A0 B0", "1@1"},
        {u"<&lb((90,s))>", "width", "S0F0C0R0 A0 B0", "1@1"},
        {u"<&lb(,(90,lR,1,2,3))>", "height", "S0F0C0R1L1B0 A1 B2 L3 B0"},
        {u"<&lb(,(90,S))>", "height", "S0F0C0R0L0B0 A0 B0 L0 B0", "1@2"},
        // Arrowheads by word, and by name for each end.
        {u"<&lb(,,,,,,,,,Right)>", "arrows", "1'' 1'Curved'"},
        {u"<&lb(,,,,,,,,,left feathered)>", "arrows", "1'Curved' 1''"},
        {u"<&lb(,,,,,,,,,plain)>", "arrows", "1'' 1''"},
        {u"<&lb(,,,,,,,,,curly)>", "arrows", "1'' 1''", "10@10"},
        {u"<&lb(,,,,,,,,,(Barb,none))>", "arrows", "1'Barb' 1''"},
        {u"<&lb(,,,,,,,,,(,Barb))>", "arrows", "0'' 1'Barb'"},
        {u"<&lb(,,,,,,,,,(" + std::u16string(65, u'x') + u"))>", "arrows", "0'' 0''", "10@10"},
        {ListWith(u"&lbu", 15, 14, u"\"Rules\""), "style", "Rules"},
    });
}

TEST_F(BoxTagsTest, ALineByAngleAndLength) {
    struct EndCase {
        std::u16string text;
        double x, y;
    };
    // With R the two size values are an angle in degrees and a length. The end lies at x + length
    // * cos(angle) and y - length * sin(angle), since y grows downwards: from (10, 20), -90
    // degrees and 30 points lead to (10, 50).
    const EndCase cases[] = {
        // 100 points straight up from (0, 0).
        {u"<&lb(90,100,R)>", 0, -100},
        {u"<&lb(0,50,R)>", 50, 0},
        {u"<&lb(180,50,R)>", -50, 0},
        {u"<&lbu(10,20,-90,30,R)>", 10, 50},
        // The length is at least 1 point.
        {u"<&lb(0,-4,R)>", 1, 0},
    };
    for (const EndCase& c : cases) {
        EXPECT_EQ(Read(c.text), "");
        // Compared with a tolerance, because the cosine of 90 degrees does not come out as exactly
        // 0 in floating point.
        EXPECT_NEAR(Info().bounds[2], c.x, 1e-9) << Field("bounds");
        EXPECT_NEAR(Info().bounds[3], c.y, 1e-9) << Field("bounds");
    }
}

TEST_F(BoxTagsTest, ThePageOriginMovesPageBoxesGivenByPosition) {
    struct Step {
        std::u16string text;
        std::string bounds;
    };
    // The steps share one scanner and must run in this order, as the origin lasts from read to
    // read. The first two tags add up to 20,40, so 5,5 becomes 25,45, and the far edges lie 72
    // further on. A line moves at both ends: 50,50 becomes 70,90. After the last clearing, (,2)
    // moves only y, which gives 5,7.
    const Step steps[] = {
        {u"<&pbu(5,5)>", "5,5,77,77"},
        // Two origin tags add up; one with s then stays.
        {u"<&o(10,20)><&o(10,20)><&pbu(5,5)>", "25,45,97,117"},
        {u"<&o(1,1,s)><&pbu(5,5)>", "25,45,97,117"},
        {u"<&o(1,1)><&pbu(5,5)>", "25,45,97,117"},
        // Only page boxes by absolute position move.
        {u"<&pbu(5TL1,5)>", "0,0,72,72"},
        {u"<&pb()>", "0,0,72,72"},
        {u"<&lbu(5,5,50,50)>", "25,45,70,90"},
        // A bare value clears the origin and lets the next one set it.
        {u"<&o$><&pbu(5,5)>", "5,5,77,77"},
        {u"<&o(3,4)><&pbu(5,5)>", "8,9,80,81"},
        {u"<&o0><&o(,2)><&pbu(5,5)>", "5,7,77,79"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Read(step.text), "") << RecordingTagsAgent::Show(step.text.data(), (int32)step.text.size());
        EXPECT_EQ(Field("bounds"), step.bounds)
            << RecordingTagsAgent::Show(step.text.data(), (int32)step.text.size());
    }
    // A value that does not parse leaves the origin as it was.
    EXPECT_EQ(Read(u"<&o(x,1)><&pbu(5,5)>"), "9@1");
    // Still the origin 0,2 of the last step: the valid 1 is not taken either when the x beside it
    // fails.
    EXPECT_EQ(Field("bounds"), "5,7,77,79");
    EXPECT_TRUE(scanner->GetPageOrigin().set);
}

TEST_F(BoxTagsTest, BoxEventsFollowTheListButForTextBoxes) {
    EXPECT_EQ(Read(u"<&pb(x)><&nb(x)><&lb(x)>"), "9@1 9@1 9@1");
    // An element that does not parse keeps these three boxes from the agent, though the scan goes
    // on to the next tag each time.
    EXPECT_EQ(agent.boxes, 0);
    EXPECT_EQ(Read(u"<&pb5><&pb()><&lbu()>"), "1@0");
    // The tag with a bare 5 is refused and not counted; the two empty lists are valid and are.
    EXPECT_EQ(agent.boxes, 2);
    // A text box reaches the agent whatever its list held, and "&te" gives back the formatting
    // before it.
    EXPECT_EQ(Read(u"<&tb(x)><z20>a<&te><&tbu()>b<&te>"), "9@1");
    // Both text boxes count, including the one whose x was refused.
    EXPECT_EQ(agent.boxes, 2);
    describe = [](ZqTextAttributeMgr& attributes) { return TagValues(attributes.Character()); };
    // The z10 set before the box also holds for its first text. The z20 set inside ends with
    // "&te", so c is back at z10.
    EXPECT_EQ(Scan(u"<z10><&tbu2(1,2,300,200)>a<z20>b<&te>c"),
              (Calls{"begin", "box", "text a z10", "text b z20", "/box", "text c z10", "end"}));
}

TEST_F(BoxTagsTest, AnAllocationThatFailsIsAStatusAndReadingGoesOn) {
    // The quoted and plain texts are long so that storing them needs allocations of their own,
    // which can then fail.
    const std::u16string text =
        u"<&nb(,,,,,,,,,,(a name longer than a string holds,a value longer than a string holds))>"
        u"<&pb(,,,,,,,,,,,,,,,,,\"a picture path longer than a string holds.pdf\")>"
        u"<&pbu((1,,\"a reference name longer than a string holds\"))>after";
    // Moves the failure through the scan, one allocation further each round. The rounds compare no
    // result: they pass when no exception escapes and nothing crashes.
    for (int64_t after = 0; after < 300; ++after) {
        // A new scanner for each round keeps what a failed round left behind out of the next one.
        scanner = std::make_unique<BramoScanner>(document.get());
        StatusAgent quiet;
        host::testing::FailAllocation(after);
        ScanWith(text, &quiet, 1);
        // Disarms the failure before anything else allocates, in case the scan ended without
        // reaching it.
        host::testing::ClearAllocationFailure();
    }
    // Runs on the scanner of the last round with no failure armed, so the same text must now be
    // read in full and without a status.
    EXPECT_EQ(Read(text), "");
    EXPECT_EQ(Box().referenceName, u"a reference name longer than a string holds");
}

}  // namespace
