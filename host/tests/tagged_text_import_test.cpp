// The host's tagged-text import, its session setting and command, the Mac Roman translator, and
// the move of a story's text that carries tables and inline items with it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/fonts.h"
#include "host/import_providers.h"
#include "host/inline_items.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "host/tables.h"
#include "host/tagged_text.h"
#include "host/testing/document_builder.h"
#include "host/testing/object_model.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/unicode_translator.h"
#include "host/utils_boss.h"

namespace {

// Writes each unit low byte first, so U+2026 becomes the bytes 26 20. The big-endian case in the
// encoding test has to build its bytes by hand.
std::string UTF16Bytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

struct TaggedTextImportTest : ::testing::Test {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();

    // Asks the session's service registry for the provider by service and class, the way the host
    // would find it, instead of creating it directly.
    InterfacePtr<IImportProvider> Provider() {
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMUnknown> service(registry->QueryServiceProviderByClassID(
            host::kTextImportService, host::kTaggedTextImportProviderBoss));
        return InterfacePtr<IImportProvider>(service.get(), UseDefaultIID());
    }
    // The story made of the bytes; kInvalidUID, with the error, when none was made.
    UID Import(const std::string& bytes, ErrorCode* error = nullptr) {
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
        UIDRef story;
        const ErrorCode result = Provider()->ImportThis(db, stream.get(), 0, &story);
        if (error)
            *error = result;
        // Each import through this helper also checks that the returned code and the global error
        // agree. The global error is then cleared, so an expected failure does not disturb the
        // next call.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), result);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return result == kSuccess ? story.GetUID() : kInvalidUID;
    }
    // Puts the header and its line end in front; that line end is not text, so the story begins
    // with the text given.
    UID ImportUnicode(std::u16string_view text) {
        return Import(UTF16Bytes(u"<UNICODE-MAC>\r\n") + UTF16Bytes(text));
    }
    // Covers the whole model, cell threads included, not just the main thread. Tests that want the
    // main text alone read up to GetPrimaryStoryThreadSpan instead.
    std::u16string Text(UID story) {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return model->GetText(0, model->TotalLength());
    }
    // The cast from the queried strand holds because the interface ID asked for is that of
    // IAttributeStrand.
    InterfacePtr<IAttributeStrand> Strand(UID story, ClassID strand) {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID})));
    }
    std::string StyleName(UID story, ClassID strand, int32 index) {
        InterfacePtr<IStyleTreeNode> node(db, Strand(story, strand)->GetStyleUID(index, nullptr),
                                          UseDefaultIID());
        return node ? node->GetName().GetUTF8String() : "(none)";
    }
    // Looks at local overrides only, so a size that comes from a style does not count. -1 stands
    // for no override, which no valid size can equal.
    double PointSizeAt(UID story, int32 index) {
        const AttributeBossList* overrides =
            Strand(story, host::kCharAttrStrandBoss)->GetLocalOverrides(index, nullptr, nullptr);
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(overrides->QueryByClassID(
            host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
        return size ? size->Get() : -1;
    }
    int32 StoryCount() {
        InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
        return stories->GetStoryCount();
    }
    // The value is set on the command's own preferences and reaches the session only when the
    // command is processed. The global error is cleared afterwards because a refused value leaves
    // one behind.
    void SetQuoteSetting(int16 value, ErrorCode expected = kSuccess) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kSetTaggedTextImportPrefsCmdBoss));
        InterfacePtr<ITaggedTextImportPrefs> data(command.get(), UseDefaultIID());
        data->SetQuoteSetting(value);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), expected);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
};

TEST_F(TaggedTextImportTest, HeadersChooseTheEncoding) {
    // Mac Roman bytes, Windows-1252 bytes, UTF-16 in the machine's order, and UTF-16 after
    // either byte-order mark; the line end after the header is not text.
    EXPECT_EQ(Text(Import("<ASCII-MAC>\nCaf\x8E")), u"Caf\u00E9\r");
    EXPECT_EQ(Text(Import("<ANSI-WIN>\r\nCaf\xE9")), u"Caf\u00E9\r");
    // The second character lies outside the basic plane, so its surrogate pair must come through
    // whole.
    EXPECT_EQ(Text(ImportUnicode(u"\u0101\U0001F600")), u"\u0101\U0001F600\r");
    EXPECT_EQ(Text(Import("\xFF\xFE" + UTF16Bytes(u"<UNICODE-WIN>x"))), u"x\r");
    // High byte first after the FE FF mark, the reverse of what UTF16Bytes writes.
    std::string big = "\xFE\xFF";
    for (char16_t unit : std::u16string(u"<UNICODE-MAC>y")) {
        big.push_back(static_cast<char>(unit >> 8));
        big.push_back(static_cast<char>(unit & 0xFF));
    }
    EXPECT_EQ(Text(Import(big)), u"y\r");
    EXPECT_EQ(Provider()->CanImportThisStream(StreamUtil::CreatePointerStreamRead("<ASCII-MAC>a", 12).get()),
              kHighConfidence);
}

