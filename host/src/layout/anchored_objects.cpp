// Anchored-object settings: the data holders, object styles and the anchored-object commands
// carry, the holder's place on the pasteboard, and the commands that make an item inline and
// change a holder's settings.

#include <string>

#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/object_styles.h"
#include "host/page_items.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Anchored settings live in one AnchoredSettings struct, wrapped by a data class that the commands
// also carry as their argument. A caller fills in the command's copy and a bit mask, and
// ApplySettings then moves just the masked fields to the target. MakeInlineCmd builds a holder
// node, ties it to a character of the story and moves the item under it; AnchoredSettingsCmd
// alters targets that already have settings. Both finish by damaging the anchor character so that
// the text is composed again. InlineGeometry works out a holder's place on request and stores
// nothing.
class AnchoredObjectData final : public CPMUnknown<IAnchoredObjectData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetPosition(int32 v) override { Change(&AnchoredSettings::position, v); }
    int32 GetPosition() const override { return fSettings.position; }
    void SetOption1(bool16 v) override { Change(&AnchoredSettings::option1, v); }
    bool16 GetOption1() const override { return fSettings.option1; }
    void SetXRelativeTo(int32 v) override { Change(&AnchoredSettings::xRelativeTo, v); }
    int32 GetXRelativeTo() const override { return fSettings.xRelativeTo; }
    void SetObjectPointH(int32 v) override { Change(&AnchoredSettings::objectPointH, v); }
    int32 GetObjectPointH() const override { return fSettings.objectPointH; }
    void SetAnchorPointH(int32 v) override { Change(&AnchoredSettings::anchorPointH, v); }
    int32 GetAnchorPointH() const override { return fSettings.anchorPointH; }
    void SetYRelativeTo(int32 v) override { Change(&AnchoredSettings::yRelativeTo, v); }
    int32 GetYRelativeTo() const override { return fSettings.yRelativeTo; }
    void SetObjectPointV(int32 v) override { Change(&AnchoredSettings::objectPointV, v); }
    int32 GetObjectPointV() const override { return fSettings.objectPointV; }
    void SetAnchorPointV(int32 v) override { Change(&AnchoredSettings::anchorPointV, v); }
    int32 GetAnchorPointV() const override { return fSettings.anchorPointV; }
    // The two offsets are halves of one point, which a pointer to an AnchoredSettings member
    // cannot reach, so these setters do by hand what Change does for the others.
    void SetXOffset(PMReal offset) override {
        PreDirty();
        fSettings.offset.x = offset;
    }
    void SetYOffset(PMReal offset) override {
        PreDirty();
        fSettings.offset.y = offset;
    }
    PMPoint GetOffset() const override { return fSettings.offset; }
    void SetAboveLineSpace(PMReal v) override { Change(&AnchoredSettings::aboveLineSpace, v); }
    PMReal GetAboveLineSpace() const override { return fSettings.aboveLineSpace; }
    void SetOption2(bool16 v) override { Change(&AnchoredSettings::option2, v); }
    bool16 GetOption2() const override { return fSettings.option2; }
    void SetOption3(bool16 v) override { Change(&AnchoredSettings::option3, v); }
    bool16 GetOption3() const override { return fSettings.option3; }
    const AnchoredSettings& GetSettings() const override { return fSettings; }

    // Copies the fields whose bits are set in the mask and leaves the rest alone. With only
    // kAnchoredXOffset set, offset.x is taken and offset.y keeps its value. A mask of 0 changes no
    // field, though the object is still marked dirty.
    void ApplySettings(const AnchoredSettings& from, int32 mask) override {
        PreDirty();
        AnchoredSettings& to = fSettings;
        auto take = [mask](int32 bit, auto& field, const auto& value) {
            if ((mask & bit) != 0)
                field = value;
        };
        take(kAnchoredPosition, to.position, from.position);
        take(kAnchoredXRelativeTo, to.xRelativeTo, from.xRelativeTo);
        take(kAnchoredObjectPointH, to.objectPointH, from.objectPointH);
        take(kAnchoredAnchorPointH, to.anchorPointH, from.anchorPointH);
        take(kAnchoredYRelativeTo, to.yRelativeTo, from.yRelativeTo);
        take(kAnchoredObjectPointV, to.objectPointV, from.objectPointV);
        take(kAnchoredAnchorPointV, to.anchorPointV, from.anchorPointV);
        take(kAnchoredXOffset, to.offset.x, from.offset.x);
        take(kAnchoredYOffset, to.offset.y, from.offset.y);
        take(kAnchoredOption1, to.option1, from.option1);
        take(kAnchoredAboveLineSpace, to.aboveLineSpace, from.aboveLineSpace);
        take(kAnchoredOption2, to.option2, from.option2);
        take(kAnchoredOption3, to.option3, from.option3);
    }

    // Version 1 held the position only.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferInt32(stream, fSettings.position);
        // Data of version 1 ends here, so the remaining fields keep the values they had before the
        // read.
        if (version < 2)
            return;
        // The order of these transfers is the stored format, and it differs from the order in
        // ApplySettings. Reordering them would make existing version 2 data load into the wrong
        // fields; a new field needs a higher version and a place after the last one.
        for (int32* field : {&fSettings.objectPointH, &fSettings.objectPointV, &fSettings.anchorPointH,
                             &fSettings.anchorPointV, &fSettings.xRelativeTo, &fSettings.yRelativeTo})
            XferInt32(stream, *field);
        XferReal(stream, fSettings.offset.x);
        XferReal(stream, fSettings.offset.y);
        XferReal(stream, fSettings.aboveLineSpace);
        XferBool16(stream, fSettings.option1);
        XferBool16(stream, fSettings.option2);
        XferBool16(stream, fSettings.option3);
    }

