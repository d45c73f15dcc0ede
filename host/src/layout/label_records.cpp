// Label records of layout nodes and table cells, the set-label command, and the attributes of
// table cells with the command that applies them.

#include "host/label_records.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// A label record: on layout nodes (saved), as the set-label command's data and as the value of
// the cell label attribute. Most items never get a label: the record is held only while it is
// not all zero.
class LabelValue final : public CPMUnknown<ITextAttrLabel> {
public:
    using CPMUnknown::CPMUnknown;
    // Callers get a copy and can't tell an item that never had a label from one whose label was
    // cleared: both give a new, empty record.
    LabelRecord Get() const override { return fRecord ? *fRecord : LabelRecord{}; }
    // Setting a record of zeros is how a label is removed, since Hold then drops the stored one.
    void Set(const LabelRecord& record) override {
        PreDirty();
        Hold(record);
    }
    // There is no range of labels: the answer is kFalse and neither output is written.
    bool16 GetRange(LabelRecord*, LabelRecord*) const override { return kFalse; }
    std::string GetBytes() const override {
        const LabelRecord record = Get();
        // The length is passed along with the pointer because the record may contain zero bytes,
        // which would otherwise end the string early.
        return {reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()};
    }
    void SetBytes(const std::string& bytes) override {
        LabelRecord record;
        // The shorter of the two sizes is copied: longer input is cut off at the record's size,
        // and shorter input leaves the remaining bytes as a new record has them.
        std::memcpy(record.bytes.data(), bytes.data(), std::min(bytes.size(), record.bytes.size()));
        Set(record);
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // Get supplies an empty record when none is held, so an item without a label still writes
        // a record of full size.
        LabelRecord record = Get();
        std::vector<uint8> bytes(record.bytes.begin(), record.bytes.end());
        XferBytes(stream, bytes);
        if (stream->IsWriting())
            return;
        // A record of another size fails the whole stream rather than being cut or padded, and the
        // label held before the read stays in place.
        if (bytes.size() != record.bytes.size()) {
            FailTransfer(stream);
            return;
        }
        std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
        // Hold is called instead of Set because Set would also call PreDirty, and loading is not a
        // change to the item.
        Hold(record);
    }
    // A copy holds a record only when the original holds one (a record that is all zeros is
    // never held), as reading its written data does.
    LabelValue& operator=(const LabelValue& other) {
        CPMUnknown::operator=(other);
        if (other.fRecord)
            Hold(*other.fRecord);
        else
            fRecord.reset();
        return *this;
    }

private:
    // The one place that assigns a record to fRecord, and so the keeper of the rule that a held
    // record has at least one byte other than zero. An existing allocation is reused when one
    // label replaces another.
    void Hold(const LabelRecord& record) {
        const bool empty =
            std::all_of(record.bytes.begin(), record.bytes.end(), [](uint8 b) { return b == 0; });
        if (empty)
            fRecord.reset();
        else if (fRecord)
            *fRecord = record;
        else
            fRecord = std::make_unique<LabelRecord>(record);
    }

    // Null means an empty label. A unique_ptr can't be copied, which is why the class needs its
    // own assignment operator.
    std::unique_ptr<LabelRecord> fRecord;
};

// The cell label attribute's identity: its class and its record's bytes.
class CellLabelIdentity final : public CPMUnknown<IAttributeIdentity> {
public:
    using CPMUnknown::CPMUnknown;
    // The class comes from the boss the interface sits on, so nothing about the attribute's class
    // is fixed in this code.
    ClassID GetAttributeClass() const override { return GetBoss()->GetClass(); }
    std::string GetValueBytes() const override {
        // The value lives in the ITextAttrLabel of the same boss. Both accessors use that
        // interface without a check, so a boss class that takes this implementation must have a
        // label record too, as kCellAttrLabelBoss does.
        return InterfacePtr<ITextAttrLabel>(this, UseDefaultIID())->GetBytes();
    }
    void SetValueBytes(const std::string& bytes) override {
        InterfacePtr<ITextAttrLabel>(this, UseDefaultIID())->SetBytes(bytes);
    }
};

class SetItemLabelCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        // The record is read from the command's own label interface; the items below are asked for
        // the same interface, but there it is their saved label.
        const LabelRecord record = InterfacePtr<ITextAttrLabel>(this, UseDefaultIID())->Get();
        const UIDList& items = GetItemList();
        // All items are checked before the first one is changed, so a list with one unsuitable
        // item fails with no label set. Merging the two loops would leave the earlier items
        // changed.
        for (int32 i = 0; i < items.Length(); ++i) {
            if (!InterfacePtr<ITextAttrLabel>(items.GetRef(i), UseDefaultIID())) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        for (int32 i = 0; i < items.Length(); ++i)
            InterfacePtr<ITextAttrLabel>(items.GetRef(i), UseDefaultIID())->Set(record);
    }
};

