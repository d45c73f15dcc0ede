// The document's sections and page numbers.

#include "host/sections.h"

#include <algorithm>
#include <map>

#include "host/document.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Works out page numbers from a document's sections. The map holds the sections that were added,
// keyed by start page index; pages ahead of the first entry are counted from 1. A lookup asks the
// page list on the same boss for the page's index, finds the section in force there and counts on
// from its start number. Removing pages moves the later keys down, and ReadWrite stores the map as
// a count and pairs.
class SectionList final : public CPMUnknown<ISectionList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetSectionCount() const override { return static_cast<int32>(fSections.size()) + 1; }
    int32 GetPageNumber(UID page) const override {
        InterfacePtr<IPageList> pages(this, UseDefaultIID());
        const int32 index = pages ? pages->GetPageIndex(page) : -1;
        if (index < 0)
            return -1;
        // The section that starts at the last start at or before the page; the first section
        // starts at page 0, numbered from 1.
        int32 start = 0;
        int32 number = 1;
        // upper_bound finds the first section past the page, so the one before it applies. With
        // sections 4 -> 1 and 10 -> 20, index 12 steps back to 10 and gives 20 + 12 - 10 = 22;
        // index 2 has none before it and gives 3.
        if (auto section = fSections.upper_bound(index); section != fSections.begin()) {
            --section;
            start = section->first;
            number = section->second;
        }
        return number + index - start;
    }
    void AddSection(int32 startPageIndex, int32 startNumber) override {
        PreDirty();
        fSections[startPageIndex] = startNumber;
    }
    void RemovePageIndices(const std::vector<int32>& indices) override {
        PreDirty();
        std::map<int32, int32> kept;
        for (const auto& [start, number] : fSections) {
            // The indices must be in ascending order and count pages as they stood before the
            // removal. Removing 1, 2 and 5 drops a section starting at 5 and moves one starting at
            // 4 down to 2.
            const auto before = std::lower_bound(indices.begin(), indices.end(), start);
            if (before != indices.end() && *before == start)
                continue;
            kept[start - static_cast<int32>(before - indices.begin())] = number;
        }
        fSections = std::move(kept);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // Each section is its start and its first number.
        int32 count = static_cast<int32>(fSections.size());
        if (!XferCount(stream, count, 2 * sizeof(int32)))
            return;
        if (stream->IsReading()) {
            // Cleared only once the count has been accepted, so a refused count leaves the present
            // sections alone.
            fSections.clear();
            for (int32 i = 0; i < count; ++i) {
                int32 start = 0;
                int32 number = 0;
                XferInt32(stream, start);
                XferInt32(stream, number);
                fSections[start] = number;
            }
            return;
        }
        for (const auto& [first, firstNumber] : fSections) {
            int32 start = first;
            int32 number = firstNumber;
            XferInt32(stream, start);
            XferInt32(stream, number);
        }
    }

private:
    // Sections after the first: start page index -> start number.
    std::map<int32, int32> fSections;
};

}  // namespace

void RegisterSectionClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSectionListImpl, &MakeImplementation<SectionList>, &ReadWriteImplementation<SectionList>}};
    static const AddIn kAddIns[] = {{kDocBoss, {{PMIID{ISectionList::kDefaultIID}, kSectionListImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host
