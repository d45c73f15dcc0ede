// Content objects of frames: the objects of each kind, the commands that make them, the content
// item that names one, and putting one into a frame.

#include "host/content_objects.h"

#include <array>

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Content objects are separate database objects that hold options and a fixed set of texts, and
// layout nodes point to them by UID. A creation command carries the same data interfaces as the
// object it makes, copies them across and leaves the new UID in its item list. PlaceContentObject
// then takes that UID and either redirects an existing reference or adds a content item to an
// empty graphic frame. The five kinds share their code through templates, differing in interface,
// text count and class ID.
class ContentObjectRef final : public CPMUnknown<IContentObjectRef> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetContentObjectUID() const override { return fObject; }
    void SetContentObjectUID(UID object) override {
        PreDirty();
        fObject = object;
    }
    // Only the UID is stored here; the object it names is written under its own UID.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferUID(stream, fObject);
    }

private:
    UID fObject = kInvalidUID;
};

class ContentObjectData final : public CPMUnknown<IContentObjectData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetOptions() const override { return fOptions; }
    void SetOptions(int32 options) override {
        PreDirty();
        fOptions = options;
    }
    // A null source leaves the options as they are. Going through SetOptions marks the object
    // dirty.
    void CopyFrom(const IContentObjectData* other) override {
        if (other)
            SetOptions(other->GetOptions());
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferInt32(stream, fOptions);
    }

private:
    int32 fOptions = 0;
};

template <class I>
class ContentTexts final : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    PMString GetText(int32 n) const override {
        return n >= 0 && n < I::kTextCount ? fTexts[Index(n)] : PMString();
    }
    void SetText(int32 n, const PMString& text) override {
        if (n < 0 || n >= I::kTextCount)
            return;
        // The base class depends on I, so the call needs this-> for the compiler to find it.
        this->PreDirty();
        fTexts[Index(n)] = text;
    }
    // Copies text by text; a null source ends the loop before its first step.
    void CopyFrom(const I* other) override {
        for (int32 n = 0; other && n < I::kTextCount; ++n)
            SetText(n, other->GetText(n));
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // No count is written, only the texts in index order. Changing a kind's kTextCount
        // therefore changes its stored format and needs a new version.
        for (PMString& text : fTexts)
            XferPMString(stream, text);
    }

private:
    static std::size_t Index(int32 n) { return static_cast<std::size_t>(n); }
    std::array<PMString, I::kTextCount> fTexts;
};

// Makes a content object of the kind's class from the command's data.
template <class I>
class NewContentObjectCmd final : public Command {
public:
    NewContentObjectCmd(Boss* boss, ClassID objectClass) : Command(boss), fObjectClass(objectClass) {}

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // A new object does not belong to an item, so the command expects exactly one entry, the
        // database's root UID, which serves to say which database to use.
        if (!db || items.Length() != 1 || items.At(0) != db->GetRootUID()) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const UID object = db->NewUID(fObjectClass);
        // The kind's texts and the common options sit in separate interfaces, so each is copied on
        // its own from the command to the new object.
        InterfacePtr<I>(db, object, UseDefaultIID())->CopyFrom(InterfacePtr<I>(this, UseDefaultIID()).get());
        InterfacePtr<IContentObjectData>(db, object, UseDefaultIID())
            ->CopyFrom(InterfacePtr<IContentObjectData>(this, UseDefaultIID()).get());
        // The root UID in the list is replaced by the new object; this is how the caller learns
        // its UID.
        ItemList() = UIDList(db, object);
    }
    std::string Describe() const override {
        InterfacePtr<I> data(this, UseDefaultIID());
        std::string texts;
        // The bar goes before each text but the first, and empty texts still count: "a", "b" and
        // an empty third text give "a|b|".
        for (int32 n = 0; n < I::kTextCount; ++n)
            texts += (n ? "|" : "") + data->GetText(n).GetUTF8String();
        return "texts=" + texts;
    }

private:
    ClassID fObjectClass;
};

// Registration needs a function that takes only the boss, so the object class is fixed as a
// template argument and handed to the constructor here.
template <class I, ClassID kObjectClass>
IPMUnknown* MakeNewContentObjectCmd(Boss* boss) {
    return new NewContentObjectCmd<I>(boss, kObjectClass);
}

// An object counts as a content object if it has IContentObjectData, whichever kind it is.
bool IsContentObject(IDataBase* db, UID object) {
    return static_cast<bool>(InterfacePtr<IContentObjectData>(db, object, UseDefaultIID()));
}

}  // namespace