TEST_F(TaggedTextImportTest, MalformedInputMakesNoStoryAndSaysWhereAndWhy) {
    // Taken before the first case and compared after the last, so a half-made story left behind by
    // any failing case would show.
    const int32 stories = StoryCount();
    struct Case {
        std::string bytes;
        std::string why;
    };
    const Case cases[] = {
        {"plain text without a header", "line 1, column 1: no encoding header such as <UNICODE-MAC>"},
        {"<UNICODE-MAC>\n8-bit text under a UTF-16 header",
         "line 1, column 1: a UTF-16 encoding header on eight-bit text"},
        {"<ASCII-MAC>a<cSize:12", "line 1, column 13: a tag that '>' does not close, at \"<cSize:12\""},
        {"<ASCII-MAC>\r\nab\rc<cSize", "line 3, column 2: a tag that '>' does not close, at \"<cSize\""},
        {"<ASCII-MAC>a<0xZZ>",
         "line 1, column 13: a bad character code (1 to 6 hexadecimal digits of a character other than 0), "
         "at \"<0xZZ>\""},
        {"<ASCII-MAC>a<0x110000>",
         "line 1, column 13: a bad character code (1 to 6 hexadecimal digits of a "
         "character other than 0), at \"<0x110000>\""},
        {"<ASCII-MAC>a<0xD800>",
         "line 1, column 13: a bad character code (1 to 6 hexadecimal digits of a character other than 0), "
         "at \"<0xD800>\""},
        {"<ASCII-MAC>\n1 < 2 and more text than the excerpt shows\nnext",
         "line 2, column 3: a '<' in text is written '\\<', at \"< 2 and more text than t\u2026\""},
        {"<ASCII-MAC>ends in a backslash\\",
         "line 1, column 31: a '\\' at the end of the text escapes nothing, at \"\\\""},
        {"<ASCII-MAC>a<ASCII-MAC>", "line 1, column 13: a second encoding header, at \"<ASCII-MAC>\""},
        {"<ASCII-MAC>\n<pstyel:Body>x", "line 2, column 1: unknown tag <pstyel>, at \"<pstyel:Body>x\""},
        {"<ASCII-MAC>a<cSize:huge>b",
         "line 1, column 13: <cSize> does not take \"huge\"; it takes a number from 0.1 to 1296, at "
         "\"<cSize:huge>b\""},
        {"<ASCII-MAC><cs:5000>",
         "line 1, column 12: <cs> does not take \"5000\"; it takes a number from 0.1 to "
         "1296, at \"<cs:5000>\""},
        {"<ASCII-MAC><pKeepWithNext:yes>",
         "line 1, column 12: <pKeepWithNext> does not take \"yes\"; it takes a whole number from 0 to 5, at "
         "\"<pKeepWithNext:yes>\""},
        {"<ASCII-MAC><TableStart:1,1><RowStart:><CellStart:>a<CellEnd:><RowEnd:>",
         "line 1, column 12: a table that <TableEnd:> does not close, at \"<TableStart:1,1><RowStar\u2026\""},
        {"<ASCII-MAC><RowStart:>",
         "line 1, column 12: table tag <RowStart> out of its order, at \"<RowStart:>\""},
        {"<ASCII-MAC><TableStart:1,1><RowStart:>x<RowEnd:><TableEnd:>",
         "line 1, column 39: text between the cells of a table, at \"x<RowEnd:><TableEnd:>\""},
        {"<ASCII-MAC><TableStart:><TableStart:>",
         "line 1, column 25: a table inside a table, at \"<TableStart:>\""},
        {UTF16Bytes(u"<UNICODE-MAC>") + "x", "line 1, column 1: an odd number of bytes in UTF-16 text"},
        {UTF16Bytes(u"<UNICODE-MAC>\xD800x"), "line 1, column 1: an unpaired UTF-16 surrogate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Goes to the provider directly, since Import would clear the global error before its
        // message could be compared.
        std::unique_ptr<IPMStream> stream =
            StreamUtil::CreatePointerStreamRead(c.bytes.data(), c.bytes.size());
        UIDRef story;
        EXPECT_EQ(Provider()->ImportThis(db, stream.get(), 0, &story), 1);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 1);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString().GetUTF8String(), c.why);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(StoryCount(), stories);
}

TEST_F(TaggedTextImportTest, EscapesAndCharacterCodesAreText) {
    // Backslashes are doubled once more for C++: the import sees a\<b\>c\\d. The code 1F600
    // becomes a surrogate pair, and the unused colour table is skipped up to its own closing
    // bracket, past the nested one, so that only f follows.
    EXPECT_EQ(
        Text(Import("<ASCII-MAC>a\\<b\\>c\\\\d<0x00E9><0x1F600><0x0009>e<ColorTable:skipped<nested>>f")),
        u"a<b>c\\d\u00E9\U0001F600\tef\r");
    // A line end in the text ends a paragraph, whichever it is.
    EXPECT_EQ(Text(Import("<ASCII-MAC>a\r\nb\nc")), u"a\rb\rc\r");
}