private:
    // Shared body of the plain setters: marks the object dirty before the write, then converts the
    // value to the field's own type, which may differ from the setter's parameter type.
    template <class T, class V>
    void Change(T AnchoredSettings::*field, V value) {
        PreDirty();
        fSettings.*field = static_cast<T>(value);
    }

    AnchoredSettings fSettings;
};

class InlineGeometry final : public CPMUnknown<IInlineGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes the holder's bounds in spread coordinates and shifts them by the spread's origin. A
    // box from 20 to 40 vertically on a spread whose origin is y = 500 becomes 520 to 540.
    PMRect GetPasteboardBounds() const override {
        const UIDRef self(GetBoss()->GetDataBase(), GetBoss()->GetUID());
        PMRect bounds = InnerBoundsInSpread(self);
        InterfacePtr<IHierarchy> hierarchy(self, UseDefaultIID());
        // Without a hierarchy the lookup is made with kInvalidUID; when no spread is found the
        // bounds are returned unshifted, in spread coordinates.
        InterfacePtr<ISpread> spread(self.GetDataBase(), hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID,
                                     UseDefaultIID());
        if (spread) {
            const PMPoint origin = spread->GetOrigin();
            bounds = {bounds.left + origin.x, bounds.top + origin.y, bounds.right + origin.x,
                      bounds.bottom + origin.y};
        }
        return bounds;
    }
};

// The mask travels in the command's IIntData. Without that data it is 0, which makes ApplySettings
// copy nothing.
int32 MaskOf(const ICommand* cmd) {
    InterfacePtr<IIntData> mask(cmd, UseDefaultIID());
    return mask ? mask->Get() : 0;
}

// The first entry of the item list is the story, the range's start is the anchor position, and the
// UID data names the item to be made inline. Further list entries and the range's end are not
// read.
class MakeInlineCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        const UID story = GetItemList().Length() > 0 ? GetItemList()[0] : kInvalidUID;
        InterfacePtr<IRangeData> range(this, UseDefaultIID());
        InterfacePtr<IUIDData> itemData(this, UseDefaultIID());
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
        // A command without range data gets -1, which the check below rejects.
        const int32 position = range ? range->Get().start : -1;
        const UIDRef item = itemData ? itemData->Get() : kInvalidUIDRef;
        InterfacePtr<IHierarchy> itemHierarchy(item, UseDefaultIID());
        InterfacePtr<IItemFlags> flags(item, UseDefaultIID());
        // All conditions are tested before the first change. The story must already hold an object
        // replacement character at the position, with no owned item there, so the caller inserts
        // that character first. The item must be in the story's database and not be inline yet.
        // Valid positions run from 0 to TotalLength() - 1: in a story of 10 characters, 9 can pass
        // and 10 fails.
        if (!model || !owned || item.GetDataBase() != db || !itemHierarchy || !flags ||
            flags->Has(IItemFlags::kInline) || position < 0 || position >= model->TotalLength() ||
            model->GetText(position, 1) != std::u16string(1, kTextChar_ObjectReplacementCharacter) ||
            owned->GetOwnedUID(position) != kInvalidUID) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        const PMRect bounds = geometry ? geometry->GetInnerBounds() : PMRect{};
        // The holder's box has the item's size but is centred on the origin: an item 100 wide and
        // 40 high gives -50, -20, 50, 20. An item without geometry gives an empty box.
        const PMRect inner{-bounds.Width() / 2, -bounds.Height() / 2, bounds.Width() / 2,
                           bounds.Height() / 2};
        InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
        // The holder is made under the story's first frame, or with kInvalidUID as its parent when
        // the story has no frames.
        const UID column = frames && frames->GetFrameCount() > 0 ? frames->GetNthFrameUID(0) : kInvalidUID;
        const UID holder = NewLayoutNode(db, column, kInlineBoss, inner);
        // The link is recorded at both ends: the holder knows its story and position, and the
        // story's strand knows the holder. Code that changes one end has to keep the other in
        // step.
        InterfacePtr<IInlineAnchor>(db, holder, UseDefaultIID())->Set(UIDRef(db, story), position);
        owned->SetOwnedUID(position, holder);
        InterfacePtr<IAnchoredObjectData> settings(this, UseDefaultIID());
        // Only masked settings are copied; a new holder keeps its own starting values for the
        // rest.
        if (settings)
            InterfacePtr<IAnchoredObjectData>(db, holder, UseDefaultIID())
                ->ApplySettings(settings->GetSettings(), MaskOf(this));

        // The item moves under the holder, centred on it.
        MoveLayoutNode(db, item.GetUID(), holder);
        // Set after the move, so this matrix replaces whatever the item had under its new parent.
        // Bounds of 10 to 110 by 20 to 60 have their centre at (60, 40); moving by (-60, -40)
        // gives -50 to 50 by -20 to 20, which is exactly the holder's box.
        InterfacePtr<ITransform>(item, UseDefaultIID())
            ->SetInnerToParentMatrix(PMMatrix::Translation(-bounds.GetCenter().x, -bounds.GetCenter().y));
        // This is the flag tested above, so a second attempt on the same item fails.
        flags->Set(IItemFlags::kInline, kTrue);
        if (InterfacePtr<IItemState> state(item, UseDefaultIID()); state)
            state->SetState(kFalse);
        // Damage comes last, when the holder, its settings and the item are all in place for the
        // next composition. One character is enough, as the anchor occupies one.
        model->DamageRange(position, 1);
    }
    std::string Describe() const override {
        InterfacePtr<IRangeData> range(this, UseDefaultIID());
        InterfacePtr<IUIDData> item(this, UseDefaultIID());
        return "position=" + std::to_string(range ? range->Get().start : -1) +
               " item=" + std::to_string(item ? item->Get().GetUID() : 0) +
               " mask=" + std::to_string(MaskOf(this));
    }
};

