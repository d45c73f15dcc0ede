#include <gtest/gtest.h>

#include "host/attribute_tags.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "host/testing/faults.h"
#include "scanner_fixture.h"
#include "tag_values.h"

namespace {

// Text lines show the character part's overrides, type-style flags as "f<n>".
struct BramoTagsTest : ScannerFixture {
    BramoTagsTest() {
        describe = [](ZqTextAttributeMgr& attributes) {
            std::string shown = TagValues(attributes.Character());
            const uint32 flags = attributes.Character().GetTypeStyleFlags(&attributes.Paragraph());
            if (flags != 0)
                shown += (shown.empty() ? "" : " ") + std::string("f") + std::to_string(flags);
            const std::string paragraph = TagValues(attributes.Paragraph());
            if (!paragraph.empty())
                shown += " | " + paragraph;
            return shown;
        };
        describeSheet = [](ZqCharacterStyleInfo& sheet) { return TagValues(sheet); };
    }

    // The last text line of a scan of `text`.
    std::string LastText(const std::u16string& text) {
        const Calls calls = Scan(text);
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->rfind("text ", 0) == 0)
                return *it;
        }
        return "";
    }

    // A scan by a new scanner, so that no formatting comes from an earlier scan.
    Calls ScanNew(const std::u16string& text) {
        scanner = std::make_unique<BramoScanner>(document.get());
        return Scan(text);
    }

    IDataBase* db() { return builder.GetDataBase(); }

    struct CallCase {
        std::u16string text;
        Calls expected;
    };
    // Each text scanned by a new scanner.
    void CheckCalls(const std::vector<CallCase>& cases) {
        for (const CallCase& c : cases)
            EXPECT_EQ(ScanNew(c.text), c.expected)
                << RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
    }
};

struct TagCase {
    std::u16string text;
    std::string expected;
};

void CheckLastText(BramoTagsTest& test, const std::vector<TagCase>& cases) {
    for (const TagCase& c : cases) {
        test.scanner = std::make_unique<BramoScanner>(test.document.get());
        EXPECT_EQ(test.LastText(c.text), c.expected)
            << RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
    }
}

TEST_F(BramoTagsTest, TogglesAndExplicitTypeStyles) {
    CheckLastText(*this, {
                             {u"<BI>x", "text x f3"},
                             {u"<B B>x", "text x "},
                             {u"<U/W>x", "text x u1 strike1 f2308"},
                             {u"<B>a<P>x", "text x "},
                             {u"<~B~I~B>x", "text x f3"},
                             {u"<~U>x", "text x u1 f4"},
                             {u"<~K>x", "text x caps2 f512"},
                             {u"<~H>x", "text x caps1 f1024"},
                             {u"<~+>x", "text x pos1 f32"},
                             {u"<~->x", "text x pos2 f64"},
                             {u"<~/>x", "text x strike1 f256"},
                             {u"<G1N1>x", "text x G1 N1"},
                             {u"<G1G$$>x", "text x "},
                             {u"<G1>a<G$>x", "text x "},
                             {u"<L1Y$$L0>x", "text x "},
                         });
}

TEST_F(BramoTagsTest, FamiliesEndedEarlyAndUnknownLetters) {
    CheckCalls({
        {u"<~>a", {"begin", "status 2 ~ 0", "text a ", "end"}},
        {u"<~Q>a", {"begin", "status 2 Q 0", "text a ", "end"}},
        {u"<*>a", {"begin", "status 2 * 0", "text a ", "end"}},
        {u"<&q>a", {"begin", "status 2 & 0", "text a ", "end"}},
        {u"<&tq>a", {"begin", "status 2 & 0", "text a ", "end"}},
        {u"<X>a", {"begin", "status 2 X 0", "text a ", "end"}},
        {u"<&", {"begin", "status 12 & 0", "end"}},
        {u"<^\ra", {"begin", "status 13 ^ 0", "text U+000D ", "paragraph", "text a ", "end"}},
        {u"<L2>a", {"begin", "status 10 L 0", "status 2 2 0", "text a ", "end"}},
        {u"<aZ>a", {"begin", "status 1 a 0", "status 2 Z 0", "text a ", "end"}},
    });
}

