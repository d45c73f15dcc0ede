// Object styles: an item's style, what a style controls and holds, creating and applying styles,
// and making style groups.

#include "host/object_styles.h"

#include <set>
#include <string>

#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/styles.h"
#include "host/text_frame_options.h"
#include "host/text_wrap.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Records which style an item has, what a style controls and holds, and carries out creating
// styles, applying them and making style groups. The utility methods pass their arguments through
// one helper, which creates a command, fills its data and runs it. Each command checks its whole
// input before it changes anything and sets the global error code when it refuses. What a style
// controls is looked up through the styles it is based on at the time of asking, whereas text wrap
// and text-frame options are read from the style itself.
class ObjectStyleRef final : public CPMUnknown<IObjectStyleRef> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetObjectStyleUID() const override { return fStyle; }
    // Records the link alone; ApplyObjectStyleCmd is what also brings the style's values to the
    // item.
    void SetObjectStyleUID(UID style) override {
        PreDirty();
        fStyle = style;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fStyle);
    }

private:
    // Stays kInvalidUID until a style is applied.
    UID fStyle = kInvalidUID;
};

// Has nothing of its own: its presence on an object is the mark that IsObjectStyle looks for.
class ObjectStyle final : public CPMUnknown<IObjectStyle> {
public:
    using CPMUnknown::CPMUnknown;
};

// The categories a style controls itself; those of the style it is based on count too.
class ObjectStyleCategories final : public CPMUnknown<IObjectStyleCategories> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes a category or a graphic attribute. An attribute is first turned into its category; an
    // empty result means the argument was no such attribute, and it is used as the category
    // itself.
    bool16 IsCategoryControlled(ClassID categoryOrAttribute) const override {
        const ClassID attributeCategory = GraphicAttributeCategory(categoryOrAttribute);
        const ClassID category = attributeCategory != ClassID{} ? attributeCategory : categoryOrAttribute;
        const IObjectStyleCategories* style = this;
        // Declared outside the loop because it holds the reference to the object that the plain
        // pointer "style" uses in the next pass.
        InterfacePtr<IObjectStyleCategories> basedOn;
        // A based-on chain that loops ends after as many steps as a document could hold.
        for (int depth = 0; style && depth < 1000; ++depth) {
            // The cast gives access to the other style's own set. It holds only while
            // ObjectStyleCategories is the sole implementation registered for this interface; a
            // second one would break it.
            if (static_cast<const ObjectStyleCategories*>(style)->fCategories.contains(category))
                return kTrue;
            // The node is asked of the current style, not of this one, so each pass climbs one
            // level. If C is based on B and B on A, a category set on A alone is found in the
            // third pass.
            InterfacePtr<IStyleTreeNode> node(style, UseDefaultIID());
            basedOn = InterfacePtr<IObjectStyleCategories>(
                GetBoss()->GetDataBase(), node ? node->GetBasedOnUID() : kInvalidUID, UseDefaultIID());
            // Becomes null when there is no further object style in the chain, which ends the loop
            // with kFalse.
            style = basedOn.get();
        }
        return kFalse;
    }
    // Changes this style's own set only, so switching a category off here does not hide one that a
    // based-on style controls. The ID is stored as given, without the mapping from attribute to
    // category done in IsCategoryControlled, so callers must pass a category.
    void SetCategoryControlled(ClassID category, bool16 controlled) override {
        PreDirty();
        if (controlled)
            fCategories.insert(category);
        else
            fCategories.erase(category);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // The set goes through a list because XferUIDs works on a vector of UIDs. The values are
        // class IDs in UID form, not references to objects in the database.
        std::vector<UID> categories;
        for (ClassID category : fCategories)
            categories.push_back(static_cast<UID>(category));
        XferUIDs(stream, categories);
        // On reading, the list now holds the stored categories, and clearing first keeps old
        // entries from surviving. On writing, the same entries are simply put back.
        fCategories.clear();
        for (UID category : categories)
            fCategories.insert(ClassID{category});
    }

private:
    std::set<ClassID> fCategories;
};

class TextFrameOptionsData final : public CPMUnknown<ITextFrameOptionsData> {
public:
    using CPMUnknown::CPMUnknown;
    const TextFrameOptions& GetOptions() const override { return fOptions; }
    void SetOptions(const TextFrameOptions& options) override {
        PreDirty();
        fOptions = options;
    }

    // The fields pass one by one in an order that forms the stored layout. A field added to the
    // options needs a line here to be kept, and a changed order would misread data already stored.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUInt32(stream, fOptions.defined);
        XferInt32(stream, fOptions.columnCount);
        XferReal(stream, fOptions.gutter);
        XferRect(stream, fOptions.insets);
        XferReal(stream, fOptions.optionA);
        XferReal(stream, fOptions.optionB);
        XferInt32(stream, fOptions.optionC);
        XferInt32(stream, fOptions.optionD);
        XferInt32(stream, fOptions.optionE);
    }

