/*
 * Gives each test a host document with a project document over the same database, and short calls
 * to fill and read it. A test first makes a frame with AddFrame and keeps the story's UID, then
 * puts marks or references on stretches of that story, runs the update, and reads the result back
 * with Text. Stretches are given as a start and a length, counted from the start of the story.
 */
#pragma once
// A document for header-update tests: text frames with stories, marks in body text and mark
// references in header text, read back as plain text.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "docmodel/page_item_iterators.h"
#include "docmodel/strand_agent.h"
#include "host/attributes.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "language/item_claims.h"
#include "language/xdocument.h"
#include "language/xpage_item.h"
#include "language/xstory.h"

struct HeaderFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)); }

    // These three are initialised in the order they are declared, each from the one before, so
    // they must keep it. They are also made before SetUp loads the plug-in.
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));

    // A text frame showing a new story; its story's UID through `story`.
    UID AddFrame(std::u16string_view text, PMRect bounds, UID* story = nullptr, UID layer = kInvalidUID) {
        const UID made = builder.AddStory(text);
        if (story)
            *story = made;
        // A frame for a master page has to name its layer, since the builder's own call takes
        // none.
        return layer == kInvalidUID ? builder.AddTextFrame(made, bounds)
                                    : host::NewTextFrame(db, layer, bounds, made);
    }
    ZqPageItem Item(UID uid) const { return ZqPageItem(document.get(), uid); }
    ZqCounted<XStory> Story(UID story) { return ZqCounted<XStory>::Adopt(new XStory(document.get(), story)); }
    std::u16string Text(UID story) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        // The span counts the story's final return too, so "Intro" spans 6 and its 5 characters
        // come back.
        return model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1);
    }
    void Mark(UID story, int32 start, int32 length, int32 kind) {
        InterfacePtr<ITextAttrMark> mark(
            static_cast<ITextAttrMark*>(CreateObject(kTAMarkBoss, IID_ITEXTATTRMARK)));
        mark->SetUnits(kind, nullptr, 0);
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        // A failed ASSERT leaves just this helper; the test that called it goes on.
        ASSERT_TRUE(ApplyTextAttribute(model.get(), host::kCharAttrStrandBoss, start, length, mark.get()));
    }
    // A mark reference over the stretch.
    void Reference(UID story, int32 start, int32 length, int32 markChar, uint8 flags,
                   std::u16string_view name = {}, uint16 occurrence = 0) {
        MarkRefData data;
        data.markChar = static_cast<uint16>(markChar);
        data.flags = flags;
        data.occurrence = occurrence;
        data.nameLength = static_cast<uint16>(name.size());
        std::copy(name.begin(), name.end(), data.name);
        // The end is exclusive: start 2 and length 1 give the range 2..3.
        TextRange range{start, start + length};
        ASSERT_TRUE(Story(story)->SetMarkRef(&range, data));
    }
    // The value that clearing a reference at an insertion point leaves: mark character 0.
    void NoReference(UID story, int32 start, int32 length) {
        InterfacePtr<ITextAttrMarkRef> none(
            static_cast<ITextAttrMarkRef*>(CreateObject(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
        // Applied directly, not through SetMarkRef, so the text does carry the attribute while
        // referring to no mark.
        none->Set(0, kTrue, kTrue, kFalse, 0, kFalse, WideString());
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        ASSERT_TRUE(ApplyTextAttribute(model.get(), host::kCharAttrStrandBoss, start, length, none.get()));
    }
    int32 LayerItemCount(UID layer) const {
        return InterfacePtr<IHierarchy>(db, layer, UseDefaultIID())->GetChildCount();
    }
};
