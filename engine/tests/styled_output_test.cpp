// Styled output end to end: prototypes run over delimited data through the facade, and what
// they leave in the target story: translations and paragraph styles set by tagged text, record
// values in the texts of hyperlinks and page items.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "docmodel/page_item.h"
#include "docmodel/story.h"
#include "engine/corvel_facade.h"
#include "engine_testing/import_harness.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/item_actions.h"
#include "host/layout.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/document_builder.h"
#include "host/testing/temp_folder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/action_texts.h"
#include "language/xdocument.h"
#include "language/xpage_item.h"

namespace {

PMString Text(std::u16string_view text) { return PMString(text.data(), static_cast<int32>(text.size())); }

class StyledOutput : public ::testing::Test {
protected:
    // The prototype story, its code in braces, as it stands before the import.
    void MakePrototype(std::string_view text) {
        std::u16string units;
        for (char c : text)
            units += c == '{' ? u'\u00AB' : c == '}' ? u'\u00BB' : static_cast<char16_t>(c);
        prototype = harness.AddPrototype(units);
    }
    // Runs the prototype over the UTF-8 records into a new target; its text (the import's result
    // in `status`).
    std::u16string Import(std::string_view data) {
        const engine_testing::ImportResult result = harness.Import(prototype, data);
        target = result.target;
        status = result.status;
        return result.text;
    }

    UID ParagraphStyleAt(UID story, int32 index) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            model->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        return strand->GetStyleUID(index, nullptr);
    }
    // The whole story's paragraphs in the style.
    void ApplyParagraphStyle(UID story, UID style) {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
        InterfacePtr<ICommand> apply(
            cmds->ApplyStyleCmd(0, model->GetPrimaryStoryThreadSpan(), style, host::kParaAttrStrandBoss, 0));
        ASSERT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    }

    // The items anchored in the story, in story order.
    std::vector<ZqPageItem> InlineItems(UID story) {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        const std::u16string text = model->GetText(0, model->GetPrimaryStoryThreadSpan());
        ZqCounted<ZqStory> wrapper = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), story));
        std::vector<ZqPageItem> items;
        for (std::size_t n = 0; n < text.size(); ++n) {
            if (text[n] == kTextChar_ObjectReplacementCharacter)
                items.push_back(
                    ZqPageItem::FromInlineItem(ZqInlineItem(*wrapper.get(), static_cast<int32>(n))));
        }
        return items;
    }
    // The URLs the hyperlinks from the story's text lead to.
    std::vector<std::string> HyperlinkURLs(UID story) const {
        InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
        std::vector<std::string> urls;
        for (int32 n = 0; n < table->GetHyperlinkCount(); ++n) {
            InterfacePtr<IHyperlink> hyperlink(db, table->GetNthHyperlinkUID(n), UseDefaultIID());
            InterfacePtr<IHyperlinkTextSource> source(db, hyperlink->GetSourceUID(), UseDefaultIID());
            InterfacePtr<IStringData> url(db, hyperlink->GetDestinationUID(), UseDefaultIID());
            if (source && url && source->GetTextModelUID() == story)
                urls.push_back(url->Get().GetUTF8String());
        }
        return urls;
    }

    engine_testing::ImportHarness harness;
    host::testing::DocumentBuilder& builder = harness.builder;
    IDataBase* db = harness.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    ImportOptions& options = harness.options;
    UID prototype = kInvalidUID;
    UID target = kInvalidUID;
    int32 status = -1;
};