TEST_F(BramoTagsTest, ValueTagsClampConvertAndTakeRelativeForms) {
    CheckLastText(*this, {
                             {u"<z12>x", "text x z12"},          {u"<z(1p)>x", "text x z12"},
                             {u"<z1000>x", "text x z720"},       {u"<z>x", "text x z2"},
                             {u"<z12><z.+2>x", "text x z14"},    {u"<z12><z.*3>x", "text x z36"},
                             {u"<z10><b4>x", "text x z10 b4"},   {u"<z10><b50>x", "text x z10 b30"},
                             {u"<z10><br50>x", "text x z10 b5"}, {u"<h50>x", "text x h0.5 y1"},
                             {u"<y200>x", "text x h1 y2"},       {u"<h50><h.*2>x", "text x h1 y1"},
                             {u"<k20>x", "text x k20"},          {u"<k20><k.+5>x", "text x k25"},
                             {u"<k5000>x", "text x k2000"},      {u"<t-10>x", "text x t-10"},
                             {u"<s50>x", "text x s0.5"},         {u"<p50>x", "text x "},
                             {u"<&L14>x", "text x L14"},         {u"<&LA>x", "text x L0"},
                             {u"<*kn3>x", "text x  | kn3"},      {u"<*kn9>x", "text x  | kn5"},
                             {u"<*C>x", "text x  | align1"},     {u"<*O>x", "text x  | align9"},
                         });
}

TEST_F(BramoTagsTest, BaselineShiftIsNegatedInVersionZero) {
    Prime(u"<v0>\r");
    EXPECT_EQ(LastText(u"<z10><b2>x"), "text x z10 b-2");
    EXPECT_EQ(LastText(u"<z10><br20>x"), "text x z10 b2");
}

TEST_F(BramoTagsTest, ValueStatusesAndRefusedValues) {
    CheckCalls({
        // "$" is refused where the style sheet's value cannot be taken.
        {u"<*kn$>x", {"begin", "status 30 *kn 0", "text x ", "end"}},
        {u"<z(2qq)>x", {"begin", "status 9 z 0", "text x ", "end"}},
        {u"<z(.%2)>x", {"begin", "status 27 z 0", "text x ", "end"}},
        // The host refuses a scale of 0: reported as an out-of-range value.
        {u"<&h0>x", {"begin", "status 10 &h 0", "text x ", "end"}},
        {u"<z12\rx", {"begin", "status 13  0", "text U+000D z12", "paragraph", "text x z12", "end"}},
        {u"<z(12", {"begin", "status 12 z 0", "end"}},
    });
}

TEST_F(BramoTagsTest, DollarTakesTheStyleSheetValueOrRemovesTheOverride) {
    const UID body = host::NewStyle(db(), host::StyleKind::kParagraph, u"Body");
    {
        ZqParagraphAttributeMgr sheet(document.get());
        sheet.SetStyleUID(body);
    }
    // Without a style-sheet value, "$" removes the override.
    CheckLastText(*this, {
                             {u"<z20><z$>x", "text x "},
                             {u"<k20><k$>x", "text x "},
                             {u"<h50><h$>x", "text x "},
                             {u"<s20><s$>x", "text x "},
                             {u"<c\"Blue\"><c$>x", "text x "},
                         });
}

TEST_F(BramoTagsTest, DollarTakesTheValueOfTheAppliedStyleSheet) {
    const UID body = host::NewStyle(db(), host::StyleKind::kParagraph, u"Body");
    K2AttributeSetMgr own(document.get());
    own.SetRealAttribute(host::kTextAttrPointSizeBoss, 10);
    own.SetKerning(30);
    InterfacePtr<ITextAttributeList> list(db(), body, UseDefaultIID());
    list->SetAttributeList(*own.GetOverrides());
    const Calls calls = ScanNew(u"@Body:<z20k5>a<z$k$>b<z.+1>c");
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
              (Calls{"text a z20 k5", "text b z10 k30", "text c z11 k30", "end"}));
}

TEST_F(BramoTagsTest, ColoursByLetterSwatchAndNameTable) {
    host::NewSwatch(db(), u"Blue");
    CheckLastText(*this, {
                             {u"<cK>x", "text x c1:2"},
                             {u"<cy>x", "text x c1:6"},
                             {u"<c\"Bleu\">x", "text x c1:9"},
                             {u"<c\"BLAU\">x", "text x c1:9"},
                             {u"<c\"Rouge\">x", "text x c1:7"},
                             // The document's swatch wins over the table's row of the same name.
                             {u"<c\"Blue\">x", "text x c2:?"},
                         });
    EXPECT_EQ(ScanNew(u"<c\"Nothing\">x"), (Calls{"begin", "status 5 c 0", "text x ", "end"}));
    EXPECT_EQ(ScanNew(u"<cR>x"), (Calls{"begin", "status 5 c 0", "text x ", "end"}));
}

TEST_F(BramoTagsTest, FontTagsReportTheirNameCut) {
    EXPECT_EQ(ScanNew(u"<f\"No Such Font\">x"),
              (Calls{"begin", "status 3 f\"No Such Font\" 0", "text x ", "end"}));
    EXPECT_EQ(ScanNew(u"<ff\"abcdefghijklmnopqrstuvwxyz0123\">x"),
              (Calls{"begin", "status 28 ff\"abcdefghijklmnopqrstuvwxyzU+2026\" 0", "text x ", "end"}));
}