private:
    TextFrameOptions fOptions;
};

// Data of the commands that create and apply object styles.
class IObjectStyleCmdData : public IPMUnknown {
public:
    // The ID under which the data is found on a command's boss; it must differ from that of other
    // interfaces there.
    enum { kDefaultIID = HostIID(650) };
    // One setter serves both commands, and each caller fills in neutral values for what its
    // command does not read: kInvalidUID, an empty name or 0.
    virtual void Set(UID style, const PMString& name, UID basedOn, UID group, int32 options) = 0;
    virtual UID GetStyle() const = 0;
    virtual const PMString& GetName() const = 0;
    virtual UID GetBasedOn() const = 0;
    virtual UID GetGroup() const = 0;
    virtual int32 GetOptions() const = 0;
};

// Holds the arguments of one command. Nothing here is stored, hence no PreDirty and no ReadWrite.
class ObjectStyleCmdData final : public CPMUnknown<IObjectStyleCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(UID style, const PMString& name, UID basedOn, UID group, int32 options) override {
        fStyle = style;
        fName = name;
        fBasedOn = basedOn;
        fGroup = group;
        fOptions = options;
    }
    UID GetStyle() const override { return fStyle; }
    const PMString& GetName() const override { return fName; }
    UID GetBasedOn() const override { return fBasedOn; }
    UID GetGroup() const override { return fGroup; }
    int32 GetOptions() const override { return fOptions; }

private:
    UID fStyle = kInvalidUID;
    PMString fName;
    UID fBasedOn = kInvalidUID;
    UID fGroup = kInvalidUID;
    int32 fOptions = 0;
};

// Goes by the interface, not the class ID, so a paragraph style or a group, lacking IObjectStyle,
// is refused.
bool IsObjectStyle(IDataBase* db, UID uid) {
    return uid != kInvalidUID && InterfacePtr<IObjectStyle>(db, uid, UseDefaultIID());
}

// A group or root group that has no child of the name, and a name that is not empty.
bool CanHoldNewNode(IDataBase* db, UID group, const PMString& name) {
    InterfacePtr<IStyleTreeNode> node(db, group, UseDefaultIID());
    if (!node || name.View().empty())
        return false;
    // A style cannot be a parent, only the two kinds of group can. Names need to be unique within
    // one group, so the same name may stand in two different groups.
    const int32 kind = node->GetKind();
    return (kind == IStyleTreeNode::kGroup || kind == IStyleTreeNode::kRootGroup) &&
           node->FindChildByName(name) == kInvalidUID;
}

// Sets the error code and nothing more; the calling Do must still return by itself.
void Fail() { ErrorUtils::PMSetGlobalErrorCode(kFailure); }

// A new object style in a group, based on a style whose categories, text wrap and text-frame
// options it starts with (its graphic attributes come through the based-on chain).
class CreateObjectStyleCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IObjectStyleCmdData> data(this, UseDefaultIID());
        // The item list arrives without items and serves to carry the database.
        IDataBase* db = GetItemList().GetDataBase();
        const UID basedOn = data->GetBasedOn();
        // The database is tested first because the other checks use it. A based-on UID of
        // kInvalidUID is allowed and makes a style based on none, but any other value must be an
        // object style.
        if (!db || !CanHoldNewNode(db, data->GetGroup(), data->GetName()) ||
            (basedOn != kInvalidUID && !IsObjectStyle(db, basedOn))) {
            Fail();
            return;
        }
        const UID style = NewStyle(db, StyleKind::kObject, data->GetName().View(), data->GetGroup(), basedOn);
        // Applying a style reads its wrap and options from the style itself, not from the chain,
        // so they have to be copied here. Controlled categories need no copy, as
        // IsCategoryControlled finds them through the based-on style.
        if (basedOn != kInvalidUID) {
            CopyTextWrap(UIDRef(db, basedOn), UIDRef(db, style));
            InterfacePtr<ITextFrameOptionsData>(db, style, UseDefaultIID())
                ->SetOptions(InterfacePtr<ITextFrameOptionsData>(db, basedOn, UseDefaultIID())->GetOptions());
        }
        // Replaces the empty list, so the new style's UID can be read from the command afterwards.
        ItemList() = UIDList(db, style);
    }
    std::string Describe() const override {
        return "name=" + InterfacePtr<IObjectStyleCmdData>(this, UseDefaultIID())->GetName().GetUTF8String();
    }
};