// Applies one set of masked settings to each item of the list, in two passes: the first only
// checks, so a target without settings fails the command before any other target has changed.
class AnchoredSettingsCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        InterfacePtr<IAnchoredObjectData> settings(this, UseDefaultIID());
        for (int32 i = 0; i < items.Length(); ++i) {
            // The command's own data is tested inside the loop, so an empty list succeeds without
            // doing anything.
            if (!settings || !InterfacePtr<IAnchoredObjectData>(items.GetRef(i), UseDefaultIID())) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IAnchoredObjectData>(items.GetRef(i), UseDefaultIID())
                ->ApplySettings(settings->GetSettings(), MaskOf(this));
            // The holder's line is laid out again.
            InterfacePtr<IInlineAnchor> anchor(items.GetRef(i), UseDefaultIID());
            // A target without an anchor leads to an invalid reference and so to no model; its
            // settings change but no text is damaged.
            InterfacePtr<ITextModel> model(anchor ? anchor->GetTextModelRef() : kInvalidUIDRef,
                                           UseDefaultIID());
            if (model)
                model->DamageRange(anchor->GetTextIndex(), 1);
        }
    }
    std::string Describe() const override { return "mask=" + std::to_string(MaskOf(this)); }
};

}  // namespace

void RegisterAnchoredObjectClasses() {
    // InlineGeometry is registered without stream or copy functions because it has no data of its
    // own.
    static const ImplementationInfo kImplementations[] = {
        {kAnchoredObjectDataImpl, &MakeImplementation<AnchoredObjectData>,
         &ReadWriteImplementation<AnchoredObjectData>, &CopyImplementation<AnchoredObjectData>},
        {kInlineGeometryImpl, &MakeImplementation<InlineGeometry>},
        {kMakeInlineCmdImpl, &MakeImplementation<MakeInlineCmd>},
        {kAnchoredSettingsCmdImpl, &MakeImplementation<AnchoredSettingsCmd>},
    };
    const PMIID settings{IAnchoredObjectData::kDefaultIID};
    // The command bosses carry the same settings implementation as object styles do, so the values
    // to apply arrive through the interface they are applied to.
    static const ClassDescription kClasses[] = {
        {kMakeInlineCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kMakeInlineCmdImpl},
          {PMIID{IRangeData::kDefaultIID}, kRangeDataImpl},
          {PMIID{IUIDData::kDefaultIID}, kUIDDataImpl},
          {PMIID{IIntData::kDefaultIID}, kIntDataImpl},
          {settings, kAnchoredObjectDataImpl}}},
        {kAnchoredSettingsCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kAnchoredSettingsCmdImpl},
          {PMIID{IIntData::kDefaultIID}, kIntDataImpl},
          {settings, kAnchoredObjectDataImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kInlineBoss, {{PMIID{IInlineGeometry::kDefaultIID}, kInlineGeometryImpl}}},
        {kObjectStyleBoss, {{settings, kAnchoredObjectDataImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
