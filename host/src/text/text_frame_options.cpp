// Text frames' insets, columns, gutter and further options, the commands that set them, the
// text frame's own 51730, and the layout of a text frame's columns.

#include "host/text_frame_options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "composer.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/object_styles.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "text_frame_layout.h"

namespace host {
namespace {

// Stores a text frame's insets and further options, and turns its column count, gutter and insets
// into the bounds of its columns. Each command first resolves its items to text frames and checks
// its values, so that a bad item or value sets kFailure before a frame has changed, and then
// writes through the interfaces of each frame. A change of columns, gutter or insets ends in
// LayOutColumns, which reads these values back from the frame, makes its child columns match the
// count and damages them. The further options are read by the columns through TextOptionsOf.
class TextInset final : public CPMUnknown<ITextInset> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetInset() const override { return fInsets; }
    void SetInset(const PMRect& insets) override {
        // PreDirty goes before the assignment, so the object is marked while it still holds its
        // old value.
        PreDirty();
        fInsets = insets;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // A version of 0 ends the transfer at once and leaves the insets as they were.
        if (XferVersion(stream, 1) == 0)
            return;
        XferRect(stream, fInsets);
    }

private:
    PMRect fInsets;
};

class TextOptionsData final : public CPMUnknown<ITextOptionsData> {
public:
    using CPMUnknown::CPMUnknown;
    const TextOptions& Get() const override { return fOptions; }
    void Set(const TextOptions& options) override {
        PreDirty();
        fOptions = options;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // The order of these calls is the stored layout. Reading and writing run the same lines,
        // so a field moved or put in between would misread data already written under version 1.
        XferReal(stream, fOptions.optionA);
        XferReal(stream, fOptions.optionB);
        XferInt32(stream, fOptions.optionC);
        XferInt32(stream, fOptions.optionD);
        XferInt32(stream, fOptions.optionE);
    }

private:
    TextOptions fOptions;
};

// The text frame's own 51730: the text of all its columns and its further options.
class TextFrameText final : public CPMUnknown<ITextFrameColumn> {
public:
    using CPMUnknown::CPMUnknown;
    int32 TextStart() const override { return Columns()->TextStart(); }
    int32 TextSpan() const override { return Columns()->TextSpan(); }
    UID GetNextColumnUID() const override { return Columns()->GetNextColumnUID(); }
    UIDRef GetTextModelRef() const override { return Columns()->GetTextModelRef(); }
    // A text frame keeps no story of its own: GetTextModelRef goes through IMultiColumnTextFrame
    // to the first column, so there is nothing to set here.
    void SetStoryUID(UID) override {}
    PMReal GetOptionA() const override { return Options().optionA; }
    PMReal GetOptionB() const override { return Options().optionB; }
    int32 GetOptionC() const override { return Options().optionC; }
    int32 GetOptionD() const override { return Options().optionD; }
    int32 GetOptionE() const override { return Options().optionE; }

private:
    // The callers use the result unchecked. That holds because this class is added to
    // kMultiColumnItemBoss alone, which binds IMultiColumnTextFrame in text_frames.cpp;
    // ITextOptionsData comes with the same add-in.
    InterfacePtr<IMultiColumnTextFrame> Columns() const {
        return InterfacePtr<IMultiColumnTextFrame>(this, UseDefaultIID());
    }
    TextOptions Options() const { return InterfacePtr<ITextOptionsData>(this, UseDefaultIID())->Get(); }
};

// The text frame (598) an item of a command's list stands for: itself, or a frame's.
UID TextFrameOf(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    if (db && db->GetClass(item.GetUID()) == kMultiColumnItemBoss)
        return item.GetUID();
    // An item of another class must offer IGraphicFrameData. Without it the result is kInvalidUID,
    // which TextFramesOf turns into a failure of the whole command.
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    return frame ? frame->GetTextFrameUID() : kInvalidUID;
}

// The text frames of a command's list; false when one item is none.
bool TextFramesOf(const UIDList& items, std::vector<UID>* frames) {
    for (int32 i = 0; i < items.Length(); ++i) {
        const UID textFrame = TextFrameOf(items.GetRef(i));
        // Frames found before the bad item stay in the vector, so a caller must not use it after
        // false. An empty list gives true and no frames.
        if (textFrame == kInvalidUID)
            return false;
        frames->push_back(textFrame);
    }
    return true;
}

// The comparison alone turns away NaN but would let positive infinity through, hence isfinite.
bool IsLength(PMReal value) { return std::isfinite(value) && value >= 0; }

// The arguments of SetColumnsCmd. Each has a flag beside it, because a gutter of 0 or a count of 1
// is a proper value and could not also mean that nothing was set.
class ColumnsCmdData final : public CPMUnknown<IColumnsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetColumnCount(int32 count) override {
        fCount = count;
        fHasCount = true;
    }
    void SetGutter(PMReal gutter) override {
        fGutter = gutter;
        fHasGutter = true;
    }
    void SetFixedColumnWidth(bool16) override {}
    bool16 GetColumnCount(int32* count) const override {
        *count = fCount;
        // The out value is written even when no count was set, so a caller has to go by the
        // result. GetGutter works the same way.
        return fHasCount ? kTrue : kFalse;
    }
    bool16 GetGutter(PMReal* gutter) const override {
        *gutter = fGutter;
        return fHasGutter ? kTrue : kFalse;
    }

private:
    int32 fCount = 1;
    PMReal fGutter = 0;
    bool fHasCount = false;
    bool fHasGutter = false;
};