TEST_F(TaggedTextImportTest, DefinitionLinesAtTheHeadMakeNoParagraphs) {
    struct Case {
        std::string body;
        std::u16string text;
    };
    // In the third case even the blank line after the definitions vanishes, because nothing before
    // it is text or formatting. In the last case a single space after the definition is text
    // already, so the line end behind it makes a paragraph. An empty <ParaStyle:> counts as
    // formatting, and both line ends after it are kept.
    const Case cases[] = {
        {"<DefineParaStyle:Body=<pPointSize:12>>\r\nText", u"Text\r"},
        {"<DefineCharStyle:Em=<cTypeface:Italic>>\nText", u"Text\r"},
        {"<Version:5><FeatureSet:Indesign-Roman><ColorTable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n"
         "<dps:A=<pPointSize:9>>\r\n<dcs:B=<cSize:9>>\r\n\r\nText",
         u"Text\r"},
        // After text or formatting a definition's line end is a paragraph end again.
        {"a<DefineParaStyle:Body=<pPointSize:12>>\nb", u"a\rb\r"},
        {"<ParaStyle:>\n<DefineParaStyle:Body=<pPointSize:12>>\nb", u"\r\rb\r"},
        {"<DefineParaStyle:Body=<pPointSize:12>> \nb", u" \rb\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Import("<ASCII-MAC>\n" + c.body)), c.text) << c.body;
}

TEST_F(TaggedTextImportTest, StylesAreFoundOrMadeByTheirGroupPaths) {
    // As the import sees it, both a plain colon and \: part a group from its style, while \\\:
    // puts a colon inside the name. An empty paragraph style means the default one, here called
    // Normal.
    const UID story =
        ImportUnicode(u"<ParaStyle:Group\\:Body>one\r<pstyle:A\\\\\\:B>two\r<pstyle:>three<cstyle:G:Em>x");
    EXPECT_EQ(Text(story), u"one\rtwo\rthreex\r");
    // Group and style name are joined by U+E00B, the bytes EE 80 8B. The literal is split because
    // the B of Body is a hexadecimal digit and would be drawn into the escape; the E of Em below
    // would too.
    EXPECT_EQ(StyleName(story, host::kParaAttrStrandBoss, 0),
              "Group\xEE\x80\x8B"
              "Body");
    EXPECT_EQ(StyleName(story, host::kParaAttrStrandBoss, 4), "A:B");
    EXPECT_EQ(StyleName(story, host::kParaAttrStrandBoss, 8), "Normal");
    // Index 13 is the x: one, two and three with their two paragraph ends fill 0 to 12. The
    // character style starts at its tag, in the middle of the paragraph.
    EXPECT_EQ(StyleName(story, host::kCharAttrStrandBoss, 13),
              "G\xEE\x80\x8B"
              "Em");
    EXPECT_EQ(StyleName(story, host::kCharAttrStrandBoss, 0), "No Character Style");
    // A second import finds the styles the first one made.
    const UID again = ImportUnicode(u"<pstyle:Group:Body>z");
    EXPECT_EQ(Strand(again, host::kParaAttrStrandBoss)->GetStyleUID(0, nullptr),
              Strand(story, host::kParaAttrStrandBoss)->GetStyleUID(0, nullptr));
}

TEST_F(TaggedTextImportTest, ManyStylesCostLookupsInProportion) {
    // Every paragraph a style of its own: finding or making each must not look at every style
    // made before it.
    constexpr int kStyles = 4000;
    std::u16string text;
    for (int i = 0; i < kStyles; ++i) {
        const std::string name = "s" + std::to_string(i);
        text += u"<ParaStyle:" + std::u16string(name.begin(), name.end()) + u">x\r";
    }
    // The count of objects made stands in for time, which would vary between machines. The limit
    // is 400,000 for 4000 styles; looking at every earlier style for each new one would take about
    // 8 million.
    const int64 before = host::testing::InstantiationCount();
    ASSERT_NE(ImportUnicode(text), kInvalidUID);
    EXPECT_LT(host::testing::InstantiationCount() - before, int64{kStyles} * 100);
}

TEST_F(TaggedTextImportTest, StylePathsDeeperThanTheExportWritesAreRefused) {
    // Builds a path of the given number of groups with the style name last: path(2) is g0:g1:Body.
    const auto path = [](int groups) {
        std::u16string text;
        for (int i = 0; i < groups; ++i) {
            const std::string name = "g" + std::to_string(i) + ":";
            text += std::u16string(name.begin(), name.end());
        }
        return text + u"Body";
    };
    ErrorCode error = kSuccess;
    // 257 groups are one too many: the import fails with error 1 instead of shortening the path.
    // 256 is the deepest that is read.
    EXPECT_EQ(Import(UTF16Bytes(u"<UNICODE-MAC>\r\n<ParaStyle:" + path(257) + u">x"), &error), kInvalidUID);
    EXPECT_EQ(error, 1);

    // The deepest path read is written whole, and reads back as the same style.
    const UID story = ImportUnicode(u"<ParaStyle:" + path(256) + u">x");
    ASSERT_NE(story, kInvalidUID);
    std::u16string tagged;
    ASSERT_TRUE(host::WriteTaggedText(UIDRef(db, story), &tagged));
    // The search includes the closing bracket and all groups, so a path cut short at either end
    // would not match.
    EXPECT_NE(tagged.find(u"<ParaStyle:" + path(256) + u">"), std::u16string::npos);
    const std::vector<uint8> file = host::TaggedTextFileBytes(tagged);
    const UID again = Import(std::string(file.begin(), file.end()));
    ASSERT_NE(again, kInvalidUID);
    EXPECT_EQ(Strand(again, host::kParaAttrStrandBoss)->GetStyleUID(0, nullptr),
              Strand(story, host::kParaAttrStrandBoss)->GetStyleUID(0, nullptr));
}

TEST_F(TaggedTextImportTest, AStoryHoldingNULExportsWhatTheImportReads) {
    // The import drops a raw NUL; the export leaves U+0000 out, so its file reads back.
    const UID story = builder.AddStory(std::u16string(u"a\0b", 3));
    std::u16string tagged;
    ASSERT_TRUE(host::WriteTaggedText(UIDRef(db, story), &tagged));
    const std::vector<uint8> file = host::TaggedTextFileBytes(tagged);
    const UID again = Import(std::string(file.begin(), file.end()));
    ASSERT_NE(again, kInvalidUID);
    EXPECT_EQ(Text(again), u"ab\r");
}

TEST_F(TaggedTextImportTest, AttributeTagsSetAndResetOverrides) {
    // Long and short names; an empty value resets; a paragraph attribute holds for the paragraph
    // it ends.
    const UID story = Import("<ASCII-MAC><cSize:12>ab<cs:>c<cs:9>d<pKeepWithNext:2>\re");
    EXPECT_EQ(Text(story), u"abcd\re\r");
    EXPECT_EQ(PointSizeAt(story, 0), 12);
    EXPECT_EQ(PointSizeAt(story, 1), 12);
    EXPECT_EQ(PointSizeAt(story, 2), -1);
    EXPECT_EQ(PointSizeAt(story, 3), 9);
    EXPECT_TRUE(Strand(story, host::kParaAttrStrandBoss)
                    ->GetLocalOverrides(0, nullptr, nullptr)
                    ->ContainsClass(host::kTextAttrKeepWithNextBoss));
    // A paragraph-style tag clears the overrides of both kinds.
    const UID reset = Import("<ASCII-MAC><cSize:12>a<pstyle:>b");
    EXPECT_EQ(PointSizeAt(reset, 0), 12);
    EXPECT_EQ(PointSizeAt(reset, 1), -1);
}

// A font the host lacks is taken as a missing font: the text goes on, the run keeps the family
// and style it asked for, and the document's font list holds the family, marked missing.
TEST_F(TaggedTextImportTest, AFontTheHostLacksIsKeptAsAMissingFont) {
    // Family and style are separate attributes, and each lasts until its own tag changes it. So e
    // is back in Calibri but still has the style Ultra set for d, and f has no style because the
    // empty <ct:> cleared it. Index 5 is the paragraph end, which puts f at 6.
    const UID story = Import(
        "<ASCII-MAC>a<cf:Calibri><ct:Light>bc<cFont:Minion Pro><cTypeface:Ultra>d<cf:Calibri>e\r"
        "<cf:Gill Sans><ct:>f");
    ASSERT_NE(story, kInvalidUID);
    EXPECT_EQ(Text(story), u"abcde\rf\r");
    // Gives a null pointer where the character has no font override, as the a at index 0 shows.
    auto familyAt = [&](int32 index) -> InterfacePtr<IFontFamily> {
        const AttributeBossList* overrides =
            Strand(story, host::kCharAttrStrandBoss)->GetLocalOverrides(index, nullptr, nullptr);
        InterfacePtr<ITextAttrUID> font(static_cast<ITextAttrUID*>(
            overrides->QueryByClassID(host::kTextAttrFontUIDBoss, PMIID{ITextAttrUID::kDefaultIID})));
        return InterfacePtr<IFontFamily>(db, font ? font->Get() : kInvalidUID, UseDefaultIID());
    };
    // Reads the style name as it was asked for, whether or not the family has such a face.
    auto styleAt = [&](int32 index) {
        const AttributeBossList* overrides =
            Strand(story, host::kCharAttrStrandBoss)->GetLocalOverrides(index, nullptr, nullptr);
        InterfacePtr<ITextAttrFont> style(static_cast<ITextAttrFont*>(
            overrides->QueryByClassID(host::kTextAttrFontStyleBoss, PMIID{ITextAttrFont::kDefaultIID})));
        return style ? style->Get().GetUTF8String() : std::string("(none)");
    };
    EXPECT_FALSE(familyAt(0));
    // Missing is a matter of the family alone: Minion Pro is known and not marked, even though it
    // has no style Ultra.
    const struct {
        int32 index;
        const char* family;
        const char* style;
        bool missing;
    } runs[] = {
        {1, "Calibri", "Light", true}, {2, "Calibri", "Light", true},    {3, "Minion Pro", "Ultra", false},
        {4, "Calibri", "Ultra", true}, {6, "Gill Sans", "(none)", true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.index);
        InterfacePtr<IFontFamily> family = familyAt(run.index);
        ASSERT_TRUE(family);
        EXPECT_EQ(family->GetFamilyName().GetUTF8String(), run.family);
        EXPECT_EQ(family->GetOtherFamilyName().GetUTF8String(), run.family);
        EXPECT_EQ(bool(family->IsMissing()), run.missing);
        EXPECT_EQ(styleAt(run.index), run.style);
    }
    // A missing family has no faces; a known family has no face of an unknown style.
    EXPECT_EQ(familyAt(1)->GetNumFaces(), 0);
    EXPECT_FALSE(InterfacePtr<IPMFont>(familyAt(1)->QueryFace(PMString("Light"))));
    EXPECT_FALSE(InterfacePtr<IPMFont>(familyAt(3)->QueryFace(PMString("Ultra"))));

    // The font list holds each family once, in the order of use; the missing ones are marked.
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IDocumentFontList> fonts(document->GetDocWorkSpace(), UseDefaultIID());
    std::vector<std::string> listed;
    // The family's UID is read from the document's list and then opened as an object of its own,
    // which is where the missing mark is kept.
    for (int32 i = 0; i < fonts->GetFamilyCount(); ++i) {
        InterfacePtr<IFontFamily> family(db, fonts->GetNthFamilyUID(i), UseDefaultIID());
        listed.push_back(family->GetFamilyName().GetUTF8String() + (family->IsMissing() ? " (missing)" : ""));
    }
    // Calibri is used twice, for b and again for e, but stands in the list only once, at its first
    // use.
    EXPECT_EQ(listed, (std::vector<std::string>{"Calibri (missing)", "Minion Pro", "Gill Sans (missing)"}));
    // Lookups of known families answer as before; a missing one is found by its name only
    // where it may be added.
    EXPECT_EQ(fonts->FindFamily(PMString("Calibri"), PMString(), kTrue), kInvalidUID);
    EXPECT_EQ(fonts->FindOrAddFamily(PMString("Calibri")), fonts->GetNthFamilyUID(0));
    EXPECT_EQ(fonts->FindOrAddFamily(PMString("Minion Pro")), fonts->GetNthFamilyUID(1));
    // An empty name finds nothing and adds nothing, which the unchanged count of three confirms.
    EXPECT_EQ(fonts->FindOrAddFamily(PMString()), kInvalidUID);
    EXPECT_EQ(fonts->GetFamilyCount(), 3);

    // The export writes the requested names, and they read back to the same families.
    std::u16string tagged;
    ASSERT_TRUE(host::WriteTaggedText(UIDRef(db, story), &tagged));
    EXPECT_NE(tagged.find(u"<cFont:Calibri>"), std::u16string::npos) << UTF16Bytes(tagged);
    const std::vector<uint8> file = host::TaggedTextFileBytes(tagged);
    const UID again = Import(std::string(file.begin(), file.end()));
    ASSERT_EQ(Text(again), Text(story));
    // Reading the export back into the same document finds all three families by name, so the list
    // does not grow.
    EXPECT_EQ(fonts->GetFamilyCount(), 3);
}

TEST_F(TaggedTextImportTest, TheSessionSettingMakesQuotesTypographic) {
    InterfacePtr<ITaggedTextImportPrefs> prefs(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetQuoteSetting(), ITaggedTextImportPrefs::kTypographicQuotes);
    // A quote at the start or after a space or an opening bracket becomes an opening one; after a
    // letter it becomes a closing one. The apostrophe in it's takes the closing single form.
    EXPECT_EQ(Text(Import("<ASCII-MAC>\"a\" 'b' it's (\"c\")")),
              u"\u201Ca\u201D \u2018b\u2019 it\u2019s (\u201Cc\u201D)\r");
    SetQuoteSetting(ITaggedTextImportPrefs::kStraightQuotes);
    EXPECT_EQ(prefs->GetQuoteSetting(), ITaggedTextImportPrefs::kStraightQuotes);
    EXPECT_EQ(Text(Import("<ASCII-MAC>\"a\" 'b'")), u"\"a\" 'b'\r");
    // 7 is not a known setting: the command fails, and the session keeps the value it had.
    SetQuoteSetting(7, kFailure);
    EXPECT_EQ(prefs->GetQuoteSetting(), ITaggedTextImportPrefs::kStraightQuotes);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kSetTaggedTextImportPrefsCmdBoss));
    InterfacePtr<ITaggedTextImportPrefs> data(command.get(), UseDefaultIID());
    // Set to the other value first, so that the straight setting found after CopyTo can only have
    // come from the session's preferences.
    data->SetQuoteSetting(ITaggedTextImportPrefs::kTypographicQuotes);
    prefs->CopyTo(data.get());
    EXPECT_EQ(data->GetQuoteSetting(), ITaggedTextImportPrefs::kStraightQuotes);
}

