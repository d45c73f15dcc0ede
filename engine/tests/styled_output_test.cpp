// Styled output end to end: prototypes run over delimited data through the facade, and what
// they leave in the target story: paragraph styles set by tagged text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/corvel_facade.h"
#include "host/cmd_utils.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

class StyledOutput : public ::testing::Test {
protected:
    StyledOutput() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        SetImportOptionsDefaults(&options);
        options.delimited.characterSet = 2;
        options.viewMode = 0;
    }
    ~StyledOutput() override { GetPlugIn()->Unload(); }

    // The prototype story, its code in braces, as it stands before the import.
    void MakePrototype(std::string_view text) {
        std::u16string units;
        for (char c : text)
            units += c == '{' ? u'\u00AB' : c == '}' ? u'\u00BB' : static_cast<char16_t>(c);
        prototype = builder.AddStory(units);
    }
    // Runs the prototype over the UTF-8 records into a new target; its text (the import's result
    // in `status`).
    std::u16string Import(std::string_view data) {
        target = builder.AddStory(u"");
        builder.AddTextFrame(target, {0, 0, 400, 600});
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data.data(), data.size());
        status = UtilsBoss::QueryUtils<ICorvelFacade>()->Import(
            UIDRef(db, target), {}, UIDRef(db, prototype), {}, stream.get(), options, 0, nullptr, nullptr);
        InterfacePtr<ITextModel> model(db, target, UseDefaultIID());
        return model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1);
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

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ImportOptions options{};
    UID prototype = kInvalidUID;
    UID target = kInvalidUID;
    int32 status = -1;
};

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

}  // namespace
