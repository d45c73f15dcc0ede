#pragma once
// Label records on page items and table cells: the 1292-byte record (ITextAttrLabel, 0x43A03)
// that a plug-in keeps whole. Every layout node holds one; the set-label command gives the
// items of its list the record of its data. A table cell holds one as its cell attribute of
// class 0x43A12, read and applied through the table's cell attributes (table_rows.h).

#include <string>
#include <utility>
#include <vector>

#include "host/attributes.h"
#include "host/host_ids.h"
#include "host/tables.h"
#include "host/uid_ref.h"

// A cell's attributes: each its class and its value bytes, by class.
using CellAttributeList = std::vector<std::pair<ClassID, std::string>>;

// The attributes that the cells of a table hold, by class: each the value bytes of an attribute
// object of that class (table models).
class ICellAttributes : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(1400) };
    // The value bytes of the cell's attribute of the class; false when it holds none.
    virtual bool16 GetAttribute(GridID cell, ClassID cls, std::string* bytes) const = 0;
    virtual void SetAttribute(GridID cell, ClassID cls, const std::string& bytes) = 0;
    virtual CellAttributeList GetAttributes(GridID cell) const = 0;
};

namespace host {
// Gives the items of its list the record of its data (0x43A03); refused (kFailure), changing
// nothing, when one of them holds no record.
constexpr ClassID kSetItemLabelCmdBoss{0x43A0B};
// A cell attribute holding a label record (value 0x43A03).
constexpr ClassID kCellAttrLabelBoss{0x43A12};
// Gives the cells of an area the attributes of its data; data ICellAttributesCmdData.
constexpr ClassID kApplyCellAttributesCmdBoss = HostClass(1400);

// What the table's 46651 method 22 and 46610 method 15 do (table_rows.h).
ErrorCode ApplyCellAttributes(const UIDRef& table, const GridArea& area, const AttributeBossList& attributes);
IPMUnknown* QueryCellAttribute(const UIDRef& table, const GridArea& area, ClassID cls, PMIID iid);
}  // namespace host
