// Stand-off and contour options of items and object styles, the text-wrap utility and the
// command behind its changes.

#include "host/text_wrap.h"

#include <cmath>
#include <string>

#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/object_styles.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Stores how text wraps around an item and changes it through a command. Stand-off and contour
// options are two data interfaces, bound to spline items, image items and object styles. A setter
// of the utility reads both into a WrapState, alters part of it and hands the whole back through
// the set-text-wrap command, which checks values and items before it writes. Getters read the data
// directly, and CopyTextWrap also writes directly, without a command.
class StandOffData final : public CPMUnknown<IStandOffData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetMode() const override { return fValue.mode; }
    int32 GetInvert() const override { return fValue.invert; }
    // Indices 0 to 3 are top, left, bottom and right, the order SetOffsets fills them in; any
    // other index gives 0.
    PMReal GetMargin(int32 index) const override {
        return index >= 0 && index < 4 ? fValue.margins[index] : 0;
    }
    int32 GetContourType() const override { return fValue.contourType; }
    const StandOff& Get() const override { return fValue; }
    void Set(const StandOff& standOff) override {
        PreDirty();
        fValue = standOff;
    }

    // Reading and writing share this order, so a field added to it needs a higher version to keep
    // older streams readable.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferInt32(stream, fValue.mode);
        XferInt32(stream, fValue.invert);
        XferInt32(stream, fValue.contourType);
        for (PMReal& margin : fValue.margins)
            XferReal(stream, margin);
        XferBool16(stream, fValue.uniform);
    }

private:
    StandOff fValue;
};

class ContourOptionsData final : public CPMUnknown<IContourOptionsData> {
public:
    using CPMUnknown::CPMUnknown;
    const ContourOptions& Get() const override { return fValue; }
    void Set(const ContourOptions& options) override {
        PreDirty();
        fValue = options;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferInt32(stream, fValue.kind);
        XferInt32(stream, fValue.index);
        // The threshold is a byte in memory but an int32 in the stream, so it goes through a
        // local. On writing, the assignment back changes nothing.
        int32 threshold = fValue.threshold;
        XferInt32(stream, threshold);
        fValue.threshold = static_cast<uint8>(threshold);
        XferReal(stream, fValue.tolerance);
        XferBool16(stream, fValue.insideEdges);
    }

private:
    ContourOptions fValue;
};

// Data of the set-text-wrap command: the whole stand-off and contour options to set.
class ITextWrapCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(651) };
    // Takes complete values, not changes: whatever the caller leaves at its default overwrites the
    // item's setting.
    virtual void Set(const StandOff& standOff, const ContourOptions& contour) = 0;
    virtual const StandOff& GetStandOff() const = 0;
    virtual const ContourOptions& GetContour() const = 0;
};

// Holds copies, so the state passed to WriteWrap need not outlive the call to Set.
class TextWrapCmdData final : public CPMUnknown<ITextWrapCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const StandOff& standOff, const ContourOptions& contour) override {
        fStandOff = standOff;
        fContour = contour;
    }
    const StandOff& GetStandOff() const override { return fStandOff; }
    const ContourOptions& GetContour() const override { return fContour; }

private:
    StandOff fStandOff;
    ContourOptions fContour;
};

// Accepts 0 to 3 and 6; 4 and 5 are refused.
bool IsWrapMode(int32 mode) { return (mode >= 0 && mode <= 3) || mode == 6; }

// Checks what the command is about to store. Margins and tolerance must be finite, which keeps out
// NaN and infinity but allows negative values. The contour index is not checked.
bool IsValid(const StandOff& s, const ContourOptions& c) {
    for (PMReal margin : s.margins) {
        if (!std::isfinite(margin))
            return false;
    }
    return IsWrapMode(s.mode) && (s.invert == 0 || s.invert == 1) && s.contourType >= 0 &&
           s.contourType <= 5 && c.kind >= 0 && c.kind <= 5 && std::isfinite(c.tolerance);
}