TEST_F(BramoTagsTest, AttributeStackRestoresAndReportsAnEmptyPop) {
    EXPECT_EQ(LastText(u"<z10><&+><z20>a<&->x"), "text x z10");
    scanner = std::make_unique<BramoScanner>(document.get());
    EXPECT_EQ(ScanNew(u"<&+><&-><&->x"), (Calls{"begin", "status 25 &- 0", "text x ", "end"}));
    // The end of a text box pops at the next step; with no box open that pop is reported too,
    // under the tag's name, before the text after it.
    EXPECT_EQ(ScanNew(u"<z10>a<&te>x<&->y"), (Calls{"begin", "text a z10", "/box", "status 25 &te 0",
                                                    "text x z10", "status 25 &- 0", "text y z10", "end"}));
    EXPECT_EQ(ScanNew(u"<&tbu()>a<&te><&te>"),
              (Calls{"begin", "box", "text a ", "/box", "/box", "status 25 &te 0", "end"}));
    // Pushes past the capacity are refused and counted; their pops restore nothing.
    std::u16string pushes = u"<z10>";
    for (int32 i = 0; i < BramoScanner::kAttributeStackCapacity; ++i)
        pushes += u"<&+>";
    pushes += u"<z20><&+><z30><&->a<&->b";
    const Calls calls = Scan(pushes);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
              (Calls{"status 1 &+ 0", "text a z30", "text b z10", "end"}));
}

TEST_F(BramoTagsTest, MarksAndHyperlinksPair) {
    CheckCalls({
        {u"<&Cs><&Cs>", {"begin", "mark none -1", "status 43 &Cs 0", "end"}},
        {u"<&Ce(x)>", {"begin", "status 43 &Ce 0", "end"}},
        {u"<&Cs><&Ce(x)>", {"begin", "mark none -1", "mark record -1 x/0//0//0/0/", "end"}},
        {u"<&Cb(2,x)>", {"begin", "mark record 2 x/0//0//0/0/", "end"}},
        {u"<&Ys><&Ys>", {"begin", "hyperlink none -1", "status 52 &Ys 0", "end"}},
        {u"<&Ye(\"x\")>", {"begin", "status 52 &Ye 0", "end"}},
        {u"<&Ys><&Ye(\"x\")>", {"begin", "hyperlink none -1", "hyperlink record -1 x -1    v0 h0", "end"}},
        {u"<&Ya\"here\">", {"begin", "anchor here", "end"}},
        {u"<w\"there\">", {"begin", "anchor there", "end"}},
        {u"<w$>", {"begin", "end"}},
        // A text box closes an open mark.
        {u"<&Cs><&tb(1)>a<&te>",
         {"begin", "mark none -1", "status 43 &tb 1", "box", "text a ", "/box", "end"}},
    });
}

TEST_F(BramoTagsTest, TextBoxesRestoreTheAttributesBeforeThem) {
    EXPECT_EQ(ScanNew(u"<z10><&tb(1,x>a<z20>b<&te>c"), (Calls{"begin", "status 1 &tb 2", "box", "text a z10",
                                                              "text b z20", "/box", "text c z10", "end"}));
}

TEST_F(BramoTagsTest, CodedItemsEmbeddedTextAndMasterPages) {
    builder.AddMasterSpread(u"B", u"Second");
    CheckCalls({
        {u"<#abc\x01>x", {"begin", "coded 1097679130 abc", "text x ", "end"}},
        {u"<#abc\rx", {"begin", "status 13 # 0", "text U+000D ", "paragraph", "text x ", "end"}},
        {u"<#abc", {"begin", "status 12 # 0", "end"}},
        {u"<&it\"\"\"<b>x\"\"\"\">y", {"begin", "tagged <b>x\" 1", "text y ", "end"}},
        {u"<&it\"Q>y", {"begin", "status 1 &it 0", "status 2 Q 0", "text y ", "end"}},
        {u"<&it\"\"\"abc", {"begin", "status 12 &it 0", "end"}},
        {u"<&m$>", {"begin", "master 0 0 0", "end"}},
        {u"<&mp2>", {"begin", "master 1 1 0", "end"}},
        {u"<^mpf\"B\">", {"begin", "master 1 1 1", "end"}},
        {u"<&m3>", {"begin", "status 19 &m 0", "end"}},
        {u"<&m0>", {"begin", "status 19 &m 0", "end"}},
        {u"<&m\"1e400\">", {"begin", "status 19 &m 0", "end"}},
        {u"<&m\"Nope\">", {"begin", "status 19 &m 0", "end"}},
    });
}

TEST_F(BramoTagsTest, ListTagsAreReadWholeAndMacrosAreUnknown) {
    CheckCalls({
        {u"<*p(1,2,3)*t(1,2,\"x\")>a", {"begin", "text a ", "end"}},
        {u"<!greet(World)>a", {"begin", "status 32 ! 1", "text a ", "end"}},
        {u"<*A>a", {"begin", "text a  | align7", "end"}},
        {u"<*p(1>a", {"begin", "status 1 *p 1", "text a ", "end"}},
    });
    // Later versions' letters after "*A" are consumed and change nothing.
    Prime(u"<v8.0>\r");
    EXPECT_EQ(Scan(u"<*C*AT>a"), (Calls{"begin", "text a  | align1", "end"}));
}

