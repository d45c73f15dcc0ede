// The plug-in's own preferences: plain values on the set command, persistent ones on the session
// workspace, and the command that copies the one over the other.

#include "ui/ui_preferences.h"

#include <span>

#include "host/command.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/preferences.h"
#include "host/session.h"
#include "host/stream_xfer.h"
#include "host/subject.h"
#include "ui/corvel_ui_ids.h"

namespace {

InterfacePtr<ICorvelUIPreferences> QueryStoredPreferences() {
    return InterfacePtr<ICorvelUIPreferences>(
        static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
}

class CorvelUIPreferences : public CPMUnknown<ICorvelUIPreferences> {
public:
    // The set command's values start as the stored ones, so that the command changes only what
    // its caller sets.
    explicit CorvelUIPreferences(Boss* boss) : CPMUnknown(boss) {
        if (host::IsClassDerivedFrom(boss->GetClass(), kCorvelUISetPrefsCmdBoss))
            CopyFrom(QueryStoredPreferences().get());
    }

    void CopyFrom(const ICorvelUIPreferences* other) override {
        WillChange(true);
        SetExtension1(other ? other->GetExtension1() : PMString());
        SetExtension2(other ? other->GetExtension2() : PMString());
        SetExtension3(other ? other->GetExtension3() : PMString());
        SetShowExcelOptions(other ? other->GetShowExcelOptions() : 0);
    }
    void SetExtension1(const PMString& extension) override { SetExtension(fExtension1, extension); }
    const PMString& GetExtension1() const override { return fExtension1; }
    void SetExtension2(const PMString& extension) override { SetExtension(fExtension2, extension); }
    const PMString& GetExtension2() const override { return fExtension2; }
    void SetExtension3(const PMString& extension) override { SetExtension(fExtension3, extension); }
    const PMString& GetExtension3() const override { return fExtension3; }
    void SetShowExcelOptions(int32 show) override {
        WillChange(true);
        fShowExcelOptions = static_cast<bool16>(show);
    }
    bool16 GetShowExcelOptions() const override { return fShowExcelOptions; }

protected:
    // Before a change; `differs` says whether the value changes.
    virtual void WillChange(bool) {}

    PMString fExtension1;
    PMString fExtension2;
    PMString fExtension3;
    bool16 fShowExcelOptions = 0;

private:
    void SetExtension(PMString& stored, const PMString& extension) {
        if (stored == extension)
            return;
        WillChange(true);
        stored = extension;
        stored.SetTranslatable(kFalse);
    }
};

// The session's stored values: every change marks the session's data dirty first.
class CorvelUIPersistPreferences final : public CorvelUIPreferences {
public:
    using CorvelUIPreferences::CorvelUIPreferences;

    // The version, the three extensions, and the flag only in the current version: an older
    // stream leaves it off.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        int32 version = kCorvelUIPreferencesVersion;
        XferInt32(stream, version);
        XferPMString(stream, fExtension1);
        XferPMString(stream, fExtension2);
        XferPMString(stream, fExtension3);
        if (version == kCorvelUIPreferencesVersion)
            XferBool16(stream, fShowExcelOptions);
        else if (stream->IsReading())
            fShowExcelOptions = 0;
        fExtension1.SetTranslatable(kFalse);
        fExtension2.SetTranslatable(kFalse);
        fExtension3.SetTranslatable(kFalse);
    }

protected:
    void WillChange(bool differs) override {
        if (differs)
            GetBoss()->PreDirty(kCorvelUIPersistPreferencesImpl);
    }
};

class CorvelUISetPreferencesCmd final : public Command {
public:
    using Command::Command;

protected:
    // The command changes the session's database.
    void SetUpTarget() override { SetTarget(GetExecutionContextSession()->GetWorkspace().GetDataBase()); }

    void Do() override {
        const InterfacePtr<ICorvelUIPreferences> stored = QueryStoredPreferences();
        InterfacePtr<ICorvelUIPreferences> values(this, IID_ICORVELUIPREFERENCES);
        if (!stored || !values) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        stored->CopyFrom(values.get());
    }

    // On the session workspace's subject: this command's class as the change, the preferences'
    // interface as the protocol.
    void DoNotify() override {
        InterfacePtr<ISubject> subject(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
        if (subject)
            subject->Change(kCorvelUISetPrefsCmdBoss, IID_ICORVELUIPREFERENCES, this);
    }

    PMString* CreateName() override { return new PMString("1579prfs"); }
};

}  // namespace

std::span<const ImplementationInfo> UIPreferencesImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIPreferencesImpl, &host::MakeImplementation<CorvelUIPreferences>},
        {kCorvelUIPersistPreferencesImpl, &host::MakeImplementation<CorvelUIPersistPreferences>,
         &host::ReadWriteImplementation<CorvelUIPersistPreferences>},
        {kCorvelUISetPrefsCmdImpl, &host::MakeImplementation<CorvelUISetPreferencesCmd>},
    };
    return kImplementations;
}