// Gives each item the style: its graphic attributes where the item holds none of its own, its
// text wrap when it controls wrap, and, with the option, its text-frame options.
class ApplyObjectStyleCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IObjectStyleCmdData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        const UID style = data->GetStyle();
        bool valid = db && IsObjectStyle(db, style);
        // Every item is checked before the first is changed: if the third of five cannot hold a
        // style, the first two stay as they were. An empty list passes and changes nothing.
        for (int32 i = 0; valid && i < items.Length(); ++i)
            valid = static_cast<bool>(InterfacePtr<IObjectStyleRef>(items.GetRef(i), UseDefaultIID()));
        if (!valid) {
            Fail();
            return;
        }
        const UIDRef styleRef(db, style);
        InterfacePtr<IObjectStyleCategories> categories(styleRef, UseDefaultIID());
        const TextFrameOptions& options =
            InterfacePtr<ITextFrameOptionsData>(styleRef, UseDefaultIID())->GetOptions();
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            InterfacePtr<IObjectStyleRef>(item, UseDefaultIID())->SetObjectStyleUID(style);
            TakeStyleGraphicAttributes(styleRef, item);
            // Control may come from a based-on style, but the wrap copied is the one held by the
            // applied style.
            if (categories->IsCategoryControlled(kTextWrapCategory))
                CopyTextWrap(styleRef, item);
            // An item that is no graphic frame, or a frame without a text frame, is not an error;
            // it just takes no text-frame options.
            InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
            const UID textFrame = frame ? frame->GetTextFrameUID() : kInvalidUID;
            // Three things must hold: the caller asked for it, there is a text frame, and the
            // style or one it is based on controls the category. The option is tested as a bit, so
            // other bits beside it do no harm.
            if ((data->GetOptions() & kApplyTextFrameOptions) && textFrame != kInvalidUID &&
                categories->IsCategoryControlled(kTextFrameOptionsCategory))
                ApplyTextFrameOptions(db, textFrame, options);
        }
    }
    std::string Describe() const override {
        InterfacePtr<IObjectStyleCmdData> data(this, UseDefaultIID());
        return "style=" + std::to_string(data->GetStyle()) + " options=" + std::to_string(data->GetOptions());
    }
};

// Runs either style command from start to finish. The class must be one whose boss carries
// IObjectStyleCmdData, since the data is set through that interface without a check.
ErrorCode Process(ClassID cls, const UIDList& items, UID style, const PMString& name, UID basedOn, UID group,
                  int32 options) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd)
        return kFailure;
    // Must be set even when it has no items, as the commands take their database from it.
    cmd->SetItemList(items);
    InterfacePtr<IObjectStyleCmdData>(cmd.get(), UseDefaultIID())->Set(style, name, basedOn, group, options);
    return CmdUtils::ProcessCommand(cmd.get());
}

class ObjectStyleUtils final : public CPMUnknown<IObjectStyleUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns the result code only; the UID of the new style stays in the command's item list and
    // is not handed back.
    ErrorCode CreateObjectStyle(IDataBase* db, const PMString& name, UID basedOn, UID group) const override {
        return Process(kCreateObjectStyleCmdBoss, UIDList(db), kInvalidUID, name, basedOn, group, 0);
    }
    // The options are passed on unchanged. With 0, text-frame options are left alone even if the
    // style controls them.
    ErrorCode ApplyObjectStyle(const UIDList& items, UID style, int32 options) const override {
        return Process(kApplyObjectStyleCmdBoss, items, style, PMString(), kInvalidUID, kInvalidUID, options);
    }
};

class ObjectStyleOptionsUtils final : public CPMUnknown<IObjectStyleOptionsUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Gives the bit that ApplyObjectStyleCmd tests, so callers can ask for text-frame options
    // without naming the constant.
    int32 GetTextFrameApplyOptions() const override { return kApplyTextFrameOptions; }
    // No bits set: graphic attributes and a controlled text wrap are still applied, but text-frame
    // options are not.
    int32 GetApplyOptions() const override { return 0; }
};

class StyleGroupNameData final : public CPMUnknown<IStyleGroupNameData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetName(const PMString& name) override { fName = name; }
    const PMString& GetName() const override { return fName; }

private:
    PMString fName;
};

// Keeps the parent with its database, which is how NewStyleGroupCmd learns where to work.
class StyleGroupParentData final : public CPMUnknown<IStyleGroupParentData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetParent(const UIDRef& group) override { fParent = group; }
    const UIDRef& GetParent() const override { return fParent; }

private:
    UIDRef fParent;
};

