/*
 * Compares the indented listing that dumpParseTreeText returns, and the text that dumpParseTree
 * puts on the clipboard, with whole expected texts. A test makes a story, parses it through
 * ParseFixture and dumps context.root in the full or the terse form; the terse form leaves out
 * what a style holds but keeps the overrides. Attributes and inline items go straight into the
 * document's database, so they must be in place before Parse. Faults are armed after the parse has
 * succeeded, just for the dump they are meant for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/document.h"
#include "host/fonts.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "host/testing/clipboard.h"
#include "host/testing/faults.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/name_table.h"
#include "language/parse_tree_dump.h"
#include "parse_fixture.h"

namespace {

// Attribute, PointSize, UIDValue and FontStyle make loose attribute objects that a test then puts
// into a list. Strand and FontFamily work on the fixture's own document, Strand on the story made
// last.
struct ParseTreeDumpTest : ParseFixture {
    std::string Dump(bool terse = false) const { return dumpParseTreeText(db, context.root, terse); }

    InterfacePtr<IAttributeStrand> Strand(ClassID strand) const {
        InterfacePtr<ITextModel> model(db, storyUID, UseDefaultIID());
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID})));
    }
    // The caller casts the result to the interface that valueIID names, so the two must match.
    static InterfacePtr<IPMUnknown> Attribute(ClassID cls, PMIID valueIID) {
        return InterfacePtr<IPMUnknown>(CreateObject(cls, valueIID));
    }
    static InterfacePtr<IPMUnknown> PointSize(double size) {
        auto attribute = Attribute(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID});
        static_cast<ITextAttrRealNumber*>(attribute.get())->Set(size);
        return attribute;
    }
    // Takes a UID of any kind without a check, which lets a test set a colour to something that is
    // no swatch.
    static InterfacePtr<IPMUnknown> UIDValue(ClassID cls, UID uid) {
        auto attribute = Attribute(cls, PMIID{ITextAttrUID::kDefaultIID});
        static_cast<ITextAttrUID*>(attribute.get())->Set(uid);
        return attribute;
    }
    static InterfacePtr<IPMUnknown> FontStyle(std::u16string_view style) {
        auto attribute = Attribute(host::kTextAttrFontStyleBoss, PMIID{ITextAttrFont::kDefaultIID});
        static_cast<ITextAttrFont*>(attribute.get())
            ->Set(PMString(style.data(), static_cast<int32>(style.size())));
        return attribute;
    }
    UID FontFamily(std::u16string_view name) const {
        InterfacePtr<IDocument> doc(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<IDocumentFontList> fonts(doc->GetDocWorkSpace(), UseDefaultIID());
        return fonts->FindFamily(PMString(name.data(), static_cast<int32>(name.size())), PMString(), kTrue);
    }
};

// The lines of the dump of a statement list holding these lines one level down.
std::string Expected(const std::vector<std::string>& lines) {
    // Each line brings its newline in front and the last one is closed, so Expected of just
    // "stmtlist" is the title, a newline, stmtlist and a newline.
    std::string text = "Ovrel parse tree dump";
    for (const std::string& line : lines)
        text += "\n" + line;
    return text + "\n";
}

// The return ends the first paragraph and prints as \n, while the line feed inside the second
// prints as \r. Sizes count UTF-16 units of the text, not printed characters: "Two" is 3, the line
// feed, T, the tab, w, é, the control character and the dash are 7, and the quoted x is 3, which
// makes 13. Quotes within the text are not escaped.
TEST_F(ParseTreeDumpTest, LiteralTextIsEscaped) {
    ASSERT_EQ(Parse(u"One\rTwo\nT\tw\u00E9\u0001\u2014\"x\""), 0) << Printable(Warning());
    const std::string full = Dump(false);
    EXPECT_EQ(full, Expected({"stmtlist", "    setpara \"\" = [empty]", "    setchar \"\" = [empty]",
                              "    putchars size: 4, chars: \"One\\n\"", "    setpara \"\" = [empty]",
                              "    setchar \"\" = [empty]",
                              "    putchars size: 13, chars: \"Two\\rT\\tw<0x00e9>\\0x01<0x2014>\"x\"\""}));
    EXPECT_EQ(Dump(true),
              Expected({"stmtlist", "    setpara \"\"", "    setchar \"\"",
                        "    putchars size: 4, chars: \"One\\n\"", "    setpara \"\"", "    setchar \"\"",
                        "    putchars size: 13, chars: \"Two\\rT\\tw<0x00e9>\\0x01<0x2014>\"x\"\""}));
}

TEST_F(ParseTreeDumpTest, AttributeChangesShowTheirStyleAndOverrides) {
    MakeStory(u"Head\rBody");
    // "Tête" holds a size, a swatch colour, a font style, a font family, a colour that names no
    // swatch and an attribute without a printed form; based on it, "Body" holds a size.
    const UID head = host::NewStyle(db, host::StyleKind::kParagraph, u"T\u00EAte");
    const UID body = host::NewStyle(db, host::StyleKind::kParagraph, u"Body", kInvalidUID, head);
    const UID black = UtilsBoss::QueryUtils<ISwatchUtils>()->GetBlackSwatchUID(db);
    const UID family = FontFamily(u"Helvetica");
    ASSERT_NE(family, kInvalidUID);
    AttributeBossList own;
    // The listing has its own order: the size is applied first here but prints third, after the
    // colour and the font style.
    for (const auto& attribute :
         {PointSize(14.5), UIDValue(host::kTextAttrColorBoss, black), FontStyle(u"Bold"),
          UIDValue(host::kTextAttrFontUIDBoss, family), Attribute(host::kTextAttrNoBreakBoss, PMIID{6914})})
        own.ApplyAttribute(attribute.get());
    InterfacePtr<ITextAttributeList>(db, head, UseDefaultIID())->SetAttributeList(own);
    AttributeBossList bodyOwn;
    bodyOwn.ApplyAttribute(PointSize(9).get());
    InterfacePtr<ITextAttributeList>(db, body, UseDefaultIID())->SetAttributeList(bodyOwn);
    Strand(host::kParaAttrStrandBoss)->ApplyStyle(0, 5, head);
    Strand(host::kParaAttrStrandBoss)->ApplyStyle(5, 5, body);
    AttributeBossList overrides;
    // A font family's UID is no swatch, so the listing shows the colour as a bare number, without
    // an equals sign and a name after it.
    overrides.ApplyAttribute(UIDValue(host::kTextAttrColorBoss, family).get());
    Strand(host::kCharAttrStrandBoss)->ApplyOverrides(5, 4, overrides);
    // The story was wrapped before the strands changed, so it has to take the attributes in again
    // before the parse reads them.
    story->ReloadAttributes(true);
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    // Style names in the platform's encoding (Mac Roman: 0x90 is e with circumflex).
    const std::string headLine = "    setpara \"T\x90te\"";
    // The size of 14.5 is cut to 14. The colour and the font print their UID in hex, then the name
    // found for it.
    const std::string headAttributes =
        " = [color(0x18=Black), style(Bold), size(14), 0x1B24, font(0x37=Helvetica)]";
    // In the full form a style's own attributes follow the equals sign and the overrides follow
    // the plus. Body is based on the other style but shows just its own size(9), so inherited
    // attributes are not listed.
    EXPECT_EQ(Dump(false),
              Expected({"stmtlist", headLine + headAttributes, "    setchar \"\" = [empty]",
                        "    putchars size: 5, chars: \"Head\\n\"", "    setpara \"Body\" = [size(9)]",
                        "    setchar \"\" = [empty] + [color(0xF00534)]",
                        "    putchars size: 4, chars: \"Body\""}));
    EXPECT_EQ(Dump(true),
              Expected({"stmtlist", headLine, "    setchar \"\"", "    putchars size: 5, chars: \"Head\\n\"",
                        "    setpara \"Body\"", "    setchar \"\" + [color(0xF00534)]",
                        "    putchars size: 4, chars: \"Body\""}));

    // On the clipboard the text reads as the characters it stands for.
    dumpParseTree(db, context.root, true);
    const auto clipboard = host::testing::ClipboardText();
    ASSERT_TRUE(clipboard);
    EXPECT_NE(clipboard->find("    setpara \"T\xC3\xAAte\"\n"), std::string::npos);
    // In UTF-8 the ê takes two bytes instead of one, and it is the only character outside ASCII
    // here, so the clipboard text is exactly one byte longer.
    EXPECT_EQ(clipboard->size(), Dump(true).size() + 1);
}

TEST_F(ParseTreeDumpTest, StatementsAndExpressions) {
    ASSERT_EQ(
        Parse(Code(u"put a & \"x\"") + Code(u"if a = 1 then") + u"yes" + Code(u"else") + u"no" +
              Code(u"end if") + Code(u"repeat with i = 1 to 3") + Code(u"next") + Code(u"end repeat") +
              Code(u"fields x, , z") + Code(u"set width of this textframe to 5") + Code(u"repeat forever") +
              Code(u"exit repeat") + Code(u"end repeat") + Code(u"put prev a hidden marked 2") +
              Code(u"put styled next b") + Code(u"put -b into c") + Code(u"ask \"q\"") + Code(u"read") +
              Code(u"open \"f.txt\"") + Code(u"repeat until not a") + Code(u"exit") + Code(u"end repeat") +
              Code(u"word 2 of a is in b")),
        0)
        << Printable(Warning());
    // The first data field, as the interpreter enters it.
    Symbol* a = namelookup(u"a", 1);
    ASSERT_TRUE(a);
    // The identifier nodes share one symbol, so marking it after the parse changes every line for
    // a, the previous-record one included, while b prints bare.
    a->flags |= kSymbolIsDataField;
    a->valueLength = 0;
    // The expression word 2 prints its index twice, the skipped column in the fields statement
    // stays as <>, and this textframe comes out as textframe 1. A bare expression becomes
    // putexprchars. The comparison is exact, so the blank after set counts too.
    EXPECT_EQ(Dump(true), Expected({
                              "stmtlist",
                              "    setpara \"\"",
                              "    setchar \"\"",
                              "    put",
                              "        expr <temp 0> &",
                              "            id a (field #0)",
                              "            const \"x\"",
                              "    if",
                              "        expr =",
                              "            id a (field #0)",
                              "            const 1",
                              "        stmtlist",
                              "            putchars size: 3, chars: \"yes\"",
                              "        stmtlist",
                              "            putchars size: 2, chars: \"no\"",
                              "    repeat with",
                              "        id i (global)",
                              "        const 1",
                              "        const 3",
                              "        stmtlist",
                              "            next",
                              "    fields x, <>, z",
                              "    set ",
                              "        prop width of textframe 1",
                              "        const 5",
                              "    repeat forever",
                              "        stmtlist",
                              "            exit repeat",
                              "    put hidden marked",
                              "        id previous a (field #0)",
                              "        const 2",
                              "    put styled",
                              "        id next b",
                              "    put into",
                              "        expr neg",
                              "            id b",
                              "        id c (global)",
                              "    ask",
                              "        const \"q\"",
                              "    read",
                              "    open",
                              "        const \"f.txt\"",
                              "    repeat until",
                              "        expr not",
                              "            id a (field #0)",
                              "        stmtlist",
                              "            exit",
                              "    putexprchars",
                              "        expr is in",
                              "            expr word",
                              "                const 2",
                              "                const 2",
                              "                id a (field #0)",
                              "            id b",
                          }));
}

// The indentation of a level.
std::string Indent(int32 level) {
    // Level 1 gives 4 spaces and level 32 gives 128; levels 33 to 127 stay at 128, and level 0 and
    // levels from 128 up give none.
    return std::string(level >= 1 && level <= 127 ? std::min(4 * level, 128) : 0, ' ');
}

// Each if adds two levels, so 70 of them pass both limits: the 17th if, at level 33, is the first
// to be capped, and the condition of the 64th, at level 128, is the first to lose its indentation.
TEST_F(ParseTreeDumpTest, DeepNestingIndentsAtMost128SpacesAndNoneBeyondLevel127) {
    constexpr int32 kDepth = 70;
    std::u16string prototype;
    for (int32 k = 0; k < kDepth; ++k)
        prototype += Code(u"if a");
    prototype += u"x";
    for (int32 k = 0; k < kDepth; ++k)
        prototype += Code(u"end if");
    ASSERT_EQ(Parse(prototype), 0) << Printable(Warning());
    std::vector<std::string> lines{"stmtlist", Indent(1) + "setpara \"\"", Indent(1) + "setchar \"\""};
    for (int32 k = 1; k <= kDepth; ++k) {
        lines.push_back(Indent(2 * k - 1) + "if");
        lines.push_back(Indent(2 * k) + "id a");
        lines.push_back(Indent(2 * k) + "stmtlist");
    }
    lines.push_back(Indent(2 * kDepth + 1) + "putchars size: 1, chars: \"x\"");
    EXPECT_EQ(Dump(true), Expected(lines));
}

// Each name is 30000 letters long. After three names and their commas the line holds 11 + 3 *
// 30002 = 90017 bytes, so the fourth still goes on it; after the fourth it holds 120019, so the
// fifth starts a new line. The length is thus checked between names, and a line may run well past
// the limit.
TEST_F(ParseTreeDumpTest, LongListsGoOnOnContinuationLinesAndLongNamesStayWhole) {
    std::vector<std::u16string> names;
    for (char16_t letter : std::u16string(u"pqrst"))
        names.push_back(u"n" + std::u16string(29999, letter));
    ASSERT_EQ(Parse(Code(u"fields " + names[0] + u", " + names[1] + u", " + names[2] + u", " + names[3] +
                         u", " + names[4])),
              0)
        << Printable(Warning());
    auto ascii = [](const std::u16string& units) { return std::string(units.begin(), units.end()); };
    // Past 99999 bytes on its line, the list goes on six spaces further in than its statement.
    // Each name is one piece, though far longer than the buffer at first.
    const std::string fields = "    fields " + ascii(names[0]) + ", " + ascii(names[1]) + ", " +
                               ascii(names[2]) + ", " + ascii(names[3]) + ", \n" + std::string(10, ' ') +
                               ascii(names[4]);
    EXPECT_EQ(Dump(true), Expected({"stmtlist", "    setpara \"\"", "    setchar \"\"", fields}));
}

TEST_F(ParseTreeDumpTest, PiecesThatFindNoRoomAreDropped) {
    const std::u16string name = u"n" + std::u16string(19999, u'x');
    ASSERT_EQ(Parse(Code(u"put " + name) + Code(u"read")), 0) << Printable(Warning());
    const std::string whole = Dump(true);
    // The first growth fails: the long name is left out, what follows is still written.
    host::testing::FailAllocation(1);
    std::string expected = whole;
    // The name occurs once, so erasing it leaves its line with a bare "id " and everything else as
    // it was.
    expected.erase(expected.find(std::string(name.begin(), name.end())), name.size());
    // Without a read line after the gap, the comparison would not show that writing goes on.
    ASSERT_NE(expected.find("    read\n"), std::string::npos);
    EXPECT_EQ(Dump(true), expected);
    // Without a buffer there is no text, and the clipboard keeps what it held.
    host::testing::SetClipboardText("before");
    host::testing::FailAllocation(0);
    EXPECT_EQ(Dump(true), "");
    // A fault strikes once: the Dump above used it up, so it is armed again for the clipboard
    // path.
    host::testing::FailAllocation(0);
    dumpParseTree(db, context.root, true);
    EXPECT_EQ(host::testing::ClipboardText(), "before");
    // No armed fault may outlive the test, or it could hit an allocation elsewhere.
    host::testing::ClearAllocationFailure();
}

TEST_F(ParseTreeDumpTest, AClipboardThatCannotBeHadOrClearedKeepsItsText) {
    ASSERT_EQ(Parse(u"x"), 0);
    for (auto call : {host::testing::PasteboardCall::kCreate, host::testing::PasteboardCall::kClear}) {
        host::testing::SetClipboardText("before");
        host::testing::FailPasteboardCall(call, -25130);
        dumpParseTree(db, context.root, false);
        EXPECT_EQ(host::testing::ClipboardText(), "before");
        // A code of 0 lifts the fault, so the next round fails only in its own call.
        host::testing::FailPasteboardCall(call, 0);
    }
    // With both faults lifted the same dump must go through, which shows that the failures left
    // nothing behind. The dump is plain ASCII, so the clipboard holds the very bytes of Dump.
    dumpParseTree(db, context.root, false);
    EXPECT_EQ(host::testing::ClipboardText(), Dump(false));
}

TEST_F(ParseTreeDumpTest, InlineItemsWithTheirChildrenAndNestedPrototypes) {
    MakeStory(u"xy");
    // A group of a picture and a text frame, then a text frame whose text also runs on a path.
    const UID group = host::NewInlineFrame(db, storyUID, 0, 40, 20);
    // The group is 40 by 20 with its origin in the middle, so the picture's node fills the left
    // half and the text frame the right.
    builder.AddPicture(host::NewLayoutNode(db, group, host::kSplineItemBoss, {-20, -10, 0, 10}), 10, 10);
    host::AddTextFrame(db, host::NewLayoutNode(db, group, host::kSplineItemBoss, {0, -10, 20, 10}),
                       builder.AddStory(u"t"));
    // An inline item takes one position: with the group at 0, x moves to 1 and y to 2, so the
    // frame made at 2 lands between them.
    const UID text = host::NewInlineFrame(db, storyUID, 2, 20, 10);
    host::AddTextFrame(db, text, builder.AddStory(Code(u"read")));
    builder.AddTextOnPath(text, builder.AddStory(Code(u"put p")));
    ASSERT_EQ(Parse(), 0) << Printable(Warning());
    // Nested stories print as full lists with their own setpara and setchar. In the outer list a
    // setchar comes before every item and run, but setpara just once, since all of it is one
    // paragraph.
    EXPECT_EQ(Dump(true), Expected({"stmtlist",
                                    "    setpara \"\"",
                                    "    setchar \"\"",
                                    "    putbox",
                                    "        putpicture",
                                    "        puttext",
                                    "            content:",
                                    "                stmtlist",
                                    "                    setpara \"\"",
                                    "                    setchar \"\"",
                                    "                    putchars size: 1, chars: \"t\"",
                                    "    setchar \"\"",
                                    "    putchars size: 1, chars: \"x\"",
                                    "    setchar \"\"",
                                    "    puttext",
                                    "        content:",
                                    "            stmtlist",
                                    "                setpara \"\"",
                                    "                setchar \"\"",
                                    "                read",
                                    "        text-on-a-path:",
                                    "            stmtlist",
                                    "                setpara \"\"",
                                    "                setchar \"\"",
                                    "                put",
                                    "                    id p",
                                    "    setchar \"\"",
                                    "    putchars size: 1, chars: \"y\""}));
}

}  // namespace
