#pragma once
// Master spreads: their two name forms, the master applied to each page (master pages may be
// based on masters too), master items that a page overrides, the apply-master command and the
// items that stand on a page.

#include <vector>

#include "host/command.h"
#include "host/command_data.h"
#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

// A master spread's names: its prefix ("A") and its full name, the prefix, a hyphen and its
// base name ("A-Master").
class IMasterSpread : public IPMUnknown {
public:
    enum { kDefaultIID = 5122 };
    virtual PMString GetName() const = 0;    // 3: the full name
    virtual PMString GetPrefix() const = 0;  // 5
    virtual void SetNames(const PMString& prefix, const PMString& baseName) = 0;
};

// The master a page shows (pages of master spreads have one too when based on a master).
class IAppliedMaster : public IPMUnknown {
public:
    enum { kDefaultIID = 5127 };
    virtual UID GetMasterSpreadUID() const = 0;  // 3: kInvalidUID for none
    // 5: the index of the master page the page shows within the master spread (the argument
    // is accepted and not used).
    virtual int32 GetMasterPageIndex(int32 which = 0) const = 0;
    virtual bool16 HasMaster() const = 0;  // 6
    virtual void SetMaster(UID masterSpread, int32 masterPageIndex) = 0;
};

// The master items a page has overridden.
class IMasterOverrides : public IPMUnknown {
public:
    enum { kDefaultIID = 5129 };
    // 8: the item's position in the page's overrides, negative when it is not overridden.
    virtual int32 GetOverrideIndex(UID masterItem) const = 0;
    virtual void AddOverride(UID masterItem) = 0;
};

// How an item stands to the master pages: the reference by which pages' overrides name a
// master item, and the master items that an override was made from (its master list).
class IMasterItem : public IPMUnknown {
public:
    enum { kDefaultIID = 5132 };
    // 4: for an item of a master spread, the reference its overrides name (the item's UID);
    // kInvalidUID for any other item.
    virtual UID GetMasterReference() const = 0;
    // The master items this item overrides on its page; empty for an item that is no override.
    virtual const std::vector<UID>& GetOverriddenItems() const = 0;
    virtual void SetOverriddenItems(const std::vector<UID>& items) = 0;
};

// The master item that the override command (class 5139) puts onto its page; the command's
// 4100 names the page.
using IOverrideItemData = IValueData<UIDRef, 4102>;

// Data of the apply-master command (class 5133); its item list holds the pages.
class IApplyMasterCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 1331 };
    // 3: the master spread (kInvalidUID removes the master), and an option the stand-in keeps.
    virtual void Set(IDataBase* db, UID masterSpread, int32 option) = 0;
    virtual UID GetMasterSpreadUID() const = 0;
    virtual int32 GetOption() const = 0;
};

namespace host {

constexpr ClassID kApplyMasterCmdBoss{5133};
// Overrides a master item on a document page: a copy of the item (with everything under it)
// stands on the page where the item stands on its master page, is recorded in the page's
// overrides (5129) and names the item in its master list (5132). The copy is the item list.
// Refused (kFailure), changing nothing, when the page is no document page, the item stands on
// no master page the page shows, or the page overrides it already.
constexpr ClassID kOverrideMasterItemCmdBoss{5139};

// Names a master spread and applies it (or kInvalidUID: none) to a page.
void SetMasterNames(IDataBase* db, UID masterSpread, std::u16string_view prefix,
                    std::u16string_view baseName);
void SetAppliedMaster(IDataBase* db, UID page, UID masterSpread);
// The top-level items of a spread's layers whose bounds' centre lies on the page with this
// index in the spread, in layer and item order.
UIDList ItemsOnPage(IDataBase* db, UID spread, int32 pageIndex);

}  // namespace host