class SetTextWrapCmd final : public Command {
public:
    using Command::Command;

protected:
    // Sets the same values on the listed items, or on none of them. An empty list passes the
    // checks and changes nothing.
    void Do() override {
        InterfacePtr<ITextWrapCmdData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        bool valid = IsValid(data->GetStandOff(), data->GetContour());
        // A full pass over the items before the first write: if the third of three lacks one of
        // the interfaces, the first two stay unchanged as well.
        for (int32 i = 0; valid && i < items.Length(); ++i)
            valid = InterfacePtr<IStandOffData>(items.GetRef(i), UseDefaultIID()) &&
                    InterfacePtr<IContourOptionsData>(items.GetRef(i), UseDefaultIID());
        if (!valid) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IStandOffData>(items.GetRef(i), UseDefaultIID())->Set(data->GetStandOff());
            InterfacePtr<IContourOptionsData>(items.GetRef(i), UseDefaultIID())->Set(data->GetContour());
        }
    }
    // Gives, for example, "mode=6 contour=2"; the margins and other options are left out.
    std::string Describe() const override {
        InterfacePtr<ITextWrapCmdData> data(this, UseDefaultIID());
        const StandOff& s = data->GetStandOff();
        return "mode=" + std::to_string(s.mode) + " contour=" + std::to_string(data->GetContour().kind);
    }
};

// The stand-off and contour options of an item, to be changed and set back by the command.
struct WrapState {
    StandOff standOff;
    ContourOptions contour;
};

// Needs both interfaces and leaves *state untouched when one is missing.
bool ReadWrap(const UIDRef& item, WrapState* state) {
    InterfacePtr<IStandOffData> standOff(item, UseDefaultIID());
    InterfacePtr<IContourOptionsData> contour(item, UseDefaultIID());
    if (!standOff || !contour)
        return false;
    state->standOff = standOff->Get();
    state->contour = contour->Get();
    return true;
}

// The values travel in the data interface bound to the command's own class, so they have to be set
// before the command is processed.
ErrorCode WriteWrap(const UIDRef& item, const WrapState& state) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetTextWrapCmdBoss));
    if (!cmd)
        return kFailure;
    cmd->SetItemList(UIDList(item));
    InterfacePtr<ITextWrapCmdData>(cmd.get(), UseDefaultIID())->Set(state.standOff, state.contour);
    return CmdUtils::ProcessCommand(cmd.get());
}

// Reads the item's wrap, lets `change` alter it and sets it through the command.
template <class Change>
ErrorCode ChangeWrap(const UIDRef& item, Change change) {
    // The command overwrites both parts as a whole, so the current values are read first;
    // otherwise changing the mode would reset margins and contour to defaults.
    WrapState state;
    if (!ReadWrap(item, &state))
        return kFailure;
    change(state);
    return WriteWrap(item, state);
}

class TextWrapUtils final : public CPMUnknown<ITextWrapUtils> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 GetMode(const UIDRef& item, int32* mode) const override {
        InterfacePtr<IStandOffData> standOff(item, UseDefaultIID());
        if (!standOff)
            return kFalse;
        *mode = standOff->GetMode();
        return kTrue;
    }
    // The mode is not checked here. A value such as 4 is refused when the command runs, and the
    // item keeps its old wrap.
    ErrorCode SetMode(const UIDRef& item, int32 mode) const override {
        return ChangeWrap(item, [mode](WrapState& s) { s.standOff.mode = mode; });
    }
    ErrorCode SetContourOptions(const UIDRef& item, int32 kind, int32 index, uint8 thresholdByte, PMReal,
                                PMReal tolerance, bool16 insideEdges) const override {
        // Contour options make the item's wrap follow its contour.
        return ChangeWrap(item, [=](WrapState& s) {
            s.standOff.mode = 6;
            s.contour = {kind, index, thresholdByte, tolerance, insideEdges ? kTrue : kFalse};
        });
    }
    // Stored as 0 or 1, the two values IsValid accepts, whatever nonzero value the caller passes.
    ErrorCode SetInvert(const UIDRef& item, bool16 invert) const override {
        return ChangeWrap(item, [invert](WrapState& s) { s.standOff.invert = invert ? 1 : 0; });
    }
    bool16 GetInvert(const UIDRef& item, bool16* invert) const override {
        InterfacePtr<IStandOffData> standOff(item, UseDefaultIID());
        if (!standOff)
            return kFalse;
        *invert = standOff->GetInvert() == 1 ? kTrue : kFalse;
        return kTrue;
    }
    ErrorCode SetOffsets(const UIDRef& item, PMReal top, PMReal left, PMReal bottom,
                         PMReal right) const override {
        // Capturing by reference is sound because ChangeWrap calls the lambda before it returns.
        return ChangeWrap(item, [&](WrapState& s) {
            PMReal* margins = s.standOff.margins;
            // With uniform margins `top` stands for all four sides and the other arguments are
            // ignored: a top of 5 gives 5, 5, 5, 5. If it is kUnsetOffset the margins stay as they
            // are.
            if (s.standOff.uniform) {
                if (top != kUnsetOffset)
                    margins[0] = margins[1] = margins[2] = margins[3] = top;
                return;
            }
            const PMReal given[4] = {top, left, bottom, right};
            // kUnsetOffset leaves a side alone: margins 1, 2, 3, 4 with just left given as 9
            // become 1, 9, 3, 4.
            for (int i = 0; i < 4; ++i) {
                if (given[i] != kUnsetOffset)
                    margins[i] = given[i];
            }
        });
    }
    // Fills the array as top, left, bottom, right. Without stand-off data it returns kFalse and
    // writes neither output.
    bool16 GetOffsets(const UIDRef& item, PMReal offsets[4], bool16* uniform) const override {
        InterfacePtr<IStandOffData> standOff(item, UseDefaultIID());
        if (!standOff)
            return kFalse;
        for (int32 i = 0; i < 4; ++i)
            offsets[i] = standOff->GetMargin(i);
        *uniform = standOff->Get().uniform;
        return kTrue;
    }
    // Valid types are 0 to 5; the command refuses others.
    ErrorCode SetContourType(const UIDRef& item, int32 type) const override {
        return ChangeWrap(item, [type](WrapState& s) { s.standOff.contourType = type; });
    }
    bool16 GetContourType(const UIDRef& item, int32* type) const override {
        InterfacePtr<IStandOffData> standOff(item, UseDefaultIID());
        if (!standOff)
            return kFalse;
        *type = standOff->GetContourType();
        return kTrue;
    }
};

}  // namespace

