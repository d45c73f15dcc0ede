#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "docmodel/layout_settings.h"
#include "docmodel/resource_bindings.h"
#include "host/testing/layout_limits.h"
#include "scanner_fixture.h"

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Units(const std::u16string& units) {
    return RecordingTagsAgent::Show(units.data(), static_cast<int32>(units.size()));
}

// The paragraph-format overrides of a set, briefly, in a fixed order: "li10 fi-10 ra.w2" and the
// like.
std::string ParagraphFormat(const K2AttributeSetMgr& set) {
    const AttributeBossList* overrides = set.GetOverrides();
    if (!overrides)
        return "";
    enum Kind { kReal, kWhole, kFlag, kPercent, kColor, kStroke, kMode, kGrid, kTabs, kLeading, kLanguage };
    struct Shown {
        ClassID cls;
        const char* label;
        Kind kind;
    };
    static const Shown kShown[] = {
        {host::kTextAttrTabsBoss, "tabs", kTabs},
        {host::kTextAttrIndentLeftBoss, "li", kReal},
        {host::kTextAttrIndentFirstLineBoss, "fi", kReal},
        {host::kTextAttrIndentRightBoss, "ri", kReal},
        {host::kTextAttrLeadBoss, "lead", kLeading},
        {host::kTextAttrSpaceBeforeBoss, "sb", kReal},
        {host::kTextAttrSpaceAfterBoss, "sa", kReal},
        {host::kTextAttrGridAlignmentBoss, "grid", kGrid},
        {host::kTextAttrLanguageBoss, "lang", kLanguage},
        {host::kTextAttrRuleAboveOnBoss, "ra", kFlag},
        {host::kTextAttrRuleAboveWeightBoss, "ra.w", kReal},
        {host::kTextAttrRuleAboveStrokeTypeBoss, "ra.s", kStroke},
        {host::kTextAttrRuleAboveColorBoss, "ra.c", kColor},
        {host::kTextAttrRuleAboveTintBoss, "ra.t", kPercent},
        {host::kTextAttrRuleAboveLeftIndentBoss, "ra.l", kReal},
        {host::kTextAttrRuleAboveRightIndentBoss, "ra.r", kReal},
        {host::kTextAttrRuleAboveOffsetBoss, "ra.o", kReal},
        {host::kTextAttrRuleAboveWidthModeBoss, "ra.m", kMode},
        {host::kTextAttrRuleBelowOnBoss, "rb", kFlag},
        {host::kTextAttrRuleBelowWeightBoss, "rb.w", kReal},
        {host::kTextAttrRuleBelowStrokeTypeBoss, "rb.s", kStroke},
        {host::kTextAttrRuleBelowColorBoss, "rb.c", kColor},
        {host::kTextAttrRuleBelowTintBoss, "rb.t", kPercent},
        {host::kTextAttrRuleBelowLeftIndentBoss, "rb.l", kReal},
        {host::kTextAttrRuleBelowRightIndentBoss, "rb.r", kReal},
        {host::kTextAttrRuleBelowOffsetBoss, "rb.o", kReal},
        {host::kTextAttrRuleBelowWidthModeBoss, "rb.m", kMode},
        {host::kTextAttrDropCapLinesBoss, "dl", kWhole},
        {host::kTextAttrDropCapCharsBoss, "dc", kWhole},
        {host::kTextAttrKeepTogetherBoss, "kt", kFlag},
        {host::kTextAttrKeepAllLinesBoss, "ka", kFlag},
        {host::kTextAttrKeepFirstLinesBoss, "ks", kWhole},
        {host::kTextAttrKeepLastLinesBoss, "ke", kWhole},
    };
    std::string shown;
    for (const Shown& item : kShown) {
        if (!overrides->ContainsClass(item.cls))
            continue;
        std::string value;
        double real = 0;
        int32 whole = 0;
        bool flag = false;
        switch (item.kind) {
        case kReal:
            set.GetRealAttribute(item.cls, &real);
            value = Number(real);
            break;
        case kWhole:
            set.GetInt16Attribute(item.cls, &whole);
            value = std::to_string(whole);
            break;
        case kFlag:
            set.GetBoolAttribute(item.cls, &flag);
            value = flag ? "1" : "0";
            break;
        case kPercent:
            set.GetPercentAttribute(item.cls, &real);
            value = Number(real);
            break;
        case kColor: {
            ColorSpec color;
            set.GetColorAttribute(item.cls, &color);
            value = color.kind == ColorSpec::kBuiltIn
                        ? std::to_string(color.data.builtIn)
                        : Units(std::u16string(color.name.units, color.name.Length()));
            break;
        }
        case kStroke: {
            InterfacePtr<ITextAttrStrokeType> stroke(static_cast<ITextAttrStrokeType*>(
                set.QueryAttribute(item.cls, PMIID{ITextAttrStrokeType::kDefaultIID})));
            const auto packed = static_cast<uint64>(stroke->Get());
            StrokeTypeSpec spec;
            DescribeStrokeStyle(set.GetDocument(),
                                {static_cast<UID>(packed & 0xFFFFFFFF), static_cast<uint32>(packed >> 32)},
                                spec);
            value = spec.kind == StrokeTypeSpec::kBuiltIn
                        ? std::to_string(spec.builtIn)
                        : Units(std::u16string(spec.name.units, spec.name.Length()));
            break;
        }
        case kMode: {
            InterfacePtr<ITextAttrRuleWidthMode> mode(static_cast<ITextAttrRuleWidthMode*>(
                set.QueryAttribute(item.cls, PMIID{ITextAttrRuleWidthMode::kDefaultIID})));
            value = std::to_string(mode->Get());
            break;
        }
        case kGrid: {
            InterfacePtr<ITextAttrGridAlign> grid(static_cast<ITextAttrGridAlign*>(
                set.QueryAttribute(item.cls, PMIID{ITextAttrGridAlign::kDefaultIID})));
            value = grid->Get() ? "1" : "0";
            break;
        }
        case kTabs: {
            InterfacePtr<ITextAttrTabs> tabs(
                static_cast<ITextAttrTabs*>(set.QueryAttribute(item.cls, PMIID{ITextAttrTabs::kDefaultIID})));
            const TabStopTable table = tabs->Get();
            // Each stop as position, alignment, the align character of alignment 3, the leader.
            for (int32 n = 0; n < table.size(); ++n) {
                const TabStop& stop = table[n];
                value += (n > 0 ? ";" : "") + Number(stop.position) + "/" + std::to_string(stop.alignment);
                if (stop.alignment == TabStop::kTabAlignChar)
                    value += Units(std::u16string(1, stop.alignChar));
                if (!stop.leader.empty())
                    value += "'" + Units(stop.leader) + "'";
            }
            value = "[" + value + "]";
            break;
        }
        case kLeading: {
            bool incremental = false;
            set.GetLeading(&real, &incremental);
            value = (incremental ? "+" : "") + Number(real);
            break;
        }
        case kLanguage: {
            LanguageCode code = 0;
            set.GetLanguageCode(&code);
            value = std::to_string(code);
            break;
        }
        }
        shown += (shown.empty() ? "" : " ") + std::string(item.label) + value;
    }
    return shown;
}