TEST_F(TaggedTextImportTest, TablesBecomeTablesWithTheirCellsText) {
    // The table is declared as two rows by two columns, but the second row brings only one cell.
    // The cell left out still exists and holds just its paragraph end. The line end between the
    // rows is not text.
    const UID story = Import(
        "<ASCII-MAC>x<TableStart:2,2:0:0<tCellDefaultCellType:Text>><ColStart:><RowStart:>"
        "<CellStart:1,1><cSize:14>a<CellEnd:><CellStart:1,1>b\rc<CellEnd:><RowEnd:>\r\n"
        "<RowStart:><CellStart:1,1>d<CellEnd:><RowEnd:><TableEnd:>y");
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    // Only the main thread is read here: the table shows in it as the single anchor character at
    // index 1, and the cells' text lies in threads of its own.
    EXPECT_EQ(model->GetText(0, model->GetPrimaryStoryThreadSpan()), u"x\u0016y\r");
    InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
    InterfacePtr<ITableModel> table(db, owned->GetOwnedUID(1), UseDefaultIID());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetColumnCount(), 2);
    auto cellText = [&](int32 row, int32 col) {
        int32 start = 0;
        int32 length = 0;
        // Finds a cell's text step by step: address to grid ID, grid ID to thread, thread to its
        // range in the story. The range includes the cell's final \r.
        model->GetThreadRangeByID(table->GetCellThread(table->GetGridID({row, col})), &start, &length);
        return model->GetText(start, length);
    };
    EXPECT_EQ(cellText(0, 0), u"a\r");
    EXPECT_EQ(cellText(0, 1), u"b\rc\r");
    EXPECT_EQ(cellText(1, 0), u"d\r");
    EXPECT_EQ(cellText(1, 1), u"\r");
    int32 start = 0;
    int32 length = 0;
    model->GetThreadRangeByID(table->GetCellThread(table->GetGridID({0, 0})), &start, &length);
    // The size set inside the first cell must be found at that cell's place in the model, which is
    // the start of its thread.
    EXPECT_EQ(PointSizeAt(story, start), 14);
    EXPECT_EQ(PointSizeAt(story, 2), 14);  // the size goes on after the table
}