// Copies both parts, or nothing if either object lacks one of the interfaces; the caller is not
// told which happened. The values are set directly, so neither the command nor its checks take
// part.
void CopyTextWrap(const UIDRef& from, const UIDRef& to) {
    WrapState state;
    if (!ReadWrap(from, &state))
        return;
    InterfacePtr<IStandOffData> standOff(to, UseDefaultIID());
    InterfacePtr<IContourOptionsData> contour(to, UseDefaultIID());
    // Both targets are tested before the first Set, so the destination does not end up with just
    // half of the wrap.
    if (!standOff || !contour)
        return;
    standOff->Set(state.standOff);
    contour->Set(state.contour);
}

void RegisterTextWrapClasses() {
    // The two data implementations are streamed and copied with their objects; the utility, the
    // command and its data are not.
    static const ImplementationInfo kImplementations[] = {
        {kStandOffDataImpl, &MakeImplementation<StandOffData>, &ReadWriteImplementation<StandOffData>,
         &CopyImplementation<StandOffData>},
        {kContourOptionsDataImpl, &MakeImplementation<ContourOptionsData>,
         &ReadWriteImplementation<ContourOptionsData>, &CopyImplementation<ContourOptionsData>},
        {kTextWrapUtilsImpl, &MakeImplementation<TextWrapUtils>},
        {kSetTextWrapCmdImpl, &MakeImplementation<SetTextWrapCmd>},
        {kTextWrapCmdDataImpl, &MakeImplementation<TextWrapCmdData>},
    };
    // Command and data share one class, which is why Do and Describe can query the data through
    // `this`.
    static const ClassDescription kClasses[] = {
        {kSetTextWrapCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kSetTextWrapCmdImpl},
          {PMIID{ITextWrapCmdData::kDefaultIID}, kTextWrapCmdDataImpl}}},
    };
    // One list for the three classes below, so that they get both interfaces together. ReadWrap
    // and the command refuse an object that has just one.
    static const std::vector<InterfaceBinding> wrap = {
        {PMIID{IStandOffData::kDefaultIID}, kStandOffDataImpl},
        {PMIID{IContourOptionsData::kDefaultIID}, kContourOptionsDataImpl}};
    static const AddIn kAddIns[] = {
        {kSplineItemBoss, wrap},
        {kImageItemBoss, wrap},
        {kObjectStyleBoss, wrap},
        {kUtilsBoss, {{PMIID{ITextWrapUtils::kDefaultIID}, kTextWrapUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