// Text lines show the paragraph-format overrides of the paragraph attributes.
struct BramoParagraphFormatTest : ScannerFixture {
    BramoParagraphFormatTest() {
        describe = [](ZqTextAttributeMgr& attributes) { return ParagraphFormat(attributes.Paragraph()); };
    }
    ~BramoParagraphFormatTest() override { TabStop::tl_DefaultAlignChar = u'.'; }

    struct Case {
        std::u16string text;
        std::string expected;
    };

    // Each text read by a new scanner after `header`: the statuses reported, then what the last
    // text line shows, as "status 23 *t 3 | li10".
    void Check(const std::vector<Case>& cases, const std::u16string& header = u"") {
        for (const Case& c : cases) {
            scanner = std::make_unique<BramoScanner>(document.get());
            TabStop::tl_DefaultAlignChar = u'.';
            if (!header.empty())
                Prime(header);
            std::string shown;
            std::string last;
            for (const std::string& call : Scan(c.text)) {
                if (call.rfind("status ", 0) == 0)
                    shown += call + " | ";
                else if (call.rfind("text ", 0) == 0)
                    last = call.substr(call.find(' ', 5) + 1);
            }
            EXPECT_EQ(shown + last, c.expected) << Units(c.text);
        }
    }
};

TEST_F(BramoParagraphFormatTest, TabStopsComeInTriples) {
    Check({
        // An empty fill keeps the leader of the stop before.
        {u"<*t(36,0,\"1.\",72,2,\"\")>x", "tabs[36/0'.';72/2'.']"},
        {u"<*t(36,1,\"*\")>x", "tabs[36/1'*']"},
        {u"<*t(36,3,\"2-=\")>x", "tabs[36/0'-=']"},
        {u"<*t(36,4,\"\")>x", "tabs[36/3.]"},
        // A space, or a space and a space, is no leader; one space at the end of an element is dropped.
        {u"<*t(10,0,\"x\",36,5,\"1  \")>x", "tabs[10/0'x';36/3,]"},
        {u"<*t(10,0,\"x\",36,5,\"2   \")>x", "tabs[10/0'x';36/3,]"},
        {u"<*t(36,\"#\",\"\")>x", "tabs[36/3#]"},
        // Left out, the alignment and the fill stay from the stop before.
        {u"<*t(10,2,\"x\",20,,)>x", "tabs[10/2'x';20/2'x']"},
        // The position is reset for each stop and clamped to the layout.
        {u"<*t(,1,\"x\")>x", "tabs[0/1'x']"},
        {u"<*t(-5,0,\"\")>x", "tabs[0/0]"},
        {u"<*t(99999,0,\"\")>x", "tabs[15552/0]"},
        {u"<*t(6p,0,\"\")>x", "tabs[72/0]"},
        {u"<*t(36,0,\"\",36,2,\"\")>x", "tabs[36/2]"},
        // A bare 0 is no stops at all; "$" removes the override.
        {u"<*t0>x", "tabs[]"},
        {u"<*t(36,1,\"x\")>a<*t$>x", ""},
        {u"<*t1>x", "status 10 *t 0 | "},
        {u"<*tq>x", "status 9 *t 0 | "},
        // Bad elements: nothing is applied.
        {u"<*t(36,6,\"\")>x", "status 10 *t 2 | "},
        {u"<*t(36,1.5,\"\")>x", "status 10 *t 2 | "},
        {u"<*t(36,x,\"\")>x", "status 9 *t 2 | "},
        {u"<*t($,0,\"\")>x", "status 30 *t 1 | "},
        {u"<*t(36,0,\"abc\")>x", "status 23 *t 3 | "},
        {u"<*t(36,0,\"3ab\")>x", "status 23 *t 3 | "},
        // The first fault stands over a later bad fill.
        {u"<*t(36,9,\"abcd\")>x", "status 10 *t 2 | "},
        // A fill outside the Basic Multilingual Plane fills the leader's two units.
        {u"<*t(36,0,\"\U0001F600\")>x", "tabs[36/0'U+D83DU+DE00']"},
        {u"<*t(36,0,\"2\U0001F600-\")>x", "status 23 *t 3 | "},
        {u"<*t(36,\"\U0001F600\",\"\")>x", "status 10 *t 2 | "},
    });
}