TEST_F(TaggedTextImportTest, TheTranslatorConvertsMacRoman) {
    const CTUnicodeTranslator* translator = CTUnicodeTranslator::Instance();
    const std::u16string text = u"Caf\u00E9 \u0101";
    char bytes[8] = {};
    EXPECT_EQ(translator->TextCharToChar(text.data(), static_cast<int32>(text.size()), bytes, 8), 6);
    EXPECT_EQ(std::string(bytes, 6), "Caf\x8E ?");
    // The result is what was written, not what would be needed: a buffer of three takes three. The
    // other direction behaves the same with room for two.
    EXPECT_EQ(translator->TextCharToChar(text.data(), static_cast<int32>(text.size()), bytes, 3), 3);
    UTF16TextChar units[8] = {};
    EXPECT_EQ(translator->CharToTextChar("Caf\x8E", 4, units, 8), 4);
    EXPECT_EQ(std::u16string(units, 4), u"Caf\u00E9");
    EXPECT_EQ(translator->CharToTextChar("Caf\x8E", 4, units, 2), 2);
}

TEST_F(TaggedTextImportTest, TheMoveCarriesTablesAndInlineItemsWithTheText) {
    // Built up in steps: the table's anchor goes in at 1, then the inline frame at 0 pushes
    // everything on by one. The source then reads inline item, a, table, b, paragraph end.
    const UID source = builder.AddStory(u"ab");
    const UID table = builder.AddTable(source, 1, 1, 2);
    builder.SetCellText(table, 0, 1, u"cell");
    const UID frame = builder.AddInlineFrame(source, 0, 10, 10);
    const UID target = builder.AddStory(u"[]");
    InterfacePtr<IOwnedItemStrand> sourceOwned(db, source, UseDefaultIID());
    // The strand owns the object at the inline character, and that object carries the anchor
    // checked below.
    const UID holder = sourceOwned->GetOwnedUID(0);
    ASSERT_NE(frame, kInvalidUID);

    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    // The empty range at 1 puts the text between the two brackets without replacing anything.
    InterfacePtr<ICommand> move(
        utils->CreateMoveStoryTextCmd(UIDRef(db, source), UIDRef(db, target), RangeData{1, 1}, 0));
    ASSERT_EQ(CmdUtils::ProcessCommand(move.get()), kSuccess);

    InterfacePtr<ITextModel> targetModel(db, target, UseDefaultIID());
    InterfacePtr<ITextModel> sourceModel(db, source, UseDefaultIID());
    EXPECT_EQ(targetModel->GetText(0, targetModel->GetPrimaryStoryThreadSpan()), u"[\uFFFCa\u0016b]\r");
    // What stays is the source's own final paragraph end. As the length covers all threads, it
    // also shows that the cells' threads have left.
    EXPECT_EQ(sourceModel->TotalLength(), 1);
    InterfacePtr<IOwnedItemStrand> targetOwned(db, target, UseDefaultIID());
    // Both items keep their UIDs and move on by one, from 0 and 2 to 1 and 3, because of the
    // bracket before them.
    EXPECT_EQ(targetOwned->GetOwnedUID(1), holder);
    EXPECT_EQ(targetOwned->GetOwnedUID(3), table);
    InterfacePtr<IInlineAnchor> anchor(db, holder, UseDefaultIID());
    EXPECT_EQ(anchor->GetTextModelUID(), target);
    // The way back must be updated too: the anchor and the table model name the target story, not
    // the source they came from.
    EXPECT_EQ(anchor->GetTextIndex(), 1);
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    EXPECT_EQ(model->GetTextModelRef(), UIDRef(db, target));
    int32 start = 0;
    int32 length = 0;
    ASSERT_TRUE(
        targetModel->GetThreadRangeByID(model->GetCellThread(model->GetGridID({0, 1})), &start, &length));
    // The cell's thread is looked up in the target under the table's own grid ID, so the thread
    // has to move with its identity as well as its text.
    EXPECT_EQ(targetModel->GetText(start, length), u"cell\r");
}

}  // namespace