// At most this many columns; more would leave no room in any frame.
constexpr int32 kMaxColumns = 40;

class SetColumnsCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IColumnsCmdData> data(this, UseDefaultIID());
        int32 count = 0;
        PMReal gutter = 0;
        const bool hasCount = data->GetColumnCount(&count);
        const bool hasGutter = data->GetGutter(&gutter);
        std::vector<UID> frames;
        // A range is checked only for a value that was set. Counts of 1 and 40 pass, 0 and 41
        // fail, and a command with neither value just lays the columns out again.
        if (!TextFramesOf(GetItemList(), &frames) || (hasCount && (count < 1 || count > kMaxColumns)) ||
            (hasGutter && !IsLength(gutter))) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        IDataBase* db = GetItemList().GetDataBase();
        for (UID textFrame : frames) {
            InterfacePtr<IMultiColumnTextFrame> columns(db, textFrame, UseDefaultIID());
            // A value that was not set is taken from each frame in turn. With only a count of 3,
            // two frames with gutters of 12 and 6 both get three columns and keep their own
            // gutters.
            columns->SetColumns(hasCount ? count : columns->GetColumnCount(),
                                hasGutter ? gutter : columns->GetGutter());
            LayOutColumns(db, textFrame);
        }
    }
    std::string Describe() const override {
        InterfacePtr<IColumnsCmdData> data(this, UseDefaultIID());
        int32 count = 0;
        PMReal gutter = 0;
        std::string text;
        if (data->GetColumnCount(&count))
            text += "columns=" + std::to_string(count);
        // The space goes in only after a count: a count of 2 and a gutter of 12 give "columns=2
        // gutter=12.000000", the gutter alone gives "gutter=12.000000".
        if (data->GetGutter(&gutter))
            text += (text.empty() ? "" : " ") + std::string("gutter=") + std::to_string(gutter);
        return text;
    }
};

// Offers the same interface as the frame's stored insets, but sits on the command and only carries
// its argument, so it needs neither PreDirty nor ReadWrite.
class TextInsetCmdData final : public CPMUnknown<ITextInset> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetInset() const override { return fInsets; }
    void SetInset(const PMRect& insets) override { fInsets = insets; }

private:
    PMRect fInsets;
};

class SetTextInsetCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const PMRect insets = InterfacePtr<ITextInset>(this, UseDefaultIID())->GetInset();
        std::vector<UID> frames;
        // One negative or non-finite side fails the command for all its frames. Insets too large
        // for a frame are accepted and dealt with in LayOutColumns.
        if (!TextFramesOf(GetItemList(), &frames) || !IsLength(insets.left) || !IsLength(insets.top) ||
            !IsLength(insets.right) || !IsLength(insets.bottom)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        IDataBase* db = GetItemList().GetDataBase();
        for (UID textFrame : frames) {
            // The insets have to be stored before the layout, which reads them from the frame and
            // not from the command.
            InterfacePtr<ITextInset>(db, textFrame, UseDefaultIID())->SetInset(insets);
            LayOutColumns(db, textFrame);
        }
    }
    std::string Describe() const override {
        const PMRect r = InterfacePtr<ITextInset>(this, UseDefaultIID())->GetInset();
        return "insets=(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
    }
};

