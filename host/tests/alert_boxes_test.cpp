#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/alerts.h"
#include "host/string_utils.h"
#include "host/testing/alerts.h"
#include "host/testing/dialogs.h"
#include "host/testing/translations.h"
#include "host/utils_boss.h"

namespace {

// A string translated from a key remembers it through its parameters until it is cleared; the
// recorder names it.
TEST(CAlert, NamesTheKeyOfATranslatedText) {
    // The text put in for the key holds the parameter ^1, which is replaced below by the book's
    // name. The text changes with that, but the key stays.
    host::testing::InstallTranslation(u"1579SCBL", u"Save \"^1\" first?");
    PMString message("1579SCBL", kTranslateDuringCall);
    StringUtils::ReplaceStringParameters(&message, PMString("Book.hdoc"));
    EXPECT_EQ(message.GetUTF8String(), "Save \"Book.hdoc\" first?");
    EXPECT_EQ(message.GetKey(), "1579SCBL");
    PMString copy = message;
    EXPECT_EQ(copy.GetKey(), "1579SCBL");
    CAlert::ErrorAlert(message);
    // A string that was never translated but still may be is recorded with its own text as the
    // key. Once marked as not translatable, as the next one is, it is recorded with an empty key.
    CAlert::ErrorAlert(PMString("A key not yet translated"));
    PMString plain("plain text");
    plain.SetTranslatable(kFalse);
    CAlert::ErrorAlert(plain);
    const std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].key, "1579SCBL");
    EXPECT_EQ(alerts[1].key, "A key not yet translated");
    EXPECT_EQ(alerts[2].key, "");
    message.clear();
    EXPECT_EQ(message.GetKey(), "");
}

// A modal alert shows its buttons up to the first empty one and answers its default.
TEST(CAlert, ModalAlertsAnswerTheirDefaultButton) {
    // No user is scripted, so the answer is the default, button 2.
    EXPECT_EQ(
        CAlert::ModalAlert(PMString("Save?"), PMString("Yes"), PMString("No"), PMString("Cancel"), 2, 3), 2);
    // The empty second text ends the buttons at "OK", so "Never" is not offered. Default and
    // cancel both name button 3, which is not there: the answer becomes 1 and the cancel button is
    // recorded as 0.
    EXPECT_EQ(CAlert::ModalAlert(PMString("Go on?"), PMString("OK"), PMString(), PMString("Never"), 3, 3), 1);
    const std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].kind, host::testing::AlertKind::kModal);
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(alerts[0].defaultButton, 2);
    EXPECT_EQ(alerts[0].cancelButton, 3);
    EXPECT_EQ(alerts[0].answer, 2);
    EXPECT_EQ(alerts[1].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(alerts[1].cancelButton, 0);
}

// A warning the user turned off is not shown again; others still are.
TEST(CAlert, AWarningTurnedOffIsNotShown) {
    const PMString empty;
    EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(PMString("1579WLP"), 0x15791C, 0, 2,
                                                    PMString("Corvel(tm)"), empty, empty, 1),
              1);
    host::testing::SetDontShowAgain(0x15791C, true);
    // The caller still gets 1 from a warning that is turned off, the same as when it was shown, so
    // the return value does not tell the two apart. Only the record does: three calls leave two
    // entries.
    EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(PMString("1579WLP"), 0x15791C, 0, 2,
                                                    PMString("Corvel(tm)"), empty, empty, 1),
              1);
    CAlert::WarningAlertWithDontShowAgain(PMString("Other"), 7, 0, 2, empty, empty, empty, 1);
    const std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].alertID, 0x15791C);
    EXPECT_EQ(alerts[0].key, "1579WLP");
    EXPECT_EQ(alerts[1].alertID, 7);
    host::testing::ClearRecordedAlerts();
    // Clearing the record also forgets which warnings were turned off.
    EXPECT_FALSE(host::testing::GetDontShowAgain(0x15791C));
}

// The warning's two texts are its buttons, translated; the alert utility tells beforehand
// whether the warning would show.
TEST(CAlert, AWarningWithDontShowAgainOffersItsTwoButtons) {
    // Only the first button has a translation, so the buttons read "Download" and "TestNo"; a key
    // without one is shown as it stands.
    host::testing::InstallTranslation(u"TestYes", u"Download");
    InterfacePtr<IAlertUtils> utility = UtilsBoss::QueryUtils<IAlertUtils>();
    ASSERT_TRUE(utility);
    // Asking beforehand changes nothing. The answer for 41 drops to 0 only after the user has
    // answered and turned the warning off, and 42 is not affected.
    EXPECT_EQ(utility->WillAlertShow(41), 1);
    {
        host::testing::ScriptedUser user;
        // The script picks button 2 for the alert "Offer" and turns the warning off for the
        // future.
        user.Alert("Offer", 2, true);
        EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(PMString("Offer"), 41, 1, 1, PMString("Corvel(tm)"),
                                                        PMString("TestYes"), PMString("TestNo"), 3),
                  2);
    }
    const std::vector<host::testing::RecordedAlert> alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Download", "TestNo"}));
    EXPECT_EQ(utility->WillAlertShow(41), 0);
    EXPECT_EQ(utility->WillAlertShow(42), 1);
}

}  // namespace