namespace {

// Compares two lists without regard to order: the counts must agree, and each attribute of the
// first must be in the second with the same value. A null list counts as empty, and two lists
// without attributes are equal with nothing looked up.
bool SameOverrides(const AttributeBossList* a, const AttributeBossList* b) {
    const int32 count = a ? a->CountBossesWithData() : 0;
    if (count != (b ? b->CountBossesWithData() : 0))
        return false;
    for (int32 n = 0; n < count; ++n) {
        InterfacePtr<IPMUnknown> attribute(a->QueryBossN(n, PMIID{IAttrReport::kDefaultIID}));
        if (!b->ContainsExact(attribute.get()))
            return false;
    }
    return true;
}

}  // namespace

// The export reads back as the story it was written from: text, tables, styles and overrides of
// every character.
TEST_F(TaggedTextImportTest, TheExportReadsBackAsTheSameStory) {
    // Mixes what is hardest to write back: a colon and a backslash inside a style name, character
    // codes, escaped brackets, overrides that change within a word, and a table whose last row
    // lacks a cell.
    const UID story = Import(
        "<ASCII-MAC><pstyle:Group:A\\\\\\:B\\\\\\\\C><cSize:14>big <cstyle:G:Em>em<cs:>ph<0x0022>q'\r"
        "<pKeepWithNext:2>x\\<y\\>z\\\\<0x0009>t<TableStart:2,2><RowStart:><CellStart:><cs:9>a<CellEnd:>"
        "<CellStart:>b\rc<CellEnd:><RowEnd:><RowStart:><CellStart:>d<CellEnd:><RowEnd:><TableEnd:>end");
    ASSERT_NE(story, kInvalidUID);
    std::u16string tagged;
    ASSERT_TRUE(host::WriteTaggedText(UIDRef(db, story), &tagged));
    // The export uses the long tag name although the input had the short one. It writes the colon
    // inside the name with two backslashes where the input used three, and the comparisons below
    // show that both read as the same style.
    EXPECT_TRUE(tagged.starts_with(u"<UNICODE-MAC>\r<ParaStyle:Group:A\\\\:B\\\\\\\\C>"))
        << UTF16Bytes(tagged);
    const std::vector<uint8> file = host::TaggedTextFileBytes(tagged);
    const UID again = Import(std::string(file.begin(), file.end()));
    ASSERT_NE(again, kInvalidUID);
    ASSERT_EQ(Text(again), Text(story));
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    for (ClassID strandClass : {host::kParaAttrStrandBoss, host::kCharAttrStrandBoss}) {
        // Runs over the total length, so the characters in table cells are compared along with the
        // main text. One UID on both sides means that the second import found the styles and did
        // not make copies.
        for (int32 at = 0; at < model->TotalLength(); ++at) {
            SCOPED_TRACE(at);
            EXPECT_EQ(Strand(again, strandClass)->GetStyleUID(at, nullptr),
                      Strand(story, strandClass)->GetStyleUID(at, nullptr));
            EXPECT_TRUE(SameOverrides(Strand(again, strandClass)->GetLocalOverrides(at, nullptr, nullptr),
                                      Strand(story, strandClass)->GetLocalOverrides(at, nullptr, nullptr)));
        }
    }
    // No story, no text.
    EXPECT_FALSE(host::WriteTaggedText(UIDRef(db, kInvalidUID), &tagged));
    // Without a string to write to, the export reports failure even for a valid story.
    EXPECT_FALSE(host::WriteTaggedText(UIDRef(db, story), nullptr));
}