TEST_F(BramoParagraphFormatTest, TabStopsCarryOverFromTagToTag) {
    scanner = std::make_unique<BramoScanner>(document.get());
    // The second tag's stop takes the alignment and fill of the first tag's last stop.
    EXPECT_EQ(Scan(u"<*t(36,2,\"1-\")>a<*t(50)>x"),
              (Calls{"begin", "text a tabs[36/2'-']", "text x tabs[50/2'-']", "end"}));
    // A bare 0 applies no stop, and the stop left pending still serves the next tag, also in a
    // later scan.
    EXPECT_EQ(Scan(u"<*t0>a<*t(80)>x"), (Calls{"begin", "text a tabs[]", "text x tabs[80/2'-']", "end"}));
    // An align character becomes the default of new stops.
    scanner = std::make_unique<BramoScanner>(document.get());
    Scan(u"<*t(10,\",\",\"\")>x");
    EXPECT_EQ(TabStop::tl_DefaultAlignChar, u',');
    EXPECT_EQ(TabStop().alignChar, u',');
}

TEST_F(BramoParagraphFormatTest, TabPositionsOfOldVersionsAreAtLeastATenth) {
    Check({{u"<*t(0,0,\"\",0.05,1,\"\",5,2,\"\")>x", "tabs[0.1/1;5/2]"}}, u"<v1.70>\r");
    Check({{u"<*t(0,0,\"\")>x", "tabs[0/0]"}}, u"<v2.0>\r");
}

