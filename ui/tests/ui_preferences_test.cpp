// The plug-in's own preferences on the session workspace: what dirties them, their stored form
// in both versions, and the command that sets them.

#include <gtest/gtest.h>

#include <string>

#include "foundation/memory_xfer_bytes.h"
#include "host/cmd_utils.h"
#include "host/database.h"
#include "host/error_utils.h"
#include "host/persistence.h"
#include "host/preferences.h"
#include "host/session.h"
#include "host/stream_xfer.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/command_journal.h"
#include "host/testing/object_model.h"
#include "loaded_plug_ins.h"
#include "ui/corvel_ui_ids.h"
#include "ui/ui_preferences.h"

namespace {

// A PMString made from a char literal starts out translatable. Clearing the flag lets values such
// as "dat" or "csv2" stand as plain text rather than as keys to look up.
PMString Text(const char* utf8) {
    PMString text(utf8);
    text.SetTranslatable(kFalse);
    return text;
}

// Every test works on the preferences of the session's one workspace. The members are constructed
// before SetUp runs, so the workspace is looked up only after plugIns exists.
class UIPreferences : public ::testing::Test {
protected:
    void SetUp() override { session = GetExecutionContextSession()->GetWorkspace(); }

    // Queries afresh on each call. The query hands over a reference that is already counted, which
    // the InterfacePtr takes over and releases. Where the workspace lacks the interface the result
    // is null, so a caller that dereferences it at once needs the interface present.
    InterfacePtr<ICorvelUIPreferences> Stored() const {
        return InterfacePtr<ICorvelUIPreferences>(
            static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
    }
    // The flag belongs to the whole database, not to the preferences, so it only tells something
    // about a single step when MarkClean ran just before that step.
    bool SessionDirty() const { return session.GetDataBase()->IsModified() != kFalse; }
    void MarkClean() const { session.GetDataBase()->SetModified(kFalse); }

    // Reads the bytes into the stored preferences through the session's persistence.
    bool Read(ZqMemoryXferBytes& bytes) const {
        // Writing leaves the position at the end of the buffer, so without this the stream would
        // find nothing to read.
        bytes.Seek(0, kSeekFromStart);
        const auto stream = StreamUtil::CreateMemoryStreamRead(&bytes);
        InterfacePtr<IPMPersist> persist(session, UseDefaultIID());
        // The implementation is named here by the caller, so the bytes must begin with its version
        // number and not with an ID.
        return persist->ReadImplementation(stream.get(), kCorvelUIPersistPreferencesImpl, 0) != kFalse;
    }

    // Sets through the command as its callers do, changing only what `set` changes.
    template <class Set>
    ErrorCode ProcessSet(Set set) const {
        // The lambda fills in the command's own copy of the interface. The session's preferences
        // stay as they are until the command is processed, which is why a test can compare the
        // stored values before and after.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCorvelUISetPrefsCmdBoss));
        InterfacePtr<ICorvelUIPreferences> values(command.get(), IID_ICORVELUIPREFERENCES);
        set(values.get());
        return CmdUtils::ProcessCommand(command.get());
    }

    LoadedPlugIns plugIns;
    UIDRef session;
};

// Extensions dirty the session only when they change; the flag and CopyFrom always do.
TEST_F(UIPreferences, OnlyRealChangesOfExtensionsDirtyTheSession) {
    // This pointer is kept for the whole test, so the values checked at the end are those the rows
    // below left behind.
    const InterfacePtr<ICorvelUIPreferences> stored = Stored();
    ASSERT_TRUE(stored);
    // The starting state matters to the rows: extension 3 is never set, so setting it to an empty
    // string there counts as no change.
    EXPECT_TRUE(stored->GetExtension1().IsEmpty());
    EXPECT_FALSE(stored->GetShowExcelOptions());

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the object to
        // change comes in as the argument.
        void (*change)(ICorvelUIPreferences*);
        bool dirty;
    };
    // The order of the rows counts, as each starts from what the one before left. Row two sets
    // "*.csv" over "*.csv" and stays clean, while the second "flag on" sets 1 over 1 and still
    // dirties.
    const Case cases[] = {
        {"new extension 1", [](ICorvelUIPreferences* p) { p->SetExtension1(Text("*.csv")); }, true},
        {"same extension 1", [](ICorvelUIPreferences* p) { p->SetExtension1(Text("*.csv")); }, false},
        {"new extension 2", [](ICorvelUIPreferences* p) { p->SetExtension2(Text("prn")); }, true},
        {"same extension 2", [](ICorvelUIPreferences* p) { p->SetExtension2(Text("prn")); }, false},
        {"same extension 3", [](ICorvelUIPreferences* p) { p->SetExtension3(PMString()); }, false},
        {"flag on", [](ICorvelUIPreferences* p) { p->SetShowExcelOptions(1); }, true},
        {"flag on again", [](ICorvelUIPreferences* p) { p->SetShowExcelOptions(1); }, true},
        {"copy of itself", [](ICorvelUIPreferences* p) { p->CopyFrom(p); }, true},
    };
    for (const Case& c : cases) {
        // Without this a dirty row would leave its mark on the next one, and the rows that expect
        // false would fail.
        MarkClean();
        c.change(stored.get());
        EXPECT_EQ(SessionDirty(), c.dirty) << c.name;
    }
    // The last row copied the preferences onto themselves, so these checks also show that such a
    // copy loses nothing.
    EXPECT_EQ(stored->GetExtension1().GetUTF8String(), "*.csv");
    EXPECT_EQ(stored->GetExtension2().GetUTF8String(), "prn");
    EXPECT_TRUE(stored->GetShowExcelOptions());