class CellAttributes final : public CPMUnknown<ICellAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 GetAttribute(GridID cell, ClassID cls, std::string* bytes) const override {
        // The output string is written only when the cell has a value of this class; on kFalse it
        // keeps what the caller had in it.
        const auto found = fValues.find({cell, static_cast<uint32>(cls)});
        if (found == fValues.end())
            return kFalse;
        *bytes = found->second;
        return kTrue;
    }
    void SetAttribute(GridID cell, ClassID cls, const std::string& bytes) override {
        PreDirty();
        // A cell has at most one value per attribute class: setting the class again replaces the
        // bytes.
        fValues[{cell, static_cast<uint32>(cls)}] = bytes;
    }
    CellAttributeList GetAttributes(GridID cell) const override {
        CellAttributeList list;
        // Keys sort by cell first and by class second, so the values of a cell lie next to each
        // other. For cell 7 the walk starts at the first key not below (7, 0) and stops at the
        // first key of another cell; the list therefore comes out in rising class number.
        for (auto at = fValues.lower_bound({cell, 0}); at != fValues.end() && at->first.first == cell; ++at)
            list.emplace_back(static_cast<ClassID>(at->first.second), at->second);
        return list;
    }
    // A count, then per value its cell, class and bytes.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        int32 count = static_cast<int32>(fValues.size());
        XferCount(stream, count, 3 * sizeof(uint32));
        if (stream->IsWriting()) {
            // Values go out in key order, so the same contents are written in the same sequence
            // whatever order they were set in.
            for (const auto& [key, value] : fValues) {
                uint32 cell = key.first, cls = key.second;
                std::vector<uint8> bytes(value.begin(), value.end());
                XferUInt32(stream, cell);
                XferUInt32(stream, cls);
                XferBytes(stream, bytes);
            }
            return;
        }
        // Reading replaces the contents: values set before are dropped, not merged.
        fValues.clear();
        // The stream state is tested before each value, so a count larger than the data ends the
        // loop once the stream fails.
        for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
            uint32 cell = 0, cls = 0;
            std::vector<uint8> bytes;
            XferUInt32(stream, cell);
            XferUInt32(stream, cls);
            XferBytes(stream, bytes);
            fValues[{cell, cls}] = std::string(bytes.begin(), bytes.end());
        }
    }

private:
    // Keyed by grid ID and class number, not by row and column. GetAttributes relies on this order
    // of the pair.
    std::map<std::pair<GridID, uint32>, std::string> fValues;
};

// The area and the attributes of the apply-cell-attributes command.
class ICellAttributesCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(1401) };
    GridArea area;
    AttributeBossList attributes;
};

class CellAttributesCmdData final : public CPMUnknown<ICellAttributesCmdData> {
public:
    using CPMUnknown::CPMUnknown;
};

// The grid IDs of the cells an area touches; false for an area outside the table or empty.
bool CellsOfArea(const ITableModel* table, const GridArea& area, std::vector<GridID>* cells) {
    // An area that is only partly inside the table changes when intersected with the total area,
    // and is refused as a whole rather than clipped.
    if (!table || area.IsEmpty() || area.Intersect(table->GetTotalArea()) != area)
        return false;
    std::set<GridID> seen;
    for (int32 r = area.topRow; r < area.bottomRow; ++r) {
        for (int32 c = area.leftCol; c < area.rightCol; ++c) {
            // Going through the anchor gives all positions of a merged cell one ID. An area of two
            // rows and two columns that is covered by a single merged cell yields one entry, not
            // four.
            const GridID id = table->GetGridID(table->GetCellAnchor({r, c}));
            // The set drops repeats while the vector keeps the order in which cells are first met,
            // row by row. IDs are appended, so callers pass in an empty vector.
            if (id != kInvalidGridID && seen.insert(id).second)
                cells->push_back(id);
        }
    }
    return !cells->empty();
}

class ApplyCellAttributesCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ICellAttributesCmdData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        // Exactly one table is expected. Any other number of items gives an invalid reference,
        // which ends in the failure below.
        InterfacePtr<ITableModel> table(items.Length() == 1 ? items.GetRef(0) : kInvalidUIDRef,
                                        UseDefaultIID());
        InterfacePtr<ICellAttributes> store(table.get(), UseDefaultIID());
        std::vector<GridID> cells;
        if (!store || !CellsOfArea(table.get(), data->area, &cells)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 n = 0; n < data->attributes.CountBossesWithData(); ++n) {
            // The attributes are visited by number and the object is held for one pass only; what
            // the table keeps is the class and a string of bytes, not the attribute object.
            InterfacePtr<IAttributeIdentity> attribute(static_cast<IAttributeIdentity*>(
                data->attributes.QueryBossN(n, PMIID{IAttributeIdentity::kDefaultIID})));
            // Attributes of other classes already on the cell are left alone.
            for (GridID cell : cells)
                store->SetAttribute(cell, attribute->GetAttributeClass(), attribute->GetValueBytes());
        }
    }
};

}  // namespace