TEST_F(BramoParagraphFormatTest, ParagraphFormats) {
    Check({
        {u"<*p(10,-5,20,14,6,3,G,\"German\")>x", "li10 fi-5 ri20 lead14 sb6 sa3 grid1 lang3"},
        // The first line never starts left of the left indent.
        {u"<*p(10,-30)>x", "li10 fi-10"},
        {u"<*p(10,-10)><*p(2)>x", "li2 fi-2"},
        {u"<*p(,,5)>x", "ri5"},
        {u"<*p(-4,-20000,99999,,2000,-1)>x", "li0 fi0 ri15552 sb1080 sa0"},
        // Relative values start from the current one.
        {u"<*p(10,2)><*p(.+6,.*2,.,,.-1)>x", "li16 fi4 ri0 sb0"},
        {u"<*p(.&2)>x", "status 27 *p 1 | "},
        // Leading: "+" or "-" an increment, else absolute; "$" is 0 either way.
        {u"<*p(,,,+2)>x", "lead+2"},
        {u"<*p(,,,-3)>x", "lead+-3"},
        {u"<*p(,,,+5000)>x", "lead+1080"},
        {u"<*p(,,,2000)>x", "lead1080"},
        {u"<*p(,,,12)><*p(,,,.+2)>x", "lead14"},
        {u"<*p(,,,0)>x", "lead0"},
        {u"<*p(,,,$)>x", "lead0"},
        {u"<*p(,,,+$)>x", "lead+0"},
        // The grid is on only for "G" itself.
        {u"<*p(,,,,,,g)>x", "grid0"},
        {u"<*p(,,,,,,Grid)>x", "grid0"},
        {u"<*p(,,,,,,G)><*p(,,,,,,$)>x", ""},
        // Languages by their names in the reader's tables or the document's.
        {u"<*p(,,,,,,,Fran\u00E7ais)>x", "lang1"},
        {u"<*p(,,,,,,,\"Deutsch (neue Rechtschreibung)\")>x", "lang70"},
        {u"<*p(,,,,,,,Klingon)>x", "status 47 *p 8 | "},
        // A bad value stops the whole tag; an unknown language does not hide an earlier fault.
        {u"<*p(10,x)>x", "status 9 *p 2 | "},
        {u"<*p(x,,,,,,,Klingon)>x", "status 9 *p 1 | "},
        // Bare values: "$" removes every override; anything else is a syntax fault.
        {u"<*p(10,,,12,,,G)>a<*p$>x", ""},
        {u"<*p0>x", "status 1 *p 0 | "},
    });
}

TEST_F(BramoParagraphFormatTest, ParagraphFormatIndentsFollowTheLayoutsLimit) {
    host::testing::SetMaxCoordinates(100, 100);
    Check({{u"<*p(500,-500,500)>x", "li100 fi-100 ri100"}});
    host::testing::SetMaxCoordinates(15552, 15552);
}

TEST_F(BramoParagraphFormatTest, ParagraphFormatDollarTakesTheStyleSheets) {
    // The sheet holds a left indent of 10 and nothing else of the tag.
    const std::u16string sheet = u"@S=[S\"\",\"\"]<*p(10)>\r@S:";
    Check({
        {sheet + u"<*p(20,-5,3)>a<*p($,$,$)>x", "li10"},
        {sheet + u"<*p(20,,,,4)>a<*p(,,,,$)>x", "li20"},
        {sheet + u"<*p(20)>a<*p$>x", ""},
    });
}