    // A null source is allowed and puts back the starting state: empty extensions and the flag
    // off.
    stored->CopyFrom(nullptr);
    EXPECT_TRUE(stored->GetExtension1().IsEmpty());
    EXPECT_TRUE(stored->GetExtension2().IsEmpty());
    EXPECT_FALSE(stored->GetShowExcelOptions());
}

// Version 2 carries the flag after the extensions and reads back whole; version 1 ends after
// the extensions and leaves the flag off.
TEST_F(UIPreferences, ReadsBothStoredVersions) {
    const InterfacePtr<ICorvelUIPreferences> stored = Stored();
    // Extension 2 stays empty and extension 3 holds a letter outside ASCII, so the round trip
    // covers an empty string and one whose UTF-8 form has more bytes than characters.
    stored->SetExtension1(Text("dat"));
    stored->SetExtension3(Text("ü.txt"));
    stored->SetShowExcelOptions(1);
    ZqMemoryXferBytes written;
    {
        // The block releases the stream before the buffer is read back.
        const auto stream = StreamUtil::CreateMemoryStreamWrite(&written);
        InterfacePtr<IPMPersist> persist(session, UseDefaultIID());
        ASSERT_TRUE(persist->WriteImplementation(stream.get(), kCorvelUIPersistPreferencesImpl));
    }
    // Clears the stored values, so that the checks after reading can only pass on what came from
    // the bytes.
    stored->CopyFrom(nullptr);
    // The written data starts with the implementation's ID.
    written.Seek(4, kSeekFromStart);
    // Read starts at offset 0, so the part after the ID is copied into a buffer of its own, where
    // the version number comes first.
    ZqMemoryXferBytes data;
    uint8 byte = 0;
    // Read returns the count it delivered; anything but 1 means the end of the data.
    while (written.Read(&byte, 1) == 1)
        data.Write(&byte, 1);
    ASSERT_TRUE(Read(data));
    EXPECT_EQ(stored->GetExtension1().GetUTF8String(), "dat");
    EXPECT_TRUE(stored->GetExtension2().IsEmpty());
    EXPECT_EQ(stored->GetExtension3().GetUTF8String(), "ü.txt");
    EXPECT_TRUE(stored->GetShowExcelOptions());

    // The flag is still on from the read above, so finding it off afterwards shows that reading
    // version 1 clears it rather than leaving it alone.
    ZqMemoryXferBytes version1;
    {
        const auto stream = StreamUtil::CreateMemoryStreamWrite(&version1);
        // The layout is the version number, then the three extensions in order. The data stops
        // there, with no flag and no ID in front, so it can go to Read directly.
        int32 version = 1;
        XferInt32(stream.get(), version);
        for (const char* extension : {"a", "b", "c"}) {
            PMString text = Text(extension);
            XferPMString(stream.get(), text);
        }
    }
    ASSERT_TRUE(Read(version1));
    EXPECT_EQ(stored->GetExtension2().GetUTF8String(), "b");
    EXPECT_EQ(stored->GetExtension3().GetUTF8String(), "c");
    EXPECT_FALSE(stored->GetShowExcelOptions());
}

// A command that sets the flag alone keeps the stored extensions, tells the session's
// observers, and is journaled under its name.
TEST_F(UIPreferences, SetCommandChangesOnlyWhatItsCallerSets) {
    Stored()->SetExtension1(Text("csv2"));
    Stored()->SetExtension2(Text("mer2"));
    // The setters above change the session directly. Clearing the log and the dirty flag after
    // them leaves only the command's own effects to be counted.
    host::testing::ClearBroadcastLog();
    MarkClean();
    EXPECT_EQ(ProcessSet([](ICorvelUIPreferences* values) { values->SetShowExcelOptions(1); }), kSuccess);
    EXPECT_TRUE(Stored()->GetShowExcelOptions());
    EXPECT_EQ(Stored()->GetExtension1().GetUTF8String(), "csv2");
    EXPECT_EQ(Stored()->GetExtension2().GetUTF8String(), "mer2");
    EXPECT_TRUE(SessionDirty());

    const auto& log = host::testing::BroadcastLog();
    // Asserted rather than expected, because the lines below index the first entry.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].subject, session);
    EXPECT_EQ(log[0].change, kCorvelUISetPrefsCmdBoss);
    EXPECT_EQ(log[0].protocol, IID_ICORVELUIPREFERENCES);
    // The journal is not cleared before the command, so the last entry is the one that belongs to
    // it.
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().nameKey, "1579prfs");
}

// Without the stored preferences the command fails with the host's general failure and changes
// nothing.
TEST_F(UIPreferences, SetCommandWithoutStoredPreferencesFails) {
    Stored()->SetExtension1(Text("keep"));
    // Takes the interface from the workspace only. The command still has its own, so ProcessSet
    // can set "lost" on it and the failure comes from processing.
    host::testing::SetHasInterface(session, IID_ICORVELUIPREFERENCES, false);
    EXPECT_EQ(ProcessSet([](ICorvelUIPreferences* values) { values->SetExtension1(Text("lost")); }),
              kFailure);
    // A failed command leaves the host's global error code set, and it would carry over into later
    // work if it were not reset.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Must come before the next Stored(), whose result is dereferenced without a check.
    host::testing::SetHasInterface(session, IID_ICORVELUIPREFERENCES, true);
    EXPECT_EQ(Stored()->GetExtension1().GetUTF8String(), "keep");
}

}  // namespace