// Translation entries and files named in a put, in every quoting form: the entry is added,
// the text after the tag is read through it, and it stays for the later puts of the run.
TEST_F(StyledOutput, TranslationTagsInEveryQuotingForm) {
    host::testing::TempFolder folder;
    const std::string file = folder.MakeFile("q.txt", "#\nq\tb\n");
    const std::string tags[] = {
        "<&tte(q,b)>",
        "<&tte(\"q\",b)>",
        "<&tte(q,\"b\")>",
        "<&tte(\"q\",\"b\")>",
        "<&tte(\u201Cq\u201D,\u201Cb\u201D)>",
        "<&tt2e(q,b)>",
        "<&tte( q , b )>",
        "<&tt\"" + file + "\">",
        "<&tt\u201C" + file + "\u201D>",
        "<&tt2\"" + file + "\">",
    };
    options.delimited.fieldSeparator = '\t';
    MakePrototype("{put xpresstagged a}\r{put xpresstagged b}\r");
    for (const std::string& tag : tags) {
        EXPECT_EQ(Import(tag + "xq\tq\r"), u"xb\rb\r") << tag;
        EXPECT_EQ(status, 0) << tag;
    }
}

// A value that an attribute of host tagged text refuses ends the reading of that text; the
// import says so once, naming the first record it happened in, and goes on with the records.
TEST_F(StyledOutput, ARefusedTaggedValueIsReportedOnce) {
    options.delimited.fieldSeparator = '\t';
    MakePrototype("{put indesigntagged a}|{put b}\r");
    EXPECT_EQ(Import("x<cPosition:Sideways>lost\t1\ry<cPosition:Upwards>lost\t2\r"), u"x|1\ry|2\r");
    ASSERT_NE(status, 0);
    const std::string message = ErrorUtils::PMGetErrorString(status).GetUTF8String();
    EXPECT_NE(message.find("x<cPosition:Sideways>lost"), std::string::npos) << message;
    EXPECT_NE(message.find("(record 1)"), std::string::npos) << message;
    EXPECT_EQ(message.find("record 2"), std::string::npos) << message;
    // Named positions are values like any other.
    EXPECT_EQ(Import("x<cPosition:Superscript>2\t1\r"), u"x2|1\r");
    EXPECT_EQ(status, 0) << ErrorUtils::PMGetErrorString(status).GetUTF8String();
}

// A put that sets the paragraph style of a paragraph it does not end: the prototype's own
// paragraph end keeps that style, and the paragraph after takes the prototype's again.
TEST_F(StyledOutput, APutsParagraphStyleOutlivesThePrototypesParagraphEnd) {
    struct Case {
        const char* prototypeText;
        const char* data;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"{put xpresstagged a}\r{put b}\r", "@Head:One,after\r", u"One\rafter\r"},
        {"{put indesigntagged a}\r{put b}\r", "<ParaStyle:Head>Two,after\r", u"Two\rafter\r"},
        // Text around the put in the same paragraph, and a second record.
        {"x {put xpresstagged a} y\r{put b}\r", "@Head:One,after\r@Head:2,again\r",
         u"x One y\rafter\rx 2 y\ragain\r"},
    };
    const UID head = host::NewStyle(db, host::StyleKind::kParagraph, u"Head");
    const UID body = host::NewStyle(db, host::StyleKind::kParagraph, u"Body");
    for (const Case& c : cases) {
        MakePrototype(c.prototypeText);
        ApplyParagraphStyle(prototype, body);
        const std::u16string text = Import(c.data);
        ASSERT_EQ(status, 0) << c.prototypeText;
        ASSERT_EQ(text, c.expected) << c.prototypeText;
        for (int32 paragraph = 0, at = 0; at < static_cast<int32>(text.size()); ++paragraph) {
            // Even paragraphs hold the put, odd ones the plain field after it.
            EXPECT_EQ(ParagraphStyleAt(target, at), paragraph % 2 == 0 ? head : body)
                << c.prototypeText << " paragraph " << paragraph;
            at = static_cast<int32>(text.find(u'\r', static_cast<std::size_t>(at))) + 1;
        }
    }
}