TEST_F(BramoParagraphFormatTest, RulesAppliedWithTheirDefaults) {
    Check({
        // A weight alone: solid, black, 100 per cent, indents and offset 0, column width.
        {u"<*ra(2)>x", "ra1 ra.w2 ra.s0 ra.c2 ra.t1 ra.l0 ra.r0 ra.o0 ra.m1"},
        {u"<*rb(2)>x", "rb1 rb.w2 rb.s0 rb.c2 rb.t1 rb.l0 rb.r0 rb.o0 rb.m1"},
        // All settings of a version 7 list; the fifth is read and left alone.
        {u"<*ra(3,1,\"Cyan\",50,20,T6,7,8)>x", "ra1 ra.w3 ra.s1 ra.c4 ra.t0.5 ra.l6 ra.r7 ra.o8 ra.m2"},
        {u"<*ra(1,,,,,,,50%)>x", "ra1 ra.w1 ra.s0 ra.c2 ra.t1 ra.l0 ra.r0 ra.o0.5 ra.m1"},
        {u"<*ra(1,,,,,,,200%)>x", "ra1 ra.w1 ra.s0 ra.c2 ra.t1 ra.l0 ra.r0 ra.o1 ra.m1"},
        {u"<*ra(1,,,,,,,-900)>x", "ra1 ra.w1 ra.s0 ra.c2 ra.t1 ra.l0 ra.r0 ra.o-540 ra.m1"},
        {u"<*ra(5000,,,150,,-99999,99999)>x",
         "ra1 ra.w1080 ra.s0 ra.c2 ra.t1 ra.l-15552 ra.r15552 ra.o0 ra.m1"},
        // "T" is the text's colour: no swatch of the rule's own.
        {u"<*ra(1,,T)>x", "ra1 ra.w1 ra.s0 ra.c11 ra.t1 ra.l0 ra.r0 ra.o0 ra.m1"},
        {u"<*ra(1,,t,,,t2)>x", "ra1 ra.w1 ra.s0 ra.c11 ra.t1 ra.l2 ra.r0 ra.o0 ra.m2"},
        // Rule styles by number, by its other number and by name.
        {u"<*ra(1,10)>x", "ra1 ra.w1 ra.s10 ra.c2 ra.t1 ra.l0 ra.r0 ra.o0 ra.m1"},
        {u"<*ra(1,130)>x", "ra1 ra.w1 ra.s7 ra.c2 ra.t1 ra.l0 ra.r0 ra.o0 ra.m1"},
        {u"<*ra(1,11)>x", "status 24 *ra 2 | "},
        {u"<*ra(1,134)>x", "status 24 *ra 2 | "},
        {u"<*ra(1,2.5)>x", "status 24 *ra 2 | "},
        {u"<*ra(1,256)>x", "status 10 *ra 2 | "},
        {u"<*ra(1,\"Nope\")>x", "status 24 *ra 2 | "},
        {u"<*ra(1,,\"Nope\")>x", "status 5 *ra 3 | "},
        {u"<*ra(1,,,,x)>x", "status 9 *ra 5 | "},
        // Bare values: 0 turns the rule off and touches nothing else.
        {u"<*ra0>x", "ra0"},
        {u"<*rb(2)>a<*rb0>x", "rb0 rb.w2 rb.s0 rb.c2 rb.t1 rb.l0 rb.r0 rb.o0 rb.m1"},
        {u"<*ra(2)>a<*ra$>x", ""},
        {u"<*ra1>x", "status 10 *ra 0 | "},
        {u"<*rax>x", "status 9 *ra 0 | "},
    });
}

TEST_F(BramoParagraphFormatTest, RuleListsOfVersionsBefore7HaveNoFifthElement) {
    Check({{u"<*rb(1,0,K,100,T5,6,7)>x", "rb1 rb.w1 rb.s0 rb.c2 rb.t1 rb.l5 rb.r6 rb.o7 rb.m2"}},
          u"<v4.0>\r");
    Check({{u"<*rb(1,0,K,100,90,T5,6,7)>x", "rb1 rb.w1 rb.s0 rb.c2 rb.t1 rb.l5 rb.r6 rb.o7 rb.m2"}},
          u"<v7.0>\r");
}