TEST_F(BramoTagsTest, NumberListsAndTheModeBit) {
    std::u16string hundredAndOne = u"<&g(";
    std::string hundred = "numbers 100";
    for (int32 i = 1; i <= 101; ++i) {
        hundredAndOne += std::u16string(i > 1 ? u"," : u"") + u"7";
        if (i <= 100)
            hundred += " 7";
    }
    hundredAndOne += u")>";
    CheckCalls({
        {u"<&g(1,2)>", {"begin", "numbers 2 1 2", "end"}},
        // Clamped to 0..10000; a text that is no number is skipped.
        {u"<&g(5,x,20000,-3,2.7)>", {"begin", "numbers 4 5 10000 0 2", "end"}},
        {u"<&g()>", {"begin", "numbers 0", "end"}},
        {u"<&g3>", {"begin", "status 1 &g 0", "numbers 0", "end"}},
        {hundredAndOne, {"begin", "status 1 &g 101", hundred, "end"}},
        // "&d(0)" stops tag recognition; "&d(1)" keeps it.
        {u"<&d(0)>a<z1>b", {"begin", "text a<z1>b ", "end"}},
        {u"<&d(1)>a<z12>b", {"begin", "text a ", "text b z12", "end"}},
        {u"<&d(2)>a", {"begin", "status 10 &d 1", "text a ", "end"}},
        {u"<&d(0.5)>a<z1>", {"begin", "status 10 &d 1", "text a ", "end"}},
        {u"<&d(x)>a", {"begin", "status 9 &d 1", "text a ", "end"}},
        {u"<&d1>a<z12>", {"begin", "text a ", "end"}},
    });
}

TEST_F(BramoTagsTest, CodedItemsByList) {
    CheckCalls({
        {u"<A(x,abcd)[t]>y", {"begin", "coded 1633837924 abcd", "text y ", "end"}},
        // The raw text of the last element goes with the code.
        {u"<A(x,abcd,z\\\\)[t]>y", {"begin", "coded 1633837924 z\\\\", "text y ", "end"}},
        {u"<A(x,abcd)>y", {"begin", "status 1 A 2", "text y ", "end"}},
        {u"<A(x,abc)>y", {"begin", "status 1 A 2", "text y ", "end"}},
        // A unit above 0xFF makes no code.
        {u"<A(x,ab\u0100d)>y", {"begin", "status 1 A 2", "text y ", "end"}},
        // The bracketed text ends on its line.
        {u"<A(x,abcd)[t\ry",
         {"begin", "status 1 A 2", "status 13  0", "text U+000D ", "paragraph", "text y ", "end"}},
        {u"<A5>y", {"begin", "status 1 A 0", "text y ", "end"}},
    });
}

TEST_F(BramoTagsTest, MarkRecordsField) {
    CheckCalls({
        {u"<&Cb(100,one,PTU,two,G,three,32767,W,four)>",
         {"begin", "mark record 100 one/7/two/1/three/32767/7/four", "end"}},
        {u"<&Cs><&Ce(one,P,two,D,three,1,S,four)>",
         {"begin", "mark none -1", "mark record -1 one/1/two/6/three/1/0/four", "end"}},
        {u"<&Cb(101,x)>", {"begin", "status 10 &Cb 1", "end"}},
        {u"<&Cb(1,x,Q)>", {"begin", "status 1 &Cb 3", "end"}},
        {u"<&Cb(1,x,P,y,Z)>", {"begin", "status 1 &Cb 5", "end"}},
        {u"<&Cb(1,x,P,y,L,z,0)>", {"begin", "status 10 &Cb 7", "end"}},
        {u"<&Cb(1,x,P,y,L,z,5,Q)>", {"begin", "status 1 &Cb 8", "end"}},
        {u"<&Cb3>", {"begin", "status 1 &Cb 0", "end"}},
    });
    // Texts 1 and 2 take 255 units, texts 3 and 4 take 63: one more is status 38.
    const std::u16string u255(255, u'a');
    const std::u16string u63(63, u'b');
    CheckCalls({
        {u"<&Ce(" + u255 + u",P," + u255 + u",L," + u63 + u",5,S," + u63 + u")>",
         {"begin", "status 43 &Ce 0", "end"}},
    });
    EXPECT_EQ(ScanNew(u"<&Cs><&Ce(" + u255 + u",P," + u255 + u",L," + u63 + u",5,S," + u63 + u")>").at(2),
              "mark record -1 " + std::string(255, 'a') + "/1/" + std::string(255, 'a') + "/0/" +
                  std::string(63, 'b') + "/5/0/" + std::string(63, 'b'));
    CheckCalls({
        {u"<&Cb(1," + u255 + u"a)>", {"begin", "status 38 &Cb 2", "end"}},
        {u"<&Cb(1,x,P," + u255 + u"a)>", {"begin", "status 38 &Cb 4", "end"}},
        {u"<&Cb(1,x,P,y,L," + u63 + u"b)>", {"begin", "status 38 &Cb 6", "end"}},
        {u"<&Cb(1,x,P,y,L,z,5,S," + u63 + u"b)>", {"begin", "status 38 &Cb 9", "end"}},
    });
}