// Without a paragraph style of its own, a put leaves its paragraph to the prototype's style,
// whatever other formatting its tags set.
TEST_F(StyledOutput, APutWithoutParagraphStyleTakesThePrototypesStyle) {
    const UID body = host::NewStyle(db, host::StyleKind::kParagraph, u"Body");
    for (const auto& [prototypeText, data] :
         {std::pair{"{put xpresstagged a}\r", "<B>bold\r"},
          std::pair{"{put indesigntagged a}\r", "<cTypeface:Bold>bold\r"}}) {
        MakePrototype(prototypeText);
        ApplyParagraphStyle(prototype, body);
        ASSERT_EQ(Import(data), u"bold\r") << prototypeText;
        EXPECT_EQ(ParagraphStyleAt(target, 0), body) << prototypeText;
    }
}

// The texts a prototype's hyperlinks and page items hold as names: every data field, a to z
// (a is also the word of "is a"), and a variable are read from the record; a built-in word
// without a value of its own stays as it stands.
TEST_F(StyledOutput, NamesInHyperlinksAndItemTextsTakeTheRecordsValues) {
    std::string record;
    for (char field = 'a'; field <= 'z'; ++field)
        record += std::string(field == 'a' ? "" : ",") + "f" + field;
    record += "\r";
    struct Case {
        std::u16string name;
        std::string value;  // empty: the text stays as it stands
    };
    std::vector<Case> cases;
    for (char field = 'a'; field <= 'z'; ++field)
        cases.push_back({std::u16string(1, static_cast<char16_t>(field)), std::string("f") + field});
    cases.push_back({u"A", "fa"});
    cases.push_back({u"total", "fb"});
    cases.push_back({u"number", ""});
    cases.push_back({u"contents", ""});
    InterfacePtr<IHyperlinkUtils> links = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    for (const Case& c : cases) {
        const std::u16string named = u"\u00AB" + c.name + u"\u00BB";
        const std::string expected = c.value.empty() ? Text(named).GetUTF8String() : c.value;
        SCOPED_TRACE(expected);
        // "{put b into total}L", a group of two pictures with an action, a frame with content.
        MakePrototype("{put b into total}L");
        UID destination = kInvalidUID;
        ASSERT_EQ(links->NewURLDestination(db, Text(u"http://" + named), &destination, PMString(), kFalse, 0),
                  kSuccess);
        const UID hyperlink = host::NewHyperlinkFromText(db, prototype, 18, 1, destination);
        InterfacePtr<IHyperlink>(db, hyperlink, UseDefaultIID())->SetName(Text(u"go there"));
        const UID group = host::NewInlineFrame(db, prototype, 19, 40, 20);
        builder.AddPicture(host::NewLayoutNode(db, group, host::kSplineItemBoss, {-20, -10, 0, 10}), 5, 5);
        builder.AddPicture(host::NewLayoutNode(db, group, host::kSplineItemBoss, {0, -10, 20, 10}), 5, 5);
        host::AddItemAction(UIDRef(db, group), 0x15605, Text(named));
        const UID frame = host::NewInlineFrame(db, prototype, 20, 40, 20);
        ContentObjectInfo content;
        content.kind = ContentObjectInfo::kKind0;
        content.texts[0] = Text(named);
        ASSERT_TRUE(XPageItem(document.get(), frame).SetContentObject(content));

        const std::u16string text = Import(record);
        ASSERT_EQ(status, 0) << ErrorUtils::PMGetErrorString(status).GetUTF8String();
        ASSERT_EQ(text, u"L\uFFFC\uFFFC");
        EXPECT_EQ(HyperlinkURLs(target), std::vector<std::string>{"http://" + expected});
        const std::vector<ZqPageItem> items = InlineItems(target);
        ASSERT_EQ(items.size(), 2u);
        std::vector<PMString> actions;
        ASSERT_TRUE(GetActionTexts(UIDRef(db, items[0].GetUID()), &actions));
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].GetUTF8String(), expected);
        ContentObjectInfo filled;
        ASSERT_TRUE(XPageItem(items[1]).GetContentObject(&filled));
        EXPECT_EQ(filled.texts[0].GetUTF8String(), expected);
    }
}

}  // namespace