ErrorCode ApplyCellAttributes(const UIDRef& table, const GridArea& area,
                              const AttributeBossList& attributes) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyCellAttributesCmdBoss));
    if (!cmd)
        return kFailure;
    // The command's Do accepts a list of one item, which this builds from the table.
    cmd->SetItemList(UIDList(table));
    InterfacePtr<ICellAttributesCmdData> data(cmd.get(), UseDefaultIID());
    // Area and attributes are put on the command before it is processed; Do checks the area
    // against the table, so a bad one comes back as this function's error code.
    data->area = area;
    data->attributes = attributes;
    return CmdUtils::ProcessCommand(cmd.get());
}

// Gives the attribute that all cells of the area share, as a new object, or null. The caller takes
// over the reference to the returned interface.
IPMUnknown* QueryCellAttribute(const UIDRef& table, const GridArea& area, ClassID cls, PMIID iid) {
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ICellAttributes> store(table, UseDefaultIID());
    std::vector<GridID> cells;
    if (!store || !CellsOfArea(model.get(), area, &cells))
        return nullptr;
    std::string value;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        std::string bytes;
        // A cell without the attribute, or with bytes that differ from the cell before it, ends
        // the search with null. The first cell has nothing to compare with, hence the test of n.
        // For cells holding "a", "a", "b" the third one fails.
        if (!store->GetAttribute(cells[n], cls, &bytes) || (n > 0 && bytes != value))
            return nullptr;
        value = std::move(bytes);
    }
    InterfacePtr<IAttributeIdentity> attribute(
        static_cast<IAttributeIdentity*>(CreateObject(cls, PMIID{IAttributeIdentity::kDefaultIID})));
    if (!attribute)
        return nullptr;
    // The stored bytes go into the new object through its identity interface, the reverse of
    // GetValueBytes in the apply command, so this code needs no knowledge of the kind of
    // attribute.
    attribute->SetValueBytes(value);
    return attribute->QueryInterface(iid);
}

void RegisterLabelRecordClasses() {
    // LabelValue appears under two implementation IDs: with read/write and copy functions as the
    // saved label of a layout node, and without them as the value inside a command or an
    // attribute.
    static const ImplementationInfo kImplementations[] = {
        {kItemLabelRecordImpl, &MakeImplementation<LabelValue>, &ReadWriteImplementation<LabelValue>,
         &CopyImplementation<LabelValue>},
        {kLabelRecordDataImpl, &MakeImplementation<LabelValue>},
        {kCellLabelIdentityImpl, &MakeImplementation<CellLabelIdentity>},
        {kSetItemLabelCmdImpl, &MakeImplementation<SetItemLabelCmd>},
        {kCellAttributesImpl, &MakeImplementation<CellAttributes>, &ReadWriteImplementation<CellAttributes>,
         &CopyImplementation<CellAttributes>},
        {kApplyCellAttributesCmdImpl, &MakeImplementation<ApplyCellAttributesCmd>},
        {kCellAttributesCmdDataImpl, &MakeImplementation<CellAttributesCmdData>},
    };
    const PMIID label{ITextAttrLabel::kDefaultIID};
    const PMIID command{ICommand::kDefaultIID};
    static const ClassDescription kClasses[] = {
        {kSetItemLabelCmdBoss, ClassID{}, {{command, kSetItemLabelCmdImpl}, {label, kLabelRecordDataImpl}}},
        {kCellAttrLabelBoss,
         ClassID{},
         {{PMIID{IAttributeIdentity::kDefaultIID}, kCellLabelIdentityImpl}, {label, kLabelRecordDataImpl}}},
        {kApplyCellAttributesCmdBoss,
         ClassID{},
         {{command, kApplyCellAttributesCmdImpl},
          {PMIID{ICellAttributesCmdData::kDefaultIID}, kCellAttributesCmdDataImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kLayoutNodeBoss, {{label, kItemLabelRecordImpl}}},
        {kTableModelBoss, {{PMIID{ICellAttributes::kDefaultIID}, kCellAttributesImpl}}},
    };
    // The implementations are registered first, then the classes and add-ins that refer to them by
    // ID.
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