TEST_F(BramoTagsTest, HyperlinkDestinations) {
    CheckCalls({
        {u"<&Yb(2,\"n\",\"#there\")>", {"begin", "hyperlink record 2 n -2 there   v0 h0", "end"}},
        {u"<&Yb(3,\"n\",\"http://x.org\",ignored)>",
         {"begin", "hyperlink record 3 n -1  http://x.org  v0 h0", "end"}},
        // A page by number, from 1; clamped to 0..32767, and page 0 is no page.
        {u"<&Yb(0,\"n\",4)>", {"begin", "hyperlink record 0 n 3    v0 h0", "end"}},
        {u"<&Yb(1,\"n\",99999)>", {"begin", "hyperlink record 1 n 32766    v0 h0", "end"}},
        {u"<&Yb(1,\"n\",0)>", {"begin", "hyperlink record 1 n -1    v0 h0", "end"}},
        {u"<&Yb(1,\"n\",p)>", {"begin", "status 1 &Yb 3", "end"}},
        {u"<&Yb(1,n,4)>", {"begin", "status 1 &Yb 2", "end"}},
        {u"<&Yb(101,\"n\")>", {"begin", "status 10 &Yb 1", "end"}},
        {u"<&Yb1>", {"begin", "status 1 &Yb 0", "end"}},
        {u"<&Ys><&Ye(\"n\",\"#a\",\"Other\")>",
         {"begin", "hyperlink none -1", "hyperlink record -1 n -2 a  Other v0 h0", "end"}},
        {u"<&Yx(\"n\",\"#shared\",\"Other\")>",
         {"begin", "hyperlink record -1 n -3 shared  Other v0 h0", "end"}},
        {u"<&Yx(\"n\",plain)>", {"begin", "hyperlink record -1 n -3 plain   v0 h0", "end"}},
    });
}

TEST_F(BramoTagsTest, OpenTypeFeaturesToggleOrReplace) {
    describe = [](ZqTextAttributeMgr& attributes) {
        OpenTypeFeatureList features;
        std::string shown;
        if (attributes.Character().GetOpenTypeFeatures(&features)) {
            for (int32 i = 0; i < features.Count(); ++i)
                shown += std::to_string(features[i].cls) + "=" + std::to_string(features[i].value) + " ";
        }
        return shown;
    };
    const auto last = [this](const std::u16string& text) {
        scanner = std::make_unique<BramoScanner>(document.get());
        return LastText(text);
    };
    // Stylistic sets add up; a second toggle turns a feature off.
    EXPECT_EQ(last(u"<o(\"calt\",\"ss02\",\"ss05\")>a"), "text a 7052=1 7049=36 ");
    EXPECT_EQ(last(u"<o(\"calt\")>a<o(\"calt\")>b"), "text b 7052=0 ");
    // Unknown tags and texts shorter than four units add nothing.
    EXPECT_EQ(last(u"<o(\"xxxx\",\"ca\")>a"), "text a ");
    // "$" alone removes every override; "$" with features holds exactly those.
    EXPECT_EQ(last(u"<o(\"calt\",\"ss01\")>a<o($)>b"), "text b ");
    EXPECT_EQ(last(u"<o(\"ss02\",\"calt\")>a<o(\"$\",\"zero\")>b"), "text b 7048=0 7052=1 7049=4 ");
    // A "$" element of seven units or more carries a feature in its last five.
    EXPECT_EQ(last(u"<o(\"$,calt1\")>a"), "text a 7052=0 ");
    EXPECT_EQ(last(u"<o(\"$,cal\")>a"), "text a ");
}