// A new style group, the last child of its parent group; the item list is the new group.
class NewStyleGroupCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const PMString& name = InterfacePtr<IStyleGroupNameData>(this, UseDefaultIID())->GetName();
        const UIDRef parent = InterfacePtr<IStyleGroupParentData>(this, UseDefaultIID())->GetParent();
        // Comes from the parent, not from the item list as in the style commands, so a caller
        // needs to set only the name and the parent.
        IDataBase* db = parent.GetDataBase();
        // Refuses an empty name, a name already used in the parent, and a parent that is not a
        // group, by the same rule as for new styles.
        if (!db || !CanHoldNewNode(db, parent.GetUID(), name)) {
            Fail();
            return;
        }
        // With its parent given, the group's list kind plays no part.
        ItemList() = UIDList(db, NewStyleGroup(db, StyleKind::kObject, name.View(), parent.GetUID()));
    }
    std::string Describe() const override {
        return "name=" + InterfacePtr<IStyleGroupNameData>(this, UseDefaultIID())->GetName().GetUTF8String();
    }
};

}  // namespace

void RegisterObjectStyleClasses() {
    // ObjectStyleRef has a copy function besides its read-write function; the style's own data has
    // only the latter, and commands and utilities have neither.
    static const ImplementationInfo kImplementations[] = {
        {kObjectStyleRefImpl, &MakeImplementation<ObjectStyleRef>, &ReadWriteImplementation<ObjectStyleRef>,
         &CopyImplementation<ObjectStyleRef>},
        {kObjectStyleImpl, &MakeImplementation<ObjectStyle>},
        {kObjectStyleCategoriesImpl, &MakeImplementation<ObjectStyleCategories>,
         &ReadWriteImplementation<ObjectStyleCategories>},
        {kTextFrameOptionsDataImpl, &MakeImplementation<TextFrameOptionsData>,
         &ReadWriteImplementation<TextFrameOptionsData>},
        {kObjectStyleCmdDataImpl, &MakeImplementation<ObjectStyleCmdData>},
        {kCreateObjectStyleCmdImpl, &MakeImplementation<CreateObjectStyleCmd>},
        {kApplyObjectStyleCmdImpl, &MakeImplementation<ApplyObjectStyleCmd>},
        {kObjectStyleUtilsImpl, &MakeImplementation<ObjectStyleUtils>},
        {kObjectStyleOptionsUtilsImpl, &MakeImplementation<ObjectStyleOptionsUtils>},
        {kStyleGroupNameDataImpl, &MakeImplementation<StyleGroupNameData>},
        {kStyleGroupParentDataImpl, &MakeImplementation<StyleGroupParentData>},
        {kNewStyleGroupCmdImpl, &MakeImplementation<NewStyleGroupCmd>},
    };
    const PMIID command{ICommand::kDefaultIID};
    // Bound to both style commands below, which is what lets Process fill either one in the same
    // way.
    const InterfaceBinding styleData{PMIID{IObjectStyleCmdData::kDefaultIID}, kObjectStyleCmdDataImpl};
    static const ClassDescription kClasses[] = {
        {kObjectStyleBoss,
         kStyleBoss,
         {{PMIID{IObjectStyle::kDefaultIID}, kObjectStyleImpl},
          {PMIID{IObjectStyleCategories::kDefaultIID}, kObjectStyleCategoriesImpl},
          {PMIID{ITextFrameOptionsData::kDefaultIID}, kTextFrameOptionsDataImpl},
          {PMIID{IGraphicAttributes::kDefaultIID}, kGraphicAttributesImpl}}},
        {kCreateObjectStyleCmdBoss, ClassID{}, {{command, kCreateObjectStyleCmdImpl}, styleData}},
        {kApplyObjectStyleCmdBoss, ClassID{}, {{command, kApplyObjectStyleCmdImpl}, styleData}},
        {kNewStyleGroupCmdBoss,
         ClassID{},
         {{command, kNewStyleGroupCmdImpl},
          {PMIID{IStyleGroupNameData::kDefaultIID}, kStyleGroupNameDataImpl},
          {PMIID{IStyleGroupParentData::kDefaultIID}, kStyleGroupParentDataImpl}}},
    };
    // Makes spline items able to have a style, as ApplyObjectStyleCmd refuses an item without
    // IObjectStyleRef. The two utility interfaces are attached to the utilities boss.
    static const AddIn kAddIns[] = {
        {kSplineItemBoss, {{PMIID{IObjectStyleRef::kDefaultIID}, kObjectStyleRefImpl}}},
        {kUtilsBoss,
         {{PMIID{IObjectStyleUtils::kDefaultIID}, kObjectStyleUtilsImpl},
          {PMIID{IObjectStyleOptionsUtils::kDefaultIID}, kObjectStyleOptionsUtilsImpl}}},
    };
    // Implementations go in before the classes and add-ins that name them by ID.
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
