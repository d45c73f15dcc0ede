/*
 * Keeps the persistent list of adornment classes on a spline item and the command that attaches or
 * detaches one class across a list of items. The command reads the class from its IClassIDData,
 * checks its targets and then calls Add or Remove on each list. The list marks itself dirty before
 * a real change and stores class IDs only; the shape objects are made elsewhere from those IDs.
 */
#include "host/adornments.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/command.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

class PageItemAdornmentList final : public CPMUnknown<IPageItemAdornmentList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetCount() const override { return static_cast<int32>(fClasses.size()); }
    // An index outside the list gives an empty ClassID rather than an error.
    ClassID GetNth(int32 index) const override {
        return index >= 0 && index < GetCount() ? fClasses[static_cast<std::size_t>(index)] : ClassID{};
    }
    // Entries carry no draw order, so any nonzero order asks the same question, and 0 matches
    // nothing.
    bool16 Contains(ClassID adornment, int32 drawOrder) const override {
        return drawOrder != 0 && std::find(fClasses.begin(), fClasses.end(), adornment) != fClasses.end();
    }
    // A class already in the list keeps its place, and the list is not marked dirty for it.
    void Add(ClassID adornment) override {
        if (Contains(adornment, kAnyDrawOrder))
            return;
        PreDirty();
        fClasses.push_back(adornment);
    }
    void Remove(ClassID adornment) override {
        const auto found = std::find(fClasses.begin(), fClasses.end(), adornment);
        if (found == fClasses.end())
            return;
        PreDirty();
        fClasses.erase(found);
    }

    // One routine serves both directions: when writing, the count and values come from the list;
    // when reading, the stream overwrites them. A version of 0 leaves the list as it was.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        auto count = static_cast<uint32>(fClasses.size());
        XferUInt32(stream, count);
        // A damaged count never reads past the stream: each entry takes four bytes.
        std::vector<ClassID> classes;
        for (uint32 i = 0; i < count; ++i) {
            // When reading, the count may exceed the current list, so entries past its end start
            // from 0 instead of indexing beyond the vector.
            uint32 value = i < fClasses.size() ? static_cast<uint32>(fClasses[i]) : 0;
            XferUInt32(stream, value);
            // The state is tested before the value is kept, so an entry that failed to transfer is
            // not added.
            if (stream->GetStreamState() != kStreamStateGood)
                break;
            classes.push_back(ClassID{value});
        }
        fClasses = std::move(classes);
    }

private:
    std::vector<ClassID> fClasses;
};

// One class serves both command bosses; the boss's class decides between attaching and detaching.
class AdornmentCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IClassIDData> data(this, UseDefaultIID());
        const ClassID adornment = data ? data->Get() : ClassID{};
        const UIDList& items = GetItemList();
        // Lists are gathered for all the items before any is changed, so an item without one fails
        // the command with nothing half done.
        std::vector<InterfacePtr<IPageItemAdornmentList>> lists;
        for (int32 i = 0; i < items.Length(); ++i) {
            lists.emplace_back(items.GetRef(i), UseDefaultIID());
            if (!lists.back()) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        // An empty class is refused, as the lists use that value to answer an index out of range.
        if (adornment == ClassID{}) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const bool attach = GetBoss()->GetClass() == kAttachPageItemAdornmentCmdBoss;
        for (const auto& list : lists) {
            if (attach)
                list->Add(adornment);
            else
                list->Remove(adornment);
        }
    }
    std::string Describe() const override {
        InterfacePtr<IClassIDData> data(this, UseDefaultIID());
        return "class=" + std::to_string(data ? static_cast<uint32>(data->Get()) : 0);
    }
};

}  // namespace

void RegisterAdornmentClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kPageItemAdornmentListImpl, &MakeImplementation<PageItemAdornmentList>,
         &ReadWriteImplementation<PageItemAdornmentList>, &CopyImplementation<PageItemAdornmentList>},
        {kAdornmentCmdImpl, &MakeImplementation<AdornmentCmd>},
    };
    static const ClassDescription kClasses[] = {
        {kAttachPageItemAdornmentCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kAdornmentCmdImpl},
          {PMIID{IClassIDData::kDefaultIID}, kClassIDDataImpl}}},
        {kDetachPageItemAdornmentCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kAdornmentCmdImpl},
          {PMIID{IClassIDData::kDefaultIID}, kClassIDDataImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kSplineItemBoss, {{PMIID{IPageItemAdornmentList::kDefaultIID}, kPageItemAdornmentListImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