// Inside a style-sheet definition the features go to the description being defined: a toggle and
// "$" read it, and the text after the definition keeps its own features.
TEST_F(BramoTagsTest, OpenTypeFeaturesInStyleSheetDefinitions) {
    const auto features = [](K2AttributeSetMgr& set) {
        OpenTypeFeatureList list;
        std::string shown;
        if (set.GetOpenTypeFeatures(&list)) {
            for (int32 i = 0; i < list.Count(); ++i)
                shown += std::to_string(list[i].cls) + "=" + std::to_string(list[i].value) + " ";
        }
        return shown;
    };
    describe = [features](ZqTextAttributeMgr& attributes) { return features(attributes.Character()); };
    describeSheet = [features](ZqCharacterStyleInfo& sheet) { return features(sheet); };
    const auto sheetAndText = [this](const std::u16string& text) {
        scanner = std::make_unique<BramoScanner>(document.get());
        Prime(u"<v2.0>\r");
        std::string shown;
        for (const std::string& call : Scan(text)) {
            if (call.rfind("character sheet define", 0) == 0 ||
                call.rfind("paragraph sheet define", 0) == 0 || call.rfind("text x", 0) == 0)
                shown += "[" + call + "]";
        }
        return shown;
    };
    const std::string plain = "[text x ]";
    // A toggle reads the description, not the text's features, and changes only the description.
    EXPECT_EQ(sheetAndText(u"@E=<o(\"calt\")>\rx"), "[character sheet define E 7052=1 ]" + plain);
    EXPECT_EQ(sheetAndText(u"<o(\"calt\")>a\r@E=<o(\"calt\")>\rx"),
              "[character sheet define E 7052=1 ][text x 7052=1 ]");
    EXPECT_EQ(sheetAndText(u"@E=<o(\"calt\")o(\"calt\")>\rx"), "[character sheet define E 7052=0 ]" + plain);
    // "$" reads the description being defined, as it reads the text's features outside one.
    EXPECT_EQ(sheetAndText(u"<o(\"ss02\",\"calt\")>a\r@E=<o(\"$\",\"zero\")>\rx"),
              "[character sheet define E 7048=0 ][text x 7052=1 7049=4 ]");
    EXPECT_EQ(sheetAndText(u"@E=<o(\"ss02\",\"calt\")o(\"$\",\"zero\")>\rx"),
              "[character sheet define E 7048=0 7052=1 7049=4 ]" + plain);
    // "$" alone clears the overrides and applies what it read: the description keeps its own.
    EXPECT_EQ(sheetAndText(u"<o(\"calt\")>a\r@E=<o(\"ss01\")o($)>\rx"),
              "[character sheet define E 7049=2 ][text x 7052=1 ]");
    // A paragraph style sheet's description takes them the same way.
    EXPECT_EQ(sheetAndText(u"@P=[S]<o(\"calt\")>\rx"), "[paragraph sheet define P 7052=1 ]" + plain);
}

}  // namespace

namespace {

// Bodies that start with ">" and end with "<" put their text outside the call's tag group.
TEST_F(BramoTagsTest, MacrosExpandTheirArguments) {
    CheckCalls({
        {u"<&!(greet,\">Hello, !1!!<\")><!greet(World)>", {"begin", "text Hello, World! ", "end"}},
        // The body is the elements without separators; the 2-form names the separator.
        {u"<&!(m,\">a\",\"b<\")><!m()>", {"begin", "text ab ", "end"}},
        {u"<&!2(m,;,\">!1-\",\"!2<\")><!m(a,b)>", {"begin", "text a,b- ", "end"}},
        {u"<&!2(m,;,\">!1-\",\"!2<\")><!m(a;b)>", {"begin", "text a-b ", "end"}},
        // Ranges count from 1, or from the end at 0 and below; "to" stops at the end.
        {u"<&!(m,\">!(1 2:3)<\")><!m(abcde)>", {"begin", "text bc ", "end"}},
        {u"<&!(m,\">!(1 -1)<\")><!m(abcde)>", {"begin", "text de ", "end"}},
        {u"<&!(m,\">!(1 4:9)<\")><!m(abcde)>", {"begin", "text de ", "end"}},
        {u"<&!(m,\">!( 1 2 : -1 )<\")><!m(abcde)>", {"begin", "text bcd ", "end"}},
        {u"<&!(m,\">!(1 4:2)x<\")><!m(abcde)>", {"begin", "text x ", "end"}},
        {u"<&!(m,\">!(1 99999999999999:-99999999999999)x<\")><!m(abcde)>", {"begin", "text x ", "end"}},
        {u"<&!(m,\">!(1)<\")><!m(abcde)>", {"begin", "text abcde ", "end"}},
        // An edge inside a surrogate pair drops the lone half.
        {u"<&!(m,\">!(1 2:2)!(1 1:1)x<\")><!m(\U0001F600)>", {"begin", "text x ", "end"}},
        {u"<&!(m,\">!(1 1:2)<\")><!m(\U0001F600)>", {"begin", "text U+D83DU+DE00 ", "end"}},
        // Arguments not given, and "!0", disappear; arguments are never substituted again.
        {u"<&!(m,\">[!2!0]<\")><!m(a)>", {"begin", "text [] ", "end"}},
        {u"<&!(m,\">[!1]<\")><!m(\"!!1\")>", {"begin", "text [!!1] ", "end"}},
        // The expansion is read in place of the call: tags in it are tags.
        {u"<&!(b,z!1)><!b(12)>x", {"begin", "text x z12", "end"}},
        // A later definition takes the place of the earlier one.
        {u"<&!(m,\">one<\")><&!(m,\">two<\")><!m()>", {"begin", "text two ", "end"}},
    });
}

TEST_F(BramoTagsTest, MacroStatuses) {
    const std::u16string longBody(4096, u'a');
    CheckCalls({
        {u"<!m(a,b)>x", {"begin", "status 32 ! 2", "text x ", "end"}},
        {u"<&!m>", {"begin", "status 1 &! 0", "end"}},
        {u"<!m>x", {"begin", "status 1 ! 0", "text x ", "end"}},
        {u"<!m\rx", {"begin", "status 13 ! 0", "text U+000D ", "paragraph", "text x ", "end"}},
        {u"<&!(m,\"!(x)\")><!m(a)>y", {"begin", "status 35 ! 1", "text y ", "end"}},
        {u"<&!(m,\"!(1 2:)\")><!m(a)>y", {"begin", "status 35 ! 1", "text y ", "end"}},
        {u"<&!(m,\"!(1 2\")><!m(a)>y", {"begin", "status 35 ! 1", "text y ", "end"}},
        // A call read from an expansion is refused, so a macro that calls itself stops.
        {u"<&!(m,\">x<!!m(a)>y<\")><!m(a)>z",
         {"begin", "text x ", "status 31 ! 1", "text y ", "text z ", "end"}},
        // A body holds 4096 code points; an element that finds it full is status 33.
        {u"<&!(m," + longBody + u",b)><!m()>", {"begin", "status 33 &! 3", "status 32 ! 1", "end"}},
    });
    // A longer body is cut.
    std::string text;
    for (const std::string& call : ScanNew(u"<&!(m,\">" + longBody + u"\")><!m()>")) {
        if (call.rfind("text ", 0) == 0)
            text += call.substr(5, call.size() - 6);
    }
    EXPECT_EQ(text, std::string(4095, 'a') + ">");
    // An expansion holds 8192 code points: status 36 and nothing expanded.
    std::u16string arg(3000, u'q');
    EXPECT_EQ(ScanNew(u"<&!(m,\">!1!1!1<\")><!m(" + arg + u")>y"),
              (Calls{"begin", "status 36 ! 1", "text y ", "end"}));
}

}  // namespace

