/*
 * Checks where posted alerts end up: with the handler installed on the calling thread, or with the
 * default one, which raises host alerts. The test handlers record each text and return a number of
 * their own, so a result shows who answered. SetAlertHandler hands back the handler it replaces,
 * and tests that install a local one take it out again before it is destroyed. Warnings are also
 * counted, separately for each thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "foundation/alert_handler.h"
#include "host/testing/alerts.h"
#include "host/testing/faults.h"

namespace {

// Borrows the string's characters: a temporary argument lasts only until the end of the statement
// that posts it.
AlertText Text(const std::u16string& text) { return {text.data(), static_cast<int32>(text.size())}; }

// Records what reaches each operation, as an import's interceptor does.
class RecordingHandler : public CZqAlertHandler {
public:
    int32 ShowError(const AlertText& text) override { return Record("error", text); }
    int32 ShowWarning(const AlertText& text) override { return Record("warning", text); }
    int32 ShowInternalError(const AlertText& text) override { return Record("internal", text); }

    std::vector<std::u16string> fMessages;

private:
    int32 Record(const char* kind, const AlertText& text) {
        std::u16string entry(kind, kind + std::char_traits<char>::length(kind));
        fMessages.push_back(entry + u": " + std::u16string(text.text, static_cast<std::size_t>(text.length)));
        // Differs from the default handler's -1 and ErrorOnlyHandler's 3.
        return 7;
    }
};

// Overrides only ShowError, as the script interceptor's base behaviour relies on.
class ErrorOnlyHandler : public CZqAlertHandler {
public:
    int32 ShowError(const AlertText& text) override {
        fTexts.emplace_back(text.text, static_cast<std::size_t>(text.length));
        return 3;
    }
    std::vector<std::u16string> fTexts;
};

TEST(AlertHandler, DefaultShowsAHostErrorAlert) {
    const std::u16string text = u"Disk is full.";
    // -1 is the default handler's answer, passed back through PostError.
    EXPECT_EQ(PostError(Text(text)), -1);
    EXPECT_EQ(PostWarning(Text(u"Careful")), -1);
    const auto alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].kind, host::testing::AlertKind::kError);
    EXPECT_EQ(alerts[0].text, "Disk is full.");
    EXPECT_FALSE(alerts[0].translatable);
    EXPECT_EQ(alerts[1].kind, host::testing::AlertKind::kError);  // a warning shows as an error
    EXPECT_EQ(alerts[1].text, "Careful");
}

TEST(AlertHandler, HandlersNestAndRestoreInReverseOrder) {
    RecordingHandler outer;
    RecordingHandler inner;
    CZqAlertHandler* defaultHandler = SetAlertHandler(&outer);
    // The default comes back as a real pointer, not null, so it can be reinstalled below like any
    // other handler.
    ASSERT_NE(defaultHandler, nullptr);
    EXPECT_EQ(PostError(Text(u"one")), 7);
    EXPECT_EQ(SetAlertHandler(&inner), &outer);
    PostWarning(Text(u"two"));
    EXPECT_EQ(SetAlertHandler(&outer), &inner);
    PostError(Text(u"three"));
    EXPECT_EQ(SetAlertHandler(defaultHandler), &outer);

    EXPECT_EQ(outer.fMessages, (std::vector<std::u16string>{u"error: one", u"error: three"}));
    EXPECT_EQ(inner.fMessages, std::vector<std::u16string>{u"warning: two"});
    // While a handler was installed, nothing went through to the host.
    EXPECT_TRUE(host::testing::RecordedAlerts().empty());
    PostError(Text(u"four"));
    EXPECT_EQ(host::testing::RecordedAlerts().size(), 1u);
    EXPECT_EQ(SetAlertHandler(nullptr), defaultHandler);  // null stands for the default
}

TEST(AlertHandler, DefaultsReachAnOverriddenShowError) {
    ErrorOnlyHandler handler;
    CZqAlertHandler* previous = SetAlertHandler(&handler);
    // ShowWarning and ShowInternalError are not overridden here; their base versions call the
    // virtual ShowError, hence its 3 and both texts in fTexts.
    EXPECT_EQ(PostWarning(Text(u"warned")), 3);
    EXPECT_EQ(handler.ShowInternalError(Text(u"execprep")), 3);
    SetAlertHandler(previous);
    EXPECT_EQ(handler.fTexts, (std::vector<std::u16string>{u"warned", u"execprep"}));
}

TEST(AlertHandler, EachThreadHasItsOwnHandlerAndCount) {
    RecordingHandler mainHandler;
    CZqAlertHandler* previous = SetAlertHandler(&mainHandler);
    PostWarning(Text(u"main"));

    int32 otherCountBefore = -1;
    int32 otherCountAfter = -1;
    std::thread other([&] {
        // Read before the thread posts anything: the warning already posted on the main thread
        // must not show here.
        otherCountBefore = GetWarningCount();
        RecordingHandler otherHandler;
        SetAlertHandler(&otherHandler);
        PostWarning(Text(u"other"));
        PostWarning(Text(u"other"));
        otherCountAfter = GetWarningCount();
        // Takes otherHandler out before it goes out of scope at the end of the thread.
        SetAlertHandler(nullptr);
    });
    other.join();

    EXPECT_EQ(otherCountBefore, 0);
    EXPECT_EQ(otherCountAfter, 2);
    // The two warnings of the other thread leave this count at the one posted here.
    EXPECT_EQ(GetWarningCount(), 1);
    EXPECT_EQ(mainHandler.fMessages, std::vector<std::u16string>{u"warning: main"});
    SetAlertHandler(previous);
}

TEST(AlertHandler, CountsWarningsOnlyUntilReset) {
    RecordingHandler handler;
    CZqAlertHandler* previous = SetAlertHandler(&handler);
    PostError(Text(u"an error is not counted"));
    // Needs a count that starts at zero, so warnings of earlier tests must not linger on this
    // thread.
    EXPECT_EQ(GetWarningCount(), 0);
    PostWarning(Text(u"a"));
    PostWarning(Text(u"b"));
    EXPECT_EQ(GetWarningCount(), 2);
    ResetAlertCounts();
    EXPECT_EQ(GetWarningCount(), 0);
    PostWarning(Text(u"c"));
    EXPECT_EQ(GetWarningCount(), 1);
    // Internal errors reach the handler but, like errors, leave the warning count alone.
    PostInternalError("routine");
    EXPECT_EQ(GetWarningCount(), 1);
    CountWarning();
    EXPECT_EQ(GetWarningCount(), 2);
    // The five are the error, the warnings a, b and c, and the internal error; CountWarning raised
    // the count without a message.
    EXPECT_EQ(handler.fMessages.size(), 5u);  // counting posts nothing
    SetAlertHandler(previous);
}

TEST(AlertHandler, HeapHandlersUseTheHostAllocator) {
    // Makes the next allocation fail, and that one alone: the first make_unique throws, the second
    // succeeds.
    host::testing::FailAllocation(0);
    EXPECT_THROW(std::make_unique<RecordingHandler>(), std::bad_alloc);
    EXPECT_NE(std::make_unique<RecordingHandler>(), nullptr);
}

}  // namespace
