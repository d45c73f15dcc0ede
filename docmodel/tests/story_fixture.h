/*
 * Gives tests of different story classes the same setup. A test calls MakeStory first, which adds
 * the story, opens its text model and wraps both in the class under test. The other helpers then
 * read text, overrides and styles directly from that model, so results are checked independently
 * of the class itself.
 */
#pragma once
// A document with one story made for the test, a story object of the class under test over it,
// and reading the story's text and strands back.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "docmodel/story.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"

inline constexpr ClassID kChars = host::kCharAttrStrandBoss;
inline constexpr ClassID kParas = host::kParaAttrStrandBoss;
inline const ClassID kSize = host::kTextAttrPointSizeBoss;
inline const ClassID kLead = host::kTextAttrLeadBoss;

template <class Story>
struct StoryFixtureOf : ::testing::Test {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(db));
    UID storyUID = kInvalidUID;
    InterfacePtr<ITextModel> model;

    // Sets storyUID and model, which the helpers below use unchecked. A second call points them at
    // the new story.
    ZqCounted<Story> MakeStory(std::u16string_view text, TextRange range = {}) {
        storyUID = builder.AddStory(text);
        model = InterfacePtr<ITextModel>(db, storyUID, UseDefaultIID());
        // The range is passed even when it is the default, so the story does not go looking for a
        // range in a text focus.
        return ZqCounted<Story>::Adopt(new Story(document.get(), storyUID, &range));
    }
    std::u16string Text() const { return model->GetText(0, model->TotalLength()); }
    InterfacePtr<IAttributeStrand> Strand(ClassID cls) const {
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(cls, PMIID{IAttributeStrand::kDefaultIID})));
    }
    const AttributeBossList* OverridesAt(int32 index) const {
        return Strand(kChars)->GetLocalOverrides(index, nullptr, nullptr);
    }
    UID ParagraphStyleAt(int32 index) const { return Strand(kParas)->GetStyleUID(index, nullptr); }
    // Writes to the model's character strand without going through the story object, to prepare
    // attributes that the story should then find.
    void Override(int32 start, int32 count, const AttributeBossList& list) {
        ASSERT_TRUE(ApplyTextOverrides(start, count, &list, model.get(), kChars));
    }
};