// Puts the object into the holder in one of two ways, and on success reports through placed the
// item that now names it. On failure the global error code is set, and placed is left untouched.
ErrorCode PlaceContentObject(IDataBase* db, UID holder, UID object, UIDList* placed) {
    if (!db || !db->IsValidUID(holder) || !IsContentObject(db, object)) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    InterfacePtr<IContentObjectRef> ref(db, holder, UseDefaultIID());
    InterfacePtr<IGraphicFrameData> frame(db, holder, UseDefaultIID());
    UID item = kInvalidUID;
    // Layout nodes in general have a reference, so its presence proves nothing; only one that
    // already names an object marks the holder as a content item. An empty frame holds kInvalidUID
    // and goes on to the next branch.
    if (ref && ref->GetContentObjectUID() != kInvalidUID) {
        // The old object stays: a copy of the item may name it too.
        ref->SetContentObjectUID(object);
        // The holder itself is reported here, as no new node is made.
        item = holder;
    } else if (frame && frame->IsGraphicFrame() && !frame->HasContent()) {
        InterfacePtr<IGeometry> geometry(db, holder, UseDefaultIID());
        // The new item fills the frame, taking the frame's inner bounds as its own, or an empty
        // box if the frame has no geometry.
        item = NewLayoutNode(db, holder, kContentObjectItemBoss,
                             geometry ? geometry->GetInnerBounds() : PMRect());
        InterfacePtr<IContentObjectRef>(db, item, UseDefaultIID())->SetContentObjectUID(object);
        // The frame counts as a graphic frame: its one child is graphic.
        InterfacePtr<IItemFlags>(db, item, UseDefaultIID())->Set(IItemFlags::kSingleGraphicChild, kTrue);
    } else {
        // Reached when the holder names no object and is not a graphic frame, or is one that
        // already has content.
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    if (placed)
        *placed = UIDList(db, item);
    return kSuccess;
}

void RegisterContentObjectClasses() {
    // The reference has a copy function, so a copied layout node names the same content object as
    // its source.
    static const ImplementationInfo kImplementations[] = {
        {kContentObjectRefImpl, &MakeImplementation<ContentObjectRef>,
         &ReadWriteImplementation<ContentObjectRef>, &CopyImplementation<ContentObjectRef>},
        {kContentObjectDataImpl, &MakeImplementation<ContentObjectData>,
         &ReadWriteImplementation<ContentObjectData>},
        {kContentKind0Impl, &MakeImplementation<ContentTexts<IContentKind0>>,
         &ReadWriteImplementation<ContentTexts<IContentKind0>>},
        {kContentKind1Impl, &MakeImplementation<ContentTexts<IContentKind1>>,
         &ReadWriteImplementation<ContentTexts<IContentKind1>>},
        {kContentKind2Impl, &MakeImplementation<ContentTexts<IContentKind2>>,
         &ReadWriteImplementation<ContentTexts<IContentKind2>>},
        {kContentKind3Impl, &MakeImplementation<ContentTexts<IContentKind3>>,
         &ReadWriteImplementation<ContentTexts<IContentKind3>>},
        {kContentKind4Impl, &MakeImplementation<ContentTexts<IContentKind4>>,
         &ReadWriteImplementation<ContentTexts<IContentKind4>>},
        {kNewContentKind0CmdImpl, &MakeNewContentObjectCmd<IContentKind0, kContentObjectKind0Boss>},
        {kNewContentKind1CmdImpl, &MakeNewContentObjectCmd<IContentKind1, kContentObjectKind1Boss>},
        {kNewContentKind2CmdImpl, &MakeNewContentObjectCmd<IContentKind2, kContentObjectKind2Boss>},
        {kNewContentKind3CmdImpl, &MakeNewContentObjectCmd<IContentKind3, kContentObjectKind3Boss>},
        {kNewContentKind4CmdImpl, &MakeNewContentObjectCmd<IContentKind4, kContentObjectKind4Boss>},
    };
    const PMIID common{IContentObjectData::kDefaultIID};
    const PMIID command{ICommand::kDefaultIID};
    // A kind's interface number must be the same on its object class and its command class,
    // because the command looks up both through the same I. The numbers do not follow the order of
    // the kinds, so they cannot be worked out from a kind's index.
    static const ClassDescription kClasses[] = {
        {kContentObjectKind0Boss,
         ClassID{},
         {{common, kContentObjectDataImpl}, {PMIID{26134}, kContentKind0Impl}}},
        {kContentObjectKind1Boss,
         ClassID{},
         {{common, kContentObjectDataImpl}, {PMIID{26135}, kContentKind1Impl}}},
        {kContentObjectKind2Boss,
         ClassID{},
         {{common, kContentObjectDataImpl}, {PMIID{26139}, kContentKind2Impl}}},
        {kContentObjectKind3Boss,
         ClassID{},
         {{common, kContentObjectDataImpl}, {PMIID{26138}, kContentKind3Impl}}},
        {kContentObjectKind4Boss,
         ClassID{},
         {{common, kContentObjectDataImpl}, {PMIID{26136}, kContentKind4Impl}}},
        {kContentObjectItemBoss, kLayoutNodeBoss, {}},
        {kNewContentKind0CmdBoss,
         ClassID{},
         {{command, kNewContentKind0CmdImpl},
          {common, kContentObjectDataImpl},
          {PMIID{26134}, kContentKind0Impl}}},
        {kNewContentKind1CmdBoss,
         ClassID{},
         {{command, kNewContentKind1CmdImpl},
          {common, kContentObjectDataImpl},
          {PMIID{26135}, kContentKind1Impl}}},
        {kNewContentKind2CmdBoss,
         ClassID{},
         {{command, kNewContentKind2CmdImpl},
          {common, kContentObjectDataImpl},
          {PMIID{26139}, kContentKind2Impl}}},
        {kNewContentKind3CmdBoss,
         ClassID{},
         {{command, kNewContentKind3CmdImpl},
          {common, kContentObjectDataImpl},
          {PMIID{26138}, kContentKind3Impl}}},
        {kNewContentKind4CmdBoss,
         ClassID{},
         {{command, kNewContentKind4CmdImpl},
          {common, kContentObjectDataImpl},
          {PMIID{26136}, kContentKind4Impl}}},
    };
    // Added to the layout node class, from which kContentObjectItemBoss derives, so
    // PlaceContentObject can set the reference on an item it has just made.
    static const AddIn kAddIns[] = {
        {kLayoutNodeBoss, {{PMIID{IContentObjectRef::kDefaultIID}, kContentObjectRefImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