// Written in pieces, the export hands on the same text, a long story's in several pieces that
// each but the last end with a paragraph; no story hands on nothing.
TEST_F(TaggedTextImportTest, TheExportInPiecesHandsOnTheSameText) {
    std::string text = "<ASCII-MAC>";
    // Each record switches paragraph and character style, so the 4000 paragraphs give an export
    // long enough to be handed on in more than one piece.
    for (int n = 0; n < 4000; ++n)
        text += "<ParaStyle:Head>Record " + std::to_string(n) + "<CharStyle:Bold>, bold\r";
    const UID story = Import(text);
    ASSERT_NE(story, kInvalidUID);
    std::u16string whole;
    ASSERT_TRUE(host::WriteTaggedText(UIDRef(db, story), &whole));
    std::vector<std::u16string> pieces;
    // The callback gets a view, and emplace_back makes a string of its own from it, so the pieces
    // can be compared after the export has returned.
    ASSERT_TRUE(host::WriteTaggedTextInPieces(
        UIDRef(db, story), [&](std::u16string_view units) { pieces.emplace_back(units); }));
    // With a single piece the loop below would check no paragraph end at all, so the test stops
    // here in that case.
    ASSERT_GT(pieces.size(), 1u);
    std::u16string joined;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        if (n + 1 < pieces.size()) {
            EXPECT_EQ(pieces[n].back(), u'\r') << "piece " << n;
        }
        joined += pieces[n];
    }
    EXPECT_EQ(joined, whole);
    // Emptied first, so the last check speaks only of the export that has no story.
    pieces.clear();
    EXPECT_FALSE(host::WriteTaggedTextInPieces(
        UIDRef(db, kInvalidUID), [&](std::u16string_view units) { pieces.emplace_back(units); }));
    EXPECT_TRUE(pieces.empty());
}