// One further option: its command class, whether its value is real, and its range.
struct OptionCommand {
    ClassID cls;
    // Also chooses the interface that carries the argument: IRealNumberData when true, IIntData
    // when false. It must agree with the data bound to the command's class in kClasses below, or
    // Value() would ask for an interface the command lacks.
    bool real;
    // The upper bound, itself allowed. The lower bound is 0 for every option and is checked in
    // SetTextOptionCmd::Do.
    PMReal maximum;
    void (*set)(TextOptions& options, PMReal value);
};

// One implementation serves all five command classes and finds its row here by class. A new option
// needs a row and a class description with the matching data interface. The casts to int32 lose
// nothing, since the values of those rows come from IIntData.
const OptionCommand kOptionCommands[] = {
    {kSetTextOptionACmdBoss, true, 1e6, [](TextOptions& o, PMReal v) { o.optionA = v; }},
    {kSetTextOptionBCmdBoss, true, 1e6, [](TextOptions& o, PMReal v) { o.optionB = v; }},
    {kSetTextOptionCCmdBoss, false, 5, [](TextOptions& o, PMReal v) { o.optionC = static_cast<int32>(v); }},
    {kSetTextOptionDCmdBoss, false, 3, [](TextOptions& o, PMReal v) { o.optionD = static_cast<int32>(v); }},
    {kSetTextOptionECmdBoss, false, 4, [](TextOptions& o, PMReal v) { o.optionE = static_cast<int32>(v); }},
};

const OptionCommand* FindOptionCommand(ClassID cls) {
    for (const OptionCommand& option : kOptionCommands) {
        if (option.cls == cls)
            return &option;
    }
    return nullptr;
}

class SetTextOptionCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const OptionCommand* option = FindOptionCommand(GetBoss()->GetClass());
        const PMReal value = Value();
        std::vector<UID> frames;
        // The null test comes first because the last comparison reads option->maximum. For optionC
        // a value of 5 passes, while 6 sets kFailure and leaves every frame as it was.
        if (!option || !TextFramesOf(GetItemList(), &frames) || !std::isfinite(value) || value < 0 ||
            value > option->maximum) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        IDataBase* db = GetItemList().GetDataBase();
        for (UID textFrame : frames) {
            InterfacePtr<ITextOptionsData> data(db, textFrame, UseDefaultIID());
            // Set replaces the whole record, so the present values are copied first and only one
            // of them is changed. No layout follows, because LayOutColumns uses none of these
            // options.
            TextOptions options = data->Get();
            option->set(options, value);
            data->Set(options);
        }
    }
    std::string Describe() const override { return "value=" + std::to_string(Value()); }

private:
    PMReal Value() const {
        const OptionCommand* option = FindOptionCommand(GetBoss()->GetClass());
        if (option && option->real)
            return InterfacePtr<IRealNumberData>(this, UseDefaultIID())->Get();
        return InterfacePtr<IIntData>(this, UseDefaultIID())->Get();
    }
};

PMReal Clamped(PMReal value) { return value < 0 ? 0 : value; }

}  // namespace

