#pragma once
// A story in a text frame with an output context over it, and what the tests of the output read
// back from the story: its text, its attributes and its paragraph styles.

#include <string>
#include <string_view>

#include "host/attributes.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "interpreter_fixture.h"
#include "language/output_context.h"
#include "language/xdocument.h"
#include "language/xstory.h"

struct OutputContextTest : InterpreterTest {
    OutputContextTest() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        storyUID = builder.AddStory(u"");
        frame = builder.AddTextFrame(storyUID, {0, 0, 400, 600});
        model = InterfacePtr<ITextModel>(db, storyUID, UseDefaultIID());
        const TextRange start{0, 0};
        story = ZqCounted<XStory>::Adopt(new XStory(document.get(), storyUID, &start));
        output.InitForRun(story.get(), 0);
    }
    ~OutputContextTest() override {
        output.Release();
        story = ZqCounted<XStory>();
    }

    int32 Put(std::u16string_view text, PutMode mode, bool styled = true, bool quoted = false,
              bool nonstyled = false) {
        return output.PutText(text, {mode, styled, quoted, nonstyled});
    }
    // The story's text once everything held back is in (the paragraph end that keeps new text
    // apart from the text after it gone).
    std::u16string Text() {
        story->Flush(kFlushHeldText);
        return model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1);
    }
    template <class I>
    InterfacePtr<I> AttributeAt(int32 index, ClassID cls) const {
        InterfacePtr<ITextScanner> scanner(db, storyUID, UseDefaultIID());
        return InterfacePtr<I>(
            static_cast<I*>(scanner->QueryAttributeAt(index, cls, PMIID{I::kDefaultIID}, nullptr)));
    }
    double SizeAt(int32 index) const {
        return AttributeAt<ITextAttrRealNumber>(index, host::kTextAttrPointSizeBoss)->Get();
    }
    UID ParagraphStyleAt(int32 index) const {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            model->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        return strand->GetStyleUID(index, nullptr);
    }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    UID storyUID = kInvalidUID;
    UID frame = kInvalidUID;
    InterfacePtr<ITextModel> model;
    ZqCounted<XStory> story;
    OutputContext output;
};
