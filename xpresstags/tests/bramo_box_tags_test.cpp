#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "docmodel/layout_settings.h"
#include "host/swatches.h"
#include "scanner_fixture.h"

namespace {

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
    int32 ReportStatus(TagScanStatus status, const UTF16TextChar*, int32 element) override {
        statuses.push_back(std::to_string(status) + "@" + std::to_string(element));
        return 0;
    }
    int32 BeginPageItem(ZqBasePageItemInfo*, AnchoredBoxRecord*) override {
        ++boxes;
        return 0;
    }
};

struct BoxTagsTest : ScannerFixture {
    StatusAgent agent;

    // Scans the text with a fresh agent; the statuses it reported, joined by spaces.
    std::string Read(const std::u16string& text) {
        agent = StatusAgent();
        EXPECT_EQ(ScanWith(text, &agent, 1), 0);
        std::string shown;
        for (const std::string& status : agent.statuses)
            shown += (shown.empty() ? "" : " ") + status;
        return shown;
    }

    const AnchoredBoxRecord& Box() const { return scanner->GetBoxSettings(); }
    const ZqPageItemInfo& Info() const { return static_cast<const ZqPageItemInfo&>(*Box().info); }
    const ZqTextItemInfo& TextInfo() const { return static_cast<const ZqTextItemInfo&>(*Box().info); }
    const ZqImageItemInfo& ImageInfo() const { return static_cast<const ZqImageItemInfo&>(*Box().info); }

    // One aspect of the last box, written out briefly.
    std::string Field(const std::string& name) const {
        const AnchoredBoxRecord& box = Box();
        const ZqPageItemInfo& info = Info();
        if (name == "bounds")
            return Number(info.bounds[0]) + "," + Number(info.bounds[1]) + "," + Number(info.bounds[2]) +
                   "," + Number(info.bounds[3]);
        if (name == "position")
            return std::to_string(box.positionMode) + " c" + std::to_string(box.referenceCorner) + " n" +
                   std::to_string(box.referenceNumber) + " s" + std::to_string(box.referenceScope) + " '" +
                   Text(box.referenceName) + "' " + Number(box.relativeX) + "," + Number(box.relativeY);
        if (name == "width")
            return "S" + std::to_string(box.widthFitShrink) + "F" + std::to_string(box.widthFitFill) + "C" +
                   std::to_string(box.widthFlagC) + "R" + std::to_string(box.widthFlagR) + " A" +
                   Number(box.widthLimitA) + " B" + Number(box.widthLimitB);
        if (name == "height")
            return "S" + std::to_string(box.heightFitShrink) + "F" + std::to_string(box.heightFitFill) + "C" +
                   std::to_string(box.heightFlagC) + "R" + std::to_string(box.heightFlagR) + "L" +
                   std::to_string(box.heightFlagL) + "B" + std::to_string(box.heightFlagB) + " A" +
                   Number(box.heightLimitA) + " B" + Number(box.heightLimitB) + " L" +
                   Number(box.heightLValue) + " B" + Number(box.heightBValue);
        if (name == "transform")
            return Number(info.rotation) + "," + Number(info.skew);
        if (name == "letters")
            return "B" + std::to_string(info.graphicFlag) + std::to_string(info.graphicFlagSet) + "H" +
                   std::to_string(info.flipHorizontal) + "V" + std::to_string(info.flipVertical) + "K" +
                   std::to_string(box.flagK) + "L" + std::to_string(box.flagL) + "T" +
                   std::to_string(box.flagT) + "U" + std::to_string(box.flagU) + "R" +
                   std::to_string(box.lineFlagR);
        if (name == "anchor") {
            const AnchoredObjectSettings& a = box.anchoring;
            return std::to_string(a.position) + " " + std::to_string(a.objectPointH) +
                   std::to_string(a.objectPointV) + std::to_string(a.anchorPointH) +
                   std::to_string(a.anchorPointV) + " " + std::to_string(a.xRelativeTo) + "," +
                   std::to_string(a.yRelativeTo) + " " + Number(a.xOffset) + "," + Number(a.yOffset) + "," +
                   Number(a.aboveLineSpace) + " " + std::to_string(a.option1) + std::to_string(a.option2) +
                   std::to_string(a.onBaseline);
        }
        if (name == "wrap") {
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
        if (name == "arrows")
            return std::to_string(info.startArrowheadSet) + "'" +
                   RecordingTagsAgent::Show(info.startArrowhead.units, info.startArrowhead.Length()) + "' " +
                   std::to_string(info.endArrowheadSet) + "'" +
                   RecordingTagsAgent::Show(info.endArrowhead.units, info.endArrowhead.Length()) + "'";
        ADD_FAILURE() << "no field " << name;
        return "";
    }

    struct Case {
        std::u16string text;
        std::string field;
        std::string expected;
        std::string statuses = "";
    };
    void Check(const std::vector<Case>& cases) {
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
        const int32 count = form.objectStyle + 1;
        const bool line = form.tag[1] == 'l';
        const std::string name =
            RecordingTagsAgent::Show(form.tag.data(), static_cast<int32>(form.tag.size()));
        const auto probe = [&](int32 index, const std::u16string& value, const std::string& field,
                               const std::string& expected) {
            if (index < 0)
                return;
            EXPECT_EQ(Read(ListWith(form.tag, count, index, value)), "") << name << " " << index;
            EXPECT_EQ(Field(field), expected) << name << " " << index;
        };
        probe(form.x, u"10", "bounds", "10,0,82,72");
        probe(form.width, u"50", "bounds", "0,0,50,72");
        probe(form.rotation, u"30", "transform", "30,u");
        probe(form.anchor, u"C", "anchor", "1 4343 5,12 u,u,u 2552550");
        probe(form.wrap, u"X", "wrap", "3 c6 i-1 -1255,255 u,u,u u,u,u,u");
        probe(form.stroke, u"4", "stroke", std::string(line ? "0" : "1") + " w4 ru a1 e0");
        // Offsets alone leave the mode unset, but for the plain form's inline box, which does
        // not wrap.
        const bool plain = form.tag.find_first_of(u"u2") == std::u16string::npos;
        probe(form.wrapOffsets, u"(1,2,3,4)", "wrap",
              std::string(plain ? "0" : "11") + " c6 i-1 -1255,255 u,u,u 1,2,3,4");
        probe(form.styleName2, u"two", "names", "'' 'two'");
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
            probe(form.kindFirst, u"double", "arrows", "1'Curved' 1'Curved'");
            break;
        }
        // Elements beyond the last slot are ignored.
        EXPECT_EQ(Read(ListWith(form.tag, count + 3, count + 1, u"\"x\"")), "") << name;
    }
}

}  // namespace