namespace {

// The text of all text lines of the calls, their attributes left out.
std::string JoinedText(const Calls& calls) {
    std::string text;
    for (const std::string& call : calls) {
        if (call.rfind("text ", 0) == 0)
            text += call.substr(5, call.find(' ', 5) - 5);
    }
    return text;
}

TEST_F(BramoTagsTest, TranslationEntriesInTheText) {
    CheckCalls({
        {u"<&tte(ae,\u00E4)>xaey", {"begin", "text xU+00E4y ", "end"}},
        // The longest source wins; among equal sources the first.
        // (Later tags are translated too, so the longer source comes first here.)
        {u"<&tte(ab,2)><&tte(a,1)>abc-ac", {"begin", "text 2c-1c ", "end"}},
        // An empty replacement deletes; a replacement is not matched again.
        {u"<&tte(q)>aqbq", {"begin", "text ab ", "end"}},
        {u"<&tte(a,aa)>a", {"begin", "text aa ", "end"}},
        // The replacement is the later elements together.
        {u"<&tte(x,a,b)>x", {"begin", "text ab ", "end"}},
        {u"<&tte(\u0100,x)>a\u0100b", {"begin", "text axb ", "end"}},
        // An entry applies at once, to the rest of its own group too.
        {u"<&tte(Q,z12)Q>x", {"begin", "text x z12", "end"}},
        // "&tt2e": escapes in the source only.
        {u"<&tt2e(\\t,T)>a\tb", {"begin", "text aTb ", "end"}},
        {u"<&tt2e(a\\qb,\\t)>abq", {"begin", "text tq ", "end"}},
        {u"<&tt2e(\"\\\\\",B)>a\\\\b", {"begin", "text aBBb ", "end"}},
        {u"<&tte(\\t,T)>atb", {"begin", "text aTb ", "end"}},
        // An empty source adds nothing.
        {u"<&tt2e(\\q,X)>q", {"begin", "text q ", "end"}},
        {u"<&tte5>a", {"begin", "status 1 &tte 0", "text a ", "end"}},
    });
    const std::u16string source(4097, u'a');
    CheckCalls({
        {u"<&tte(" + source + u",x)>b", {"begin", "status 17 &tte 1", "text b ", "end"}},
        {u"<&tte(" + source.substr(1) + u",x)>b", {"begin", "text b ", "end"}},
    });
    std::u16string replacement = u"<&tte(r";
    for (int32 i = 0; i < 5; ++i)
        replacement += u"," + std::u16string(i < 4 ? 4096 : 1, u'z');
    EXPECT_EQ(ScanNew(replacement + u")>r"), (Calls{"begin", "status 18 &tte 6", "text r ", "end"}));
}

TEST_F(BramoTagsTest, TranslationsMatchAcrossRefills) {
    for (int32 pad = 4080; pad < 4100; ++pad) {
        const std::u16string text =
            u"<&tte(ae,X)>" + std::u16string(static_cast<std::size_t>(pad), u'b') + u"aea";
        const std::string joined = JoinedText(ScanNew(text));
        EXPECT_EQ(joined, std::string(static_cast<std::size_t>(pad), 'b') + "Xa") << pad;
    }
}

TEST(TranslationTableTest, OrderLimitAndMatching) {
    TranslationTable table;
    const UTF32TextChar a[] = {'a'}, ab[] = {'a', 'b'}, one[] = {'1'}, two[] = {'2'}, three[] = {'3'};
    EXPECT_TRUE(table.AddTranslation(a, 1, one, 1));
    EXPECT_TRUE(table.AddTranslation(ab, 2, two, 1));
    EXPECT_TRUE(table.AddTranslation(a, 1, three, 1));  // never matches: the first "a" wins
    EXPECT_TRUE(table.AddTranslation(a, 0, three, 1));  // an empty source adds nothing
    int32 length = 0;
    const UTF32TextChar* replacement = nullptr;
    int32 replacementLength = 0;
    const UTF32TextChar abc[] = {'a', 'b', 'c'};
    ASSERT_TRUE(table.Match(abc, 3, &length, &replacement, &replacementLength));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(replacement[0], U'2');
    ASSERT_TRUE(table.Match(abc, 1, &length, &replacement, &replacementLength));
    EXPECT_EQ(length, 1);
    EXPECT_EQ(replacement[0], U'1');
    EXPECT_FALSE(table.Match(abc + 1, 2, &length, &replacement, &replacementLength));
    EXPECT_TRUE(table.MayStart('a'));
    EXPECT_FALSE(table.MayStart('b'));
    EXPECT_FALSE(table.MayStart(0x100));
    // What the input asks before it tries a match.
    const UTF32TextChar qr[] = {0x100, 'q', 'r'};
    EXPECT_TRUE(table.AddTranslation(qr, 3, one, 1));
    EXPECT_EQ(table.LongestSource('a'), 2);
    EXPECT_EQ(table.LongestSource(0x100), 3);
    EXPECT_EQ(table.LongestSource('b'), 0);
    EXPECT_TRUE(table.MayStartWith('a', 'z'));  // "a" alone is a source
    EXPECT_TRUE(table.MayStartWith(0x100, 'q'));
    EXPECT_FALSE(table.MayStartWith('b', 'q'));
    // The entries stop at 16 MiB.
    std::vector<UTF32TextChar> big(1u << 20, 'z');
    int32 added = 0;
    for (UTF32TextChar first = 0x101; first < 0x120; ++first) {
        big[0] = first;
        if (!table.AddTranslation(big.data(), 1, big.data(), static_cast<int32>(big.size())))
            break;
        ++added;
    }
    EXPECT_EQ(added, 3);
    EXPECT_TRUE(table.MayStart(0x101));
    EXPECT_FALSE(table.MayStart(0x104));
}

}  // namespace