TEST_F(BramoParagraphFormatTest, RuleDollarNeedsTheStyleSheetsRule) {
    const std::u16string sheet = u"@S=[S\"\",\"\"]<*ra(2,1,\"Cyan\",40,,3,4,5)>\r@S:";
    Check({
        {u"<*ra($)>x", "status 30 *ra 1 | "},
        {u"<*ra(1,$)>x", "status 30 *ra 2 | "},
        {u"<*ra(1,,$)>x", "status 30 *ra 3 | "},
        {u"<*ra(1,,,,,,,$%)>x", "status 30 *ra 8 | "},
        // The second fraction takes "$" always.
        {u"<*ra(1,,,,$)>x", "ra1 ra.w1 ra.s0 ra.c2 ra.t1 ra.l0 ra.r0 ra.o0 ra.m1"},
        // With the sheet's rule: its weight, tint, indents and offset; style and colour lose their
        // overrides.
        {sheet + u"<*ra(9,2,K,10,,8,8,8)>a<*ra($,$,$,$,,$,$,$)>x",
         "ra1 ra.w2 ra.t0.4 ra.l3 ra.r4 ra.o5 ra.m1"},
        {sheet + u"<*ra(9,,,,,,,$%)>x", "ra1 ra.w9 ra.s0 ra.c2 ra.t1 ra.l0 ra.r0 ra.o0 ra.m1"},
        // The sheet shows no rule below.
        {sheet + u"<*rb($)>x", "status 30 *rb 1 | ra1 ra.w2 ra.s1 ra.c4 ra.t0.4 ra.l3 ra.r4 ra.o5 ra.m1"},
    });
}

TEST_F(BramoParagraphFormatTest, DropCapsAndKeepingLines) {
    Check({
        {u"<*d(3,2)>x", "dl2 dc3"},
        {u"<*d(3)>x", "dl1 dc3"},
        {u"<*d(,4)>x", "dl4 dc1"},
        {u"<*d(0,30)>x", "dl25 dc1"},
        {u"<*d(200,0)>x", "dl0 dc150"},
        {u"<*d(2.7)>x", "dl1 dc2"},
        {u"<*d3>x", "dl3 dc1"},
        {u"<*d0>x", "dl0 dc0"},
        {u"<*d40>x", "dl25 dc1"},
        {u"<*d(3,2)>a<*d$>x", ""},
        {u"<*d(x)>x", "status 9 *d 1 | "},
        {u"<*dq>x", "status 9 *d 0 | "},
        {u"<*kt(3,4)>x", "kt1 ka0 ks3 ke4"},
        {u"<*kt(A)>x", "kt1 ka1 ks2 ke2"},
        {u"<*kt(a,5)>x", "kt1 ka1 ks2 ke5"},
        {u"<*kt(0,99)>x", "kt1 ka0 ks1 ke50"},
        {u"<*ktA>x", "kt1 ka1 ks2 ke2"},
        {u"<*kta>x", "kt1 ka1 ks2 ke2"},
        {u"<*kt0>x", "kt0 ka0 ks2 ke2"},
        {u"<*kt(3,4)>a<*kt$>x", ""},
        {u"<*kt2>x", "status 10 *kt 0 | "},
        {u"<*ktB>x", "status 9 *kt 0 | "},
        {u"<*kt(,A)>x", "status 9 *kt 2 | "},
    });
}

TEST_F(BramoParagraphFormatTest, DropCapsAndKeepingTakeTheStyleSheets) {
    const std::u16string sheet = u"@S=[S\"\",\"\"]<*d(4,3)*kt(5,6)>\r@S:";
    Check({
        {sheet + u"<*d(1,1)>a<*d($,$)>x", "dl3 dc4 kt1 ka0 ks5 ke6"},
        // A bare "$": the sheet's lines, and no character count of the tag's own.
        {sheet + u"<*d(1,1)>a<*d$>x", "dl3 kt1 ka0 ks5 ke6"},
        {sheet + u"<*kt(1,1)>a<*kt($,$)>x", "dl3 dc4 kt1 ka0 ks5 ke6"},
        // Without a sheet's value "$" removes the override.
        {u"<*d(3,2)>a<*d($,$)>x", ""},
        {u"<*d(3,2)>a<*d$>x", ""},
        {u"<*kt(3,4)>a<*kt($,$)>x", "kt1 ka0"},
    });
}

TEST_F(BramoParagraphFormatTest, TagsOfADefinitionLineFillTheStyleSheet) {
    describeSheet = [](ZqCharacterStyleInfo& sheet) { return ParagraphFormat(sheet); };
    scanner = std::make_unique<BramoScanner>(document.get());
    EXPECT_EQ(Scan(u"@H=[S\"\",\"\"]<*p(6)*kt(A)*t(9,1,\"\")>\rx"),
              (Calls{"begin", "paragraph sheet define H tabs[9/1] li6 kt1 ka1 ks2 ke2", "text x ", "end"}));
}

}  // namespace
