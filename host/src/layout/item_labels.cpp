// Labels of page items, the document's file record, and the command that deletes the items
// associated with items.

#include "host/item_labels.h"

#include <string>

#include "host/document_file_record.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// A layout node is its own label holder: the UID returned is that of the boss this interface sits
// on. There is no state, so the class is registered with neither a read/write nor a copy function.
class LabelOwner final : public CPMUnknown<ILabelOwner> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetLabelHolderUID() const override { return GetBoss()->GetUID(); }
};

class LabelText final : public CPMUnknown<ILabelText> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetLabel() const override { return fLabel; }
    void SetLabel(const PMString& label) override {
        // PreDirty runs before the field changes; the setters of the other saved data here keep
        // the same order.
        PreDirty();
        fLabel = label;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // A version of 0 ends the transfer here and leaves the label as it was.
        if (XferVersion(stream, 1) == 0)
            return;
        XferPMString(stream, fLabel);
    }
    // A copy takes the label's units alone, as reading its written data does.
    LabelText& operator=(const LabelText& other) {
        CPMUnknown::operator=(other);
        fLabel.SetXString(other.fLabel.View().data(), static_cast<int32>(other.fLabel.View().size()));
        return *this;
    }

private:
    PMString fLabel;
};

class DocumentFileRecord final : public CPMUnknown<IDocumentFileRecord> {
public:
    using CPMUnknown::CPMUnknown;
    IDFile GetFile() const override { return fFile; }
    void SetFile(const IDFile& file) override {
        PreDirty();
        fFile = file;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // One local string serves both directions: on writing it carries the current path out, on
        // reading it receives the stored units.
        std::u16string path(fFile.GetPath().GetText().View());
        XferUnits(stream, path);
        // Only reading rebuilds the file from the path; writing must leave the record as it is.
        if (stream->IsReading())
            fFile = IDFile(adobe::afl::APath(adobe::afl::AString(path)));
    }

private:
    IDFile fFile;
};

class DeleteAssociatedItemCmd final : public Command {
public:
    using Command::Command;

protected:
    // The listed items themselves stay; what goes is the item that the ITextOnPath of each one
    // names. An item without that interface, or with no associated item, is skipped without an
    // error.
    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // A list without a database ends the loop before its first pass.
        for (int32 i = 0; db && i < items.Length(); ++i) {
            InterfacePtr<ITextOnPath> onPath(items.GetRef(i), UseDefaultIID());
            const UID associated = onPath ? onPath->GetAssociatedItemUID() : kInvalidUID;
            // Validity is tested just before each deletion, so an associated UID that no longer
            // exists by then is passed over.
            if (associated != kInvalidUID && db->IsValidUID(associated))
                DeleteLayoutNode(db, associated);
        }
    }
};

}  // namespace

void RegisterItemLabelClasses() {
    // LabelText is saved and copied, DocumentFileRecord is saved but has no copy function, and the
    // other two hold nothing to store.
    static const ImplementationInfo kImplementations[] = {
        {kLabelOwnerImpl, &MakeImplementation<LabelOwner>},
        {kLabelTextImpl, &MakeImplementation<LabelText>, &ReadWriteImplementation<LabelText>,
         &CopyImplementation<LabelText>},
        {kDocumentFileRecordImpl, &MakeImplementation<DocumentFileRecord>,
         &ReadWriteImplementation<DocumentFileRecord>},
        {kDeleteAssociatedItemCmdImpl, &MakeImplementation<DeleteAssociatedItemCmd>},
    };
    static const ClassDescription kClasses[] = {
        {kDeleteAssociatedItemCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kDeleteAssociatedItemCmdImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kLayoutNodeBoss,
         {{PMIID{ILabelOwner::kDefaultIID}, kLabelOwnerImpl},
          {PMIID{ILabelText::kDefaultIID}, kLabelTextImpl}}},
        {kDocBoss, {{PMIID{IDocumentFileRecord::kDefaultIID}, kDocumentFileRecordImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
