#pragma once
// What the tests of locked prototypes share: the core loaded, a document whose prototype story
// stands in a frame, and the facade's lock and unlock with passwords given as UTF-8.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/corvel_facade.h"
#include "engine_testing/quiet_import.h"
#include "engine_testing/text_files.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace locked_prototype_testing {

// Prototype text: the code in guillemets.
inline std::u16string P(std::u16string_view code) { return u"\u00AB" + std::u16string(code) + u"\u00BB"; }

// Text of the caller's own, not translated.
inline PMString Text(const char* text) {
    PMString s(text);
    s.SetTranslatable(kFalse);
    return s;
}

class LockedPrototypeFixture : public ::testing::Test {
protected:
    LockedPrototypeFixture() { EXPECT_TRUE(GetPlugIn()->Load(nullptr)); }
    ~LockedPrototypeFixture() override { GetPlugIn()->Unload(); }

    InterfacePtr<IDocument> Document() const {
        return InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID());
    }
    static InterfacePtr<ICorvelFacade> Facade() { return UtilsBoss::QueryUtils<ICorvelFacade>(); }
    // A prototype story in a frame, made the document's prototype.
    UID MakePrototype(std::u16string_view text) {
        prototype = builder.AddStory(text);
        frame = builder.AddTextFrame(prototype, {0, 0, 300, 300});
        EXPECT_EQ(Facade()->SetPrototypeStory(UIDRef(db, prototype), kTrue), kSuccess);
        return prototype;
    }
    int32 Lock(const char* password) {
        return Facade()->SetPrototypeLock(Document().get(), Text(password), kTrue);
    }
    int32 Unlock(const char* password) {
        return Facade()->SetPrototypeLock(Document().get(), Text(password), kFalse);
    }
    // A failed command leaves the global error code for the caller, who clears it.
    static ErrorCode TakeGlobalError() {
        const ErrorCode code = ErrorUtils::PMGetGlobalErrorCode();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return code;
    }
    std::u16string StoryText(UID story) const { return engine_testing::StoryText(db, story); }
    // The text an import through the document's prototype writes into a new story in a frame,
    // the data read quietly as UTF-8.
    std::u16string ImportThroughDocumentPrototype(std::string_view data) {
        const UID target = builder.AddStory(u"");
        builder.AddTextFrame(target, {0, 400, 300, 700});
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data.data(), data.size());
        engine_testing::QuietImportAgent agent;
        EXPECT_EQ(
            Facade()->ImportWithDocumentPrototype(UIDRef(db, target), {}, stream.get(),
                                                  engine_testing::QuietImportOptions(), 1, &agent, nullptr),
            0);
        return StoryText(target);
    }
    int32 StoryCount() const {
        InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
        return stories->GetStoryCount();
    }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    UID prototype = kInvalidUID;
    UID frame = kInvalidUID;
};

}  // namespace locked_prototype_testing
