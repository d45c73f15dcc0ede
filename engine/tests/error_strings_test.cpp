#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/corvel_errors.h"
#include "foundation/error_codes.h"
#include "host/error_string_service.h"
#include "host/error_utils.h"
#include "host/plug_in.h"

namespace {

class CorvelErrorStrings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)) << GetPlugIn()->GetLoadError(); }

    static void SetCustom(std::u16string_view text) {
        SetCustomErrorText({text.data(), static_cast<int32>(text.size())});
    }
    static std::string Text(ErrorCode code) { return ErrorUtils::PMGetErrorString(code).GetUTF8String(); }
};

// The custom text answers the core's own code, untranslated, until any other code is asked for.
TEST_F(CorvelErrorStrings, CustomTextAnswersUntilAnotherCodeIsAsked) {
    SetCustom(u"Field 3 of record 7 is empty.");
    const PMString custom = ErrorUtils::PMGetErrorString(kCorvelCustomErrorCode);
    EXPECT_EQ(custom.GetUTF8String(), "Field 3 of record 7 is empty.");
    EXPECT_FALSE(custom.GetTranslatable());
    EXPECT_EQ(Text(kCorvelCustomErrorCode), "Field 3 of record 7 is empty.");  // asking again keeps it

    EXPECT_EQ(Text(0xA670C), "The password is wrong.");
    // Without a custom text the table's text serves.
    EXPECT_EQ(Text(kCorvelCustomErrorCode), "The operation failed. Its messages were reported while it ran.");

    SetCustom(u"Again.");
    SetCustom(u"");
    EXPECT_EQ(Text(kCorvelCustomErrorCode), "The operation failed. Its messages were reported while it ran.");
}

// The service itself answers the empty string for the core's code when there is no text.
TEST_F(CorvelErrorStrings, ServiceAnswersEmptyWithoutCustomText) {
    InterfacePtr<IErrorStringService> service(static_cast<IErrorStringService*>(
        CreateObject(ClassID{0xA6701}, PMIID{IErrorStringService::kDefaultIID})));
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->GetUserErrorString(kCorvelCustomErrorCode, 0).IsEmpty());
    SetCustom(u"Kept.");
    EXPECT_EQ(service->GetUserErrorString(kCorvelCustomErrorCode, 0).GetUTF8String(), "Kept.");
    EXPECT_TRUE(service->HasUserErrorString(0xA670F));
    EXPECT_EQ(service->GetUserErrorString(0xA670F, 0).GetUTF8String(), "The workbook has no sheets.");
    EXPECT_TRUE(service->GetUserErrorString(kCorvelCustomErrorCode, 0).IsEmpty());
}

// A packed file-system error gives the built-in message of its code, not a text of the table.
TEST_F(CorvelErrorStrings, PackedFileErrorsGiveTheBuiltInMessage) {
    for (const int16 code : {-43, -36, -39}) {
        PMString expected;
        GetErrorCodeMessage(expected, code);
        EXPECT_EQ(ErrorUtils::PMGetErrorString(PackErrorCode(code, 0)), expected) << code;
    }
    EXPECT_EQ(PackErrorCode(-128, 0), kCancel);
}

// Each thread has its own text: one thread's message never answers another's code. The other
// thread only stores its text; asking the host for error strings belongs to the main thread.
TEST_F(CorvelErrorStrings, CustomTextIsPerThread) {
    SetCustom(u"Main thread.");
    std::thread([&] { SetCustom(u"Other thread."); }).join();
    EXPECT_EQ(Text(kCorvelCustomErrorCode), "Main thread.");
}

}  // namespace