TEST_F(TaggedTextImportTest, AColourWithoutASwatchNameIsExportedAsItsColour) {
    // One colour is written with plain colons and one with escaped ones; the import takes both,
    // and the export writes both plainly. Neither names a swatch, so the values themselves have to
    // travel in the tag.
    const UID story = Import(
        "<ASCII-MAC>plain<cColor:COLOR:RGB:Process:1,0,0>red"
        "<cColor:COLOR\\:CMYK\\:Process\\:0.1,0.25,0,1>black<cColor:>plain");
    ASSERT_NE(story, kInvalidUID);
    std::u16string tagged;
    ASSERT_TRUE(host::WriteTaggedText(UIDRef(db, story), &tagged));
    EXPECT_NE(tagged.find(u"<cColor:COLOR:RGB:Process:1,0,0>red<cColor:COLOR:CMYK:Process:0.1,0.25,0,1>black"
                          u"<cColor:>plain"),
              std::u16string::npos)
        << UTF16Bytes(tagged);
    // Read into another document, the text has the same colours.
    host::testing::DocumentBuilder other;
    std::vector<uint8> file = host::TaggedTextFileBytes(tagged);
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(file.data(), file.size());
    UIDRef again;
    // Import always reads into the fixture's document, so the provider is called directly for the
    // other one.
    ASSERT_EQ(Provider()->ImportThis(other.GetDataBase(), stream.get(), 0, &again), kSuccess);
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        InterfacePtr<ITextModel>(again, UseDefaultIID())
            ->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    // Follows the character's colour override to its swatch and gives that swatch's space and
    // components. A character without an override gives kNoSpace and no components, so it still
    // compares as a pair.
    auto colourAt = [&](int32 at) {
        const AttributeBossList* overrides = strand->GetLocalOverrides(at, nullptr, nullptr);
        InterfacePtr<ITextAttrUID> colour(static_cast<ITextAttrUID*>(
            overrides ? overrides->QueryByClassID(host::kTextAttrColorBoss, PMIID{ITextAttrUID::kDefaultIID})
                      : nullptr));
        InterfacePtr<ISwatch> swatch(other.GetDataBase(), colour ? colour->Get() : kInvalidUID,
                                     UseDefaultIID());
        return swatch ? std::make_pair(swatch->GetColorSpace(), swatch->GetColorComponents())
                      : std::make_pair(int32{ISwatch::kNoSpace}, std::vector<double>{});
    };
    EXPECT_EQ(colourAt(0).first, ISwatch::kNoSpace);
    // Indices follow from the text: plain fills 0 to 4, red 5 to 7, black 8 to 12, and the second
    // plain starts at 13, where the empty tag has ended the colour.
    EXPECT_EQ(colourAt(5), std::make_pair(int32{ISwatch::kRGB}, std::vector<double>{1, 0, 0}));
    EXPECT_EQ(colourAt(8), std::make_pair(int32{ISwatch::kCMYK}, std::vector<double>{0.1, 0.25, 0, 1}));
    EXPECT_EQ(colourAt(13).first, ISwatch::kNoSpace);
}
