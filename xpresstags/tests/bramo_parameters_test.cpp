/*
 * Runs the scanner's parameter readers directly over short literal texts and compares what they
 * return, what they store and how much input they leave unread. A probe scanner opens up the
 * inherited readers and turns each handler call into a short string, so that a whole parameter
 * list can be compared as a list of strings. Where a reader takes its characters from the input, a
 * test feeds the probe first, then reads, then looks at the stored results, and drains the input
 * last. The larger checks are tables whose rows run through one loop.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "host/testing/faults.h"
#include "scanner_fixture.h"

namespace {

// The scanner's parameter readers over a text, with a handler that writes down its calls.
class ProbeScanner : public BramoScanner {
public:
    using BramoScanner::BramoScanner;
    using BramoScanner::IsParameterChar;
    using BramoScanner::ParseParameterValue;
    using BramoScanner::ReadName;
    using BramoScanner::ReadNumberParameter;
    using BramoScanner::ReadStringParameter;

    std::vector<std::string> handled;

    // The text is copied into a member first because the stream agent gets bare pointers into it,
    // so the characters must stay in place until the next feed. The lexer state is set after the
    // reset, so that reading starts as if a tag were already open. Clearing the recorded calls
    // lets one probe serve many cases.
    void Feed(const std::u16string& text) {
        fText = text;
        fSource = std::make_unique<ZqMemoryStreamAgent>(fText.data(), fText.data() + fText.size(),
                                                        kZqEncodingUTF16Native);
        fProbeStream = std::make_unique<ZqTextStream>(fSource.get(), kZqEncodingUTF16Native, 0);
        Reset();
        fInput.SetSource(fProbeStream.get());
        fLexState = kLexTag;
        handled.clear();
    }
    // The 7 is passed as the variant so that Record can check that it arrives unchanged. The
    // attribute manager can be null because Record ignores that argument.
    bool ReadList(bool raw = false) {
        return ReadParameterList(static_cast<ParameterHandler>(&ProbeScanner::Record), nullptr, 7, '(', ')',
                                 ',', raw);
    }
    // Consumes the input up to its end, which shows as a negative character, so it has to be the
    // last look at a feed.
    std::u16string Rest() {
        std::u16string rest;
        for (int32 c; (c = fInput.NextChar()) >= 0;)
            rest.push_back(static_cast<char16_t>(c));
        return rest;
    }
    void SetParameter(const std::u16string& text) { fParameter.assign(text.begin(), text.end()); }
    const U16String& Parameter() const { return fParameter; }
    const U16String& Display() const { return fDisplay; }
    TagScanStatus Status() const { return fStatus; }
    int32 Element() const { return fElement; }
    bool InText() const { return fLexState == kLexText; }

private:
    // Writes a call as "index,subIndex", and from index -1 upwards adds the parameter text. The
    // display text follows a slash only where it differs, and "q" marks a quoted element. The
    // quoted A|B at index 0 thus becomes "0,-1 A|B /AU+E00BB q". Below -1, at the -4 and -3 calls
    // that frame a list, the texts are left out.
    void Record(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
        std::string call = std::to_string(index) + "," + std::to_string(subIndex);
        if (index >= -1) {
            call += " " + RecordingTagsAgent::Show(fParameter.data(), static_cast<int32>(fParameter.size()));
            if (fDisplay != fParameter)
                call += " /" + RecordingTagsAgent::Show(fDisplay.data(), static_cast<int32>(fDisplay.size()));
            if (fQuoted)
                call += " q";
            if (!fRaw.empty())
                call += " raw " + RecordingTagsAgent::Show(fRaw.data(), static_cast<int32>(fRaw.size()));
        }
        EXPECT_EQ(variant, 7);
        handled.push_back(call);
    }

    // The order matters: members are destroyed from last to first, so the stream goes before the
    // agent it reads from, and the agent before the characters it points to.
    std::u16string fText;
    std::unique_ptr<ZqMemoryStreamAgent> fSource;
    std::unique_ptr<ZqTextStream> fProbeStream;
};

struct BramoParametersTest : ScannerFixture {
    // Built on the fixture's document, which exists by then because the base is constructed first.
    // Each test gets a new probe, but the cases within a test share it.
    ProbeScanner probe{document.get()};
};

TEST_F(BramoParametersTest, ListSyntax) {
    struct Case {
        std::u16string text;
        std::vector<std::string> calls;
        TagScanStatus status;
        std::u16string rest;
    };
    // An empty element still uses up its index: in "(1, ,3)" the 3 arrives as element 2. The same
    // holds one level down, where "(b,,c)" as element 1 gives "1,0 b" and "1,2 c". A sub-index of
    // -1 means that the value is not in a nested list, and an index of -1 that there was no list
    // at all.
    const Case cases[] = {
        // Empty elements are not handed over; blanks are trimmed and runs of them shortened.
        {u"(1, ,3)>", {"-4,-1", "0,-1 1", "2,-1 3", "-3,-1"}, 0, u">"},
        {u" ( a  \tb ,c\\,d)", {"-4,-1", "0,-1 a b", "1,-1 c,d", "-3,-1"}, 0, u""},
        // A quoted element: "|" shows as the group separator; the quoted flag is its own.
        {u"(\"A|B\",x|y)", {"-4,-1", "0,-1 A|B /AU+E00BB q", "1,-1 x|y /xU+E00By", "-3,-1"}, 0, u""},
        {u"(\"a\\\"b\\|\"  , \"c)\")", {"-4,-1", "0,-1 a\"b| q", "1,-1 c) q", "-3,-1"}, 0, u""},
        {u"(\"abc\"x)", {"-4,-1", "0,-1 abc q", "1,-1 x", "-3,-1"}, 0, u""},
        // A list nested in an element; one level only, deeper ones are skipped whole.
        {u"(a,(b,,c),d)", {"-4,-1", "0,-1 a", "1,0 b", "1,2 c", "2,-1 d", "-3,-1"}, 0, u""},
        {u"(a,(b,(c,\")\"(,d)e)),f)g", {"-4,-1", "0,-1 a", "1,0 b", "2,-1 f", "-3,-1"}, 1, u"g"},
        // Bare values instead of a list.
        {u"$x", {"-4,-1", "-1,-1 $", "-3,-1"}, 0, u"x"},
        {u" -1.5pt", {"-4,-1", "-1,-1 -1.5", "-3,-1"}, 0, u"pt"},
        {u"\\#65", {"-4,-1", "-1,-1 A", "-3,-1"}, 0, u""},
        // Errors end the list; the commit still follows.
        {u">", {"-4,-1", "-3,-1"}, 1, u">"},
        {u"", {"-4,-1", "-3,-1"}, 12, u""},
        {u"(a,b", {"-4,-1", "0,-1 a", "-3,-1"}, 12, u""},
        {u"(a,\"b", {"-4,-1", "0,-1 a", "-3,-1"}, 12, u""},
        {u"(a\rb)", {"-4,-1", "-3,-1"}, 13, u"\rb)"},
        {u"(a,b>c)", {"-4,-1", "0,-1 a", "-3,-1"}, 1, u">c)"},
        {u"(a,(b\r", {"-4,-1", "0,-1 a", "-3,-1"}, 13, u"\r"},
        {u"(a,(b,(c", {"-4,-1", "0,-1 a", "1,0 b", "-3,-1"}, 12, u""},
    };
    for (const Case& c : cases) {
        const std::string name = RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
        probe.Feed(c.text);
        // The return value has to agree with the status: true exactly when the status is 0.
        EXPECT_EQ(probe.ReadList(), c.status == 0) << name;
        EXPECT_EQ(probe.handled, c.calls) << name;
        EXPECT_EQ(probe.Status(), c.status) << name;
        EXPECT_EQ(probe.Rest(), c.rest) << name;
    }
}

TEST_F(BramoParametersTest, ElementNumberStopsAtTheFirstStatusAndRawMode) {
    probe.Feed(u"(a,(b,(x)),c,d)");
    EXPECT_FALSE(probe.ReadList());
    // This number counts from one, unlike the handler's index: the nested list holding the too
    // deep "(x)" is the second element. Reading goes on to c and d, but the number stays at the
    // element that set the status.
    EXPECT_EQ(probe.Element(), 2);

    // Raw: no quotes, no nesting, the element as typed beside its unescaped text.
    probe.Feed(u"(\"a\\,b(c\",>)");
    EXPECT_TRUE(probe.ReadList(true));
    // The escaped comma does not separate elements, and ">" is an ordinary element here, whereas
    // in the normal mode it ends the list with status 1.
    EXPECT_EQ(probe.handled,
              (std::vector<std::string>{"-4,-1", "0,-1 \"a,b(c\" raw \"a\\,b(c\"", "1,-1 > raw >", "-3,-1"}));
}

TEST_F(BramoParametersTest, TextsThatCannotGrowAreReported) {
    struct Case {
        std::u16string text;
        TagScanStatus status;
    };
    // Longer than a string holds without memory of its own.
    const Case cases[] = {
        {u"(abcdefghijklmnop)", 39}, {u"(a,(bcdefghijklmnop))", 40}, {u"12345678901234567890", 37}};
    for (const Case& c : cases) {
        // A new scanner for each case, because a reused one could hold strings that already have
        // room and would then need no allocation.
        ProbeScanner fresh(document.get());
        fresh.Feed(c.text);
        // Switched on only after the feed, which allocates for itself, and off again before the
        // checks. The status tells which text could not grow: 39 an element, 40 a nested element,
        // 37 a bare number, and 38 below a string parameter.
        host::testing::FailAllocation(0);
        fresh.ReadList();
        host::testing::ClearAllocationFailure();
        EXPECT_EQ(fresh.Status(), c.status) << c.status;
        EXPECT_EQ(fresh.handled.back(), "-3,-1") << c.status;
    }
    ProbeScanner fresh(document.get());
    fresh.Feed(u"\"abcdefghijklmnopqrstuvwxyz\"");
    host::testing::FailAllocation(0);
    EXPECT_EQ(fresh.ReadStringParameter(), 38);
    host::testing::ClearAllocationFailure();
}

// All cases use the limits 2 and 720. An inch is 72 and a pica 12, so "6p" gives 72, and the
// percent flag divides by 100, so "500" gives 5. With the relative flag as well, only the typed
// operand is divided: 5 and ".+10" make 5 + 0.1.
TEST_F(BramoParametersTest, ParseParameterValue) {
    using S = BramoScanner;
    struct Case {
        std::u16string text;
        int32 flags;
        double current;
        int32 result;
        double value;
    };
    // Doubling the largest double overflows to infinity, which is then clamped to the upper limit.
    const double big = DBL_MAX;
    const Case cases[] = {
        {u"12", 0, 0, 0, 12},
        {u"1\"", 0, 0, 0, 72},
        {u"6p", 0, 0, 0, 72},
        {u"500", S::kParamPercent, 0, 0, 5},
        {u"3", S::kParamPlainNumber, 0, 0, 3},
        {u"", 0, 5, 0, 2},  // empty is 0, then clamped
        {u"1000", 0, 0, 0, 720},
        {u"1000", S::kParamRangeError, 7, 10, 7},
        {u"$", 0, 7, 30, 7},
        {u"$", S::kParamStyleSheetValue, 7, -1, 7},
        {u"abc", 0, 7, 9, 7},
        // Relative expressions: "." is the current value; "." and an operator combine.
        {u".", S::kParamRelative, 12, 0, 12},
        {u".+6", S::kParamRelative, 12, 0, 18},
        {u".-1\"", S::kParamRelative, 100, 0, 28},
        {u".*2", S::kParamRelative, 12, 0, 24},
        {u"./4", S::kParamRelative, 12, 0, 3},
        {u"./0", S::kParamRelative, 12, 0, 720},
        {u".55", S::kParamRelative, 12, 0, 2},
        {u".x5", S::kParamRelative, 12, 27, 12},
        {u".+", S::kParamRelative, 12, 9, 12},
        {u".+6", 0, 12, 9, 12},
        {u".+10", S::kParamRelative | S::kParamPercent, 5, 0, 5.1},
        // Infinities are clamped like any value; NaN is no value.
        {u".*2", S::kParamRelative, big, 0, 720},
        {u".*0", S::kParamRelative, INFINITY, 9, INFINITY},
    };
    for (const Case& c : cases) {
        const std::string name = RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
        probe.SetParameter(c.text);
        // The value goes in as well as out: it is what "." stands for, and every case with a
        // non-zero result expects it back unchanged.
        double value = c.current;
        EXPECT_EQ(probe.ParseParameterValue(&value, c.flags, 2, 720), c.result) << name;
        EXPECT_DOUBLE_EQ(value, c.value) << name;
    }
    // With the widest finite limits the infinity from 1/0 has to come out as exactly the largest
    // double.
    probe.SetParameter(u"./0");
    double value = 1;
    EXPECT_EQ(probe.ParseParameterValue(&value, S::kParamRelative, -big, big), 0);
    EXPECT_EQ(value, big);
}

TEST_F(BramoParametersTest, ReadNumberParameter) {
    struct Case {
        std::u16string text;
        int32 result;
        double value;
        std::u16string rest;
    };
    // Without parentheses the number ends before a unit, so " 12pt>" leaves "pt>". Inside them the
    // unit counts and blanks are allowed, so "( 1 \" )" gives 72. A lone ">" is consumed and read
    // as an empty value, 0, which is raised to 2. A failed read keeps the starting 12.
    const Case cases[] = {
        {u"12>", 0, 12, u">"}, {u" 12pt>", 0, 12, u"pt>"}, {u"( 1 \" )>", 0, 72, u">"},
        {u"(6p)", 0, 72, u""}, {u"-3.5x", 0, 2, u"x"},     {u".+2>", 0, 14, u">"},
        {u".5", 0, 2, u""},    {u".x", 0, 12, u"x"},       {u"$>", -1, 12, u">"},
        {u">", 0, 2, u""},     {u"\rx", 13, 12, u"\rx"},   {u"(12", 12, 12, u""},
        {u"", 12, 12, u""},
    };
    for (const Case& c : cases) {
        const std::string name = RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
        probe.Feed(c.text);
        double value = 12;
        EXPECT_EQ(probe.ReadNumberParameter(
                      &value, BramoScanner::kParamRelative | BramoScanner::kParamStyleSheetValue, 2, 720),
                  c.result)
            << name;
        EXPECT_DOUBLE_EQ(value, c.value) << name;
        EXPECT_EQ(probe.Rest(), c.rest) << name;
    }
}

TEST_F(BramoParametersTest, ReadStringParameterAndReadName) {
    struct Case {
        std::u16string text;
        int32 result;
        std::u16string parameter;
        std::u16string display;
        bool quoted;
        std::u16string rest;
    };
    // Without quotes the parameter is a single character, so "Kx" leaves the x, and a bare ">" is
    // consumed but gives an empty text. In quotes, \#65 becomes A, while \#7 and a tab are
    // dropped. When a quote is cut off by a CR or the end of the input, the text read so far is
    // kept.
    const Case cases[] = {
        {u" \"a|b\\\"c\\#65\\#7\"x", 0, u"a|b\"cA", u"a\uE00Bb\"cA", true, u"x"},
        {u"\u201Ca\tb\u201D", 0, u"ab", u"ab", true, u""},
        {u"$x", -1, u"$", u"$", false, u"x"},
        {u">x", 0, u"", u"", false, u"x"},
        {u"Kx", 0, u"K", u"K", false, u"x"},
        {u"\\>x", 0, u">", u">", false, u"x"},
        {u"\"ab\rc", 13, u"ab", u"ab", true, u"\rc"},
        {u"\"ab", 12, u"ab", u"ab", true, u""},
    };
    for (const Case& c : cases) {
        const std::string name = RecordingTagsAgent::Show(c.text.data(), static_cast<int32>(c.text.size()));
        probe.Feed(c.text);
        EXPECT_EQ(probe.ReadStringParameter(), c.result) << name;
        EXPECT_EQ(std::u16string(probe.Parameter().begin(), probe.Parameter().end()), c.parameter) << name;
        EXPECT_EQ(std::u16string(probe.Display().begin(), probe.Display().end()), c.display) << name;
        EXPECT_EQ(probe.Rest(), c.rest) << name;
    }
    probe.Feed(u"K");
    probe.ReadStringParameter();
    // Compares with the parameter just read, K. Passing true as the second argument makes the
    // comparison ignore case.
    EXPECT_TRUE(probe.IsParameterChar('K', false));
    EXPECT_FALSE(probe.IsParameterChar('k', false));
    EXPECT_TRUE(probe.IsParameterChar('k', true));

    const int32 terminators[] = {':', '>', 0x0D};
    probe.Feed(u"Head|1\\:x\x01:rest");
    // The terminator is returned and consumed, while the escaped colon before it belongs to the
    // name. At the end of the input the result is -1 and the name read so far is kept, as the
    // "abc" below shows.
    EXPECT_EQ(probe.ReadName(terminators, 3), ':');
    EXPECT_EQ(std::u16string(probe.Display().begin(), probe.Display().end()), u"Head\uE00B1:x");
    EXPECT_EQ(probe.Rest(), u"rest");
    probe.Feed(u"abc");
    EXPECT_EQ(probe.ReadName(terminators, 3), -1);
    EXPECT_EQ(std::u16string(probe.Parameter().begin(), probe.Parameter().end()), u"abc");
}

}  // namespace
