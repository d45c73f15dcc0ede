// The new-table command, table anchors and the measures of a table's rows and columns.

#include "host/table_creation.h"

#include <string>

#include "host/command.h"
#include "host/command_data.h"
#include "host/database.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Applies to a row without a kRowMinHeightAttrBoss attribute. The value object of that class in
// table_rows.cpp reports 3 as well; change the two together.
constexpr double kDefaultMinimumRowHeight = 3;

// Holds the parameters between the caller's Set and the command's Do. No checking happens here; Do
// judges the values.
class NewTableCmdData final : public CPMUnknown<INewTableCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* db, UID story, int32 index, int32 rows, int32 columns, int32 headerRows,
             int32 footerRows, double rowHeight, double columnWidth, ClassID contentType) override {
        // Filled by position, so the order here must follow the members of Settings. Several
        // neighbours share a type, and the compiler would not notice a swap.
        fSettings = {UIDRef(db, story), index,     rows,        columns,    headerRows,
                     footerRows,        rowHeight, columnWidth, contentType};
    }
    const Settings& Get() const override { return fSettings; }

private:
    Settings fSettings;
};

class NewTableCmd final : public Command {
public:
    using Command::Command;

protected:
    // All parameters are checked before anything is created. Do returns nothing, so a failure is
    // reported through the global error code.
    void Do() override {
        // The pointer is gone after this statement, but the reference stays good: the settings
        // belong to the data interface of this same command object.
        const INewTableCmdData::Settings& s = InterfacePtr<INewTableCmdData>(this, UseDefaultIID())->Get();
        InterfacePtr<ITextModel> text(s.story, UseDefaultIID());
        // The index must lie within the primary story thread. Headers and footers may use up the
        // whole table: with 3 rows, 1 and 2 pass, while 2 and 2 are refused.
        if (!text || s.index < 0 || s.index >= text->GetPrimaryStoryThreadSpan() || s.rows < 1 ||
            s.columns < 1 || s.headerRows < 0 || s.footerRows < 0 || s.headerRows + s.footerRows > s.rows) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const UID table = NewTable(s.story.GetDataBase(), s.story.GetUID(), s.index, s.rows, s.columns,
                                   s.headerRows, s.footerRows);
        if (table == kInvalidUID) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // A height of 0 or less sets no attribute, so GetRowHeights falls back to the default
        // minimum for these rows.
        if (s.rowHeight > 0) {
            InterfacePtr<ITableModel> model(s.story.GetDataBase(), table, UseDefaultIID());
            for (int32 row = 0; row < s.rows; ++row) {
                // The list is a local copy; without the call to SetRowAttributeList the change
                // would be lost.
                RowAttributeList list = model->GetRowAttributeList(row);
                ApplyRowAttribute(list, {kRowMinHeightAttrBoss, s.rowHeight});
                model->SetRowAttributeList(row, list);
            }
        }
        // Hands the new table's UID back to the caller through the command's item list. This is
        // reached only on success.
        SetItemList(UIDList(s.story.GetDataBase(), table));
    }
    std::string Describe() const override {
        const INewTableCmdData::Settings& s = InterfacePtr<INewTableCmdData>(this, UseDefaultIID())->Get();
        return "index=" + std::to_string(s.index) + " rows=" + std::to_string(s.rows) +
               " columns=" + std::to_string(s.columns);
    }
};

// Finds the table's place in its story by looking up the table's own UID among the story's owned
// items, so no position is stored that edits could make stale.
class TableAnchor final : public CPMUnknown<ITableAnchor> {
public:
    using CPMUnknown::CPMUnknown;
    // Gives -1 when the table model or the story's owned item strand cannot be reached.
    int32 GetAnchorIndex() const override {
        InterfacePtr<ITableModel> table(this, UseDefaultIID());
        const UIDRef story = table ? table->GetTextModelRef() : UIDRef();
        InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
        return owned ? owned->GetOwnedIndex(GetBoss()->GetUID()) : -1;
    }
    // The anchor takes up one character in the text, or none if no anchor index is found.
    int32 GetTextLength() const override { return GetAnchorIndex() >= 0 ? 1 : 0; }
};

class TableGeometry final : public CPMUnknown<ITableGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    // The stand-in's columns share the width of the frame that shows them: they have none of
    // their own.
    double GetColumnWidths(int32, int32) const override { return 0; }
    // Adds up minimum heights, clipped to the rows that exist. In a table of 4 rows without height
    // attributes, first 2 and count 5 cover rows 2 and 3 and give 6. A negative first row gives 0.
    double GetRowHeights(int32 first, int32 count) const override {
        InterfacePtr<ITableModel> table(this, UseDefaultIID());
        double height = 0;
        for (int32 row = first; table && row >= 0 && row < first + count && row < table->GetRowCount();
             ++row) {
            double minimum = kDefaultMinimumRowHeight;
            for (const RowAttribute& attribute : table->GetRowAttributeList(row)) {
                if (attribute.cls == kRowMinHeightAttrBoss)
                    minimum = attribute.value;
            }
            height += minimum;
        }
        return height;
    }
};

}  // namespace

void RegisterTableCreationClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kNewTableCmdImpl, &MakeImplementation<NewTableCmd>},
        {kNewTableCmdDataImpl, &MakeImplementation<NewTableCmdData>},
        {kTableAnchorImpl, &MakeImplementation<TableAnchor>},
        {kTableGeometryImpl, &MakeImplementation<TableGeometry>},
    };
    static const ClassDescription kClasses[] = {
        {kNewTableCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kNewTableCmdImpl},
          {PMIID{INewTableCmdData::kDefaultIID}, kNewTableCmdDataImpl},
          {PMIID{IUIDData::kDefaultIID}, kUIDDataImpl}}},
    };
    // Both interfaces are added to the table model's class, which is why they can query
    // ITableModel from themselves and use their own UID as the table's.
    static const AddIn kAddIns[] = {
        {kTableModelBoss,
         {{PMIID{ITableAnchor::kDefaultIID}, kTableAnchorImpl},
          {PMIID{ITableGeometry::kDefaultIID}, kTableGeometryImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