namespace {

// Memory running out while a macro is defined is status 34, while an inline translation entry is
// added status 15; either way nothing is added and the scan reads on.
TEST_F(BramoTagsTest, TablesRefuseWhatMemoryCannotHold) {
    struct Case {
        std::u16string text;
        std::string added;    // the text when nothing fails
        std::string refused;  // the status and the text when the entry could not be kept
    };
    const std::vector<Case> cases = {
        {u"<&!(m,\">xy<\")>a<!m()>b", "axyb", "{34}a{32}b"},
        {u"<&!2(m,;,\">x\",\"y<\")>a<!m()>b", "axyb", "{34}a{32}b"},
        {u"<&tte(q,xy)>aqb", "axyb", "{15}aqb"},
        {u"<&tt2e(\\t,x,y)>a\tb", "axyb", "{15}aU+0009b"},
    };
    for (const Case& c : cases) {
        bool refused = false;
        for (int64 after = 0; after < 100; ++after) {
            scanner = std::make_unique<BramoScanner>(document.get());
            RecordingTagsAgent agent;
            ZqMemoryStreamAgent source(c.text.data(), c.text.data() + c.text.size(), kZqEncodingUTF16Native);
            ZqTextStream stream(&source, kZqEncodingUTF16Native, 0);
            scanner->SetFlags(1);
            host::testing::FailAllocation(after);
            EXPECT_EQ(scanner->Scan(&stream, &agent), 0);
            host::testing::ClearAllocationFailure();
            const std::string shown = TextAndStatuses(agent.calls);
            ASSERT_TRUE(shown == c.added || shown == c.refused) << shown << " after " << after;
            refused = refused || shown == c.refused;
        }
        EXPECT_TRUE(refused) << c.refused;
    }
}

}  // namespace