// Works in two passes: children are added or deleted until their number is the stored count, then
// each child gets its bounds. A frame without children is left alone, since the story that new
// columns join is reached through an existing column.
void LayOutColumns(IDataBase* db, UID textFrame) {
    InterfacePtr<IMultiColumnTextFrame> columns(db, textFrame, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, textFrame, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(db, textFrame, UseDefaultIID());
    if (!columns || !hierarchy || !geometry || hierarchy->GetChildCount() == 0)
        return;
    // Has to be at least 1, because the width below is divided by it. SetColumnsCmd checks this
    // before it stores the count.
    const int32 wanted = columns->GetColumnCount();
    // New columns join the story's frame list after the frame's last column.
    while (hierarchy->GetChildCount() < wanted) {
        // Taken before NewLayoutNode adds the new child; afterwards the same expression would name
        // the new column, which is not in the frame list yet.
        const UID last = hierarchy->GetChildUID(hierarchy->GetChildCount() - 1);
        InterfacePtr<ITextFrameColumn> lastColumn(db, last, UseDefaultIID());
        const UID column = NewLayoutNode(db, textFrame, kFrameColumnBoss, {});
        // InsertFrame also gives the column its story. In a story with columns A, B and C, where B
        // is this frame's last, the new column goes in at index 2, so the text runs from B through
        // it to C. Without a frame list the column stays a mere child.
        if (InterfacePtr<IFrameList> frames(lastColumn->GetTextModelRef(), UseDefaultIID()); frames)
            frames->InsertFrame(column, frames->GetFrameIndex(last) + 1);
    }
    while (hierarchy->GetChildCount() > wanted)
        DeleteLayoutNode(db, hierarchy->GetChildUID(hierarchy->GetChildCount() - 1));

    const PMRect inner = geometry->GetInnerBounds();
    InterfacePtr<ITextInset> inset(db, textFrame, UseDefaultIID());
    const PMRect insets = inset ? inset->GetInset() : PMRect{};
    // The right and bottom edges never come before the left and top ones. Inner bounds from 0 to
    // 100 with insets of 60 on both sides give a left edge of 60 and a right edge of max(60, 40) =
    // 60, an area of no width instead of a negative one.
    const PMRect area{inner.left + insets.left, inner.top + insets.top,
                      std::max(inner.left + insets.left, inner.right - insets.right),
                      std::max(inner.top + insets.top, inner.bottom - insets.bottom)};
    const PMReal gutter = columns->GetGutter();
    // The columns share what is left after the gutters between them. A width of 300 with 3 columns
    // and a gutter of 12 gives (300 - 24) / 3 = 92. In a width of 20 the gutters alone take more
    // than there is, and -4 / 3 becomes 0.
    const PMReal width = Clamped((area.Width() - (wanted - 1) * gutter) / wanted);
    for (int32 i = 0; i < wanted; ++i) {
        const UID column = hierarchy->GetChildUID(i);
        // With the width of 92 and gutter of 12 from above, the columns start 0, 104 and 208 from
        // the left edge, and the last one ends at 300.
        const PMReal left = area.left + i * (width + gutter);
        InterfacePtr<IGeometry>(db, column, UseDefaultIID())
            ->SetInnerBounds({left, area.top, left + width, area.bottom});
        // Damaged even when the bounds came out as before, since the number of columns may have
        // changed around it.
        DamageColumn(UIDRef(db, column));
    }
}

// Lays the options whose bits are set in `defined` over the frame's present values and leaves the
// rest as they are. Nothing changes when one of the three interfaces is absent. No ranges are
// checked here, so the caller has to pass a column count of at least 1.
void ApplyTextFrameOptions(IDataBase* db, UID textFrame, const TextFrameOptions& options) {
    InterfacePtr<IMultiColumnTextFrame> columns(db, textFrame, UseDefaultIID());
    InterfacePtr<ITextInset> inset(db, textFrame, UseDefaultIID());
    InterfacePtr<ITextOptionsData> further(db, textFrame, UseDefaultIID());
    if (!columns || !inset || !further)
        return;
    const uint32 defined = options.defined;
    columns->SetColumns(
        defined & TextFrameOptions::kColumnCount ? options.columnCount : columns->GetColumnCount(),
        defined & TextFrameOptions::kGutter ? options.gutter : columns->GetGutter());
    // The four sides are merged one by one, so a style that defines only the left inset keeps the
    // frame's other three.
    PMRect insets = inset->GetInset();
    if (defined & TextFrameOptions::kLeftInset)
        insets.left = options.insets.left;
    if (defined & TextFrameOptions::kTopInset)
        insets.top = options.insets.top;
    if (defined & TextFrameOptions::kRightInset)
        insets.right = options.insets.right;
    if (defined & TextFrameOptions::kBottomInset)
        insets.bottom = options.insets.bottom;
    inset->SetInset(insets);
    TextOptions values = further->Get();
    if (defined & TextFrameOptions::kOptionA)
        values.optionA = options.optionA;
    if (defined & TextFrameOptions::kOptionB)
        values.optionB = options.optionB;
    if (defined & TextFrameOptions::kOptionC)
        values.optionC = options.optionC;
    if (defined & TextFrameOptions::kOptionD)
        values.optionD = options.optionD;
    if (defined & TextFrameOptions::kOptionE)
        values.optionE = options.optionE;
    further->Set(values);
    // Comes last and once, because it reads the count, gutter and insets just stored.
    LayOutColumns(db, textFrame);
}

TextOptions TextOptionsOf(IDataBase* db, UID textFrame) {
    InterfacePtr<ITextOptionsData> data(db, textFrame, UseDefaultIID());
    // A column without a hierarchy passes kInvalidUID here; it then gets the defaults, as does a
    // parent that has no such interface.
    return data ? data->Get() : TextOptions{};
}

void RegisterTextFrameOptionClasses() {
    // Only the insets and the further options have functions for streams and copies, since they
    // are the frame's own data. The command classes hold arguments for one run, and TextFrameText
    // holds nothing.
    static const ImplementationInfo kImplementations[] = {
        {kTextInsetImpl, &MakeImplementation<TextInset>, &ReadWriteImplementation<TextInset>,
         &CopyImplementation<TextInset>},
        {kTextOptionsDataImpl, &MakeImplementation<TextOptionsData>,
         &ReadWriteImplementation<TextOptionsData>, &CopyImplementation<TextOptionsData>},
        {kTextFrameTextImpl, &MakeImplementation<TextFrameText>},
        {kColumnsCmdDataImpl, &MakeImplementation<ColumnsCmdData>},
        {kSetColumnsCmdImpl, &MakeImplementation<SetColumnsCmd>},
        {kTextInsetCmdDataImpl, &MakeImplementation<TextInsetCmdData>},
        {kSetTextInsetCmdImpl, &MakeImplementation<SetTextInsetCmd>},
        {kSetTextOptionCmdImpl, &MakeImplementation<SetTextOptionCmd>},
    };
    const PMIID command{ICommand::kDefaultIID};
    const InterfaceBinding realData{PMIID{IRealNumberData::kDefaultIID}, kRealNumberDataImpl};
    const InterfaceBinding intData{PMIID{IIntData::kDefaultIID}, kIntDataImpl};
    static const ClassDescription kClasses[] = {
        {kSetColumnsCmdBoss,
         ClassID{},
         {{command, kSetColumnsCmdImpl}, {PMIID{IColumnsCmdData::kDefaultIID}, kColumnsCmdDataImpl}}},
        {kSetTextInsetCmdBoss,
         ClassID{},
         {{command, kSetTextInsetCmdImpl}, {PMIID{ITextInset::kDefaultIID}, kTextInsetCmdDataImpl}}},
        {kSetTextOptionACmdBoss, ClassID{}, {{command, kSetTextOptionCmdImpl}, realData}},
        {kSetTextOptionBCmdBoss, ClassID{}, {{command, kSetTextOptionCmdImpl}, realData}},
        {kSetTextOptionCCmdBoss, ClassID{}, {{command, kSetTextOptionCmdImpl}, intData}},
        {kSetTextOptionDCmdBoss, ClassID{}, {{command, kSetTextOptionCmdImpl}, intData}},
        {kSetTextOptionECmdBoss, ClassID{}, {{command, kSetTextOptionCmdImpl}, intData}},
    };
    // Gives the text frame an ITextFrameColumn of its own, so that a caller can ask a whole frame
    // the same questions as one column.
    static const AddIn kAddIns[] = {
        {kMultiColumnItemBoss,
         {{PMIID{ITextInset::kDefaultIID}, kTextInsetImpl},
          {PMIID{ITextOptionsData::kDefaultIID}, kTextOptionsDataImpl},
          {PMIID{ITextFrameColumn::kDefaultIID}, kTextFrameTextImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
