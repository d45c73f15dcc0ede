#pragma once
// Where a buffered story's pending stretch lies and the character attributes it carries: a
// run-length record of character styles and one of character overrides, each covering the
// stretch from its start. Neighbouring runs differ: characters with the attributes of the run
// they join extend it. Positions are story-thread positions.

#include <vector>

#include "host/attributes.h"

class K2AttributeSetMgr;

class AttributeRunBuffer {
public:
    explicit AttributeRunBuffer(int32 start = 0) : fStart(start) {}

    int32 GetStart() const { return fStart; }
    int32 GetLength() const { return fLength; }
    int32 GetEnd() const { return fStart + fLength; }
    // The runs; none while the buffer is empty.
    const std::vector<int32>& GetStyleRunLengths() const { return fLength ? fStyleLengths : kNoLengths; }
    const std::vector<UID>& GetStyleRunUIDs() const { return fLength ? fStyles : kNoStyles; }
    const std::vector<int32>& GetOverrideRunLengths() const {
        return fLength ? fOverrideLengths : kNoLengths;
    }
    const std::vector<AttributeBossList>& GetOverrideRunLists() const {
        return fLength ? fOverrides : kNoLists;
    }

    // Empty, starting at `start`.
    void Reset(int32 start);
    // The stretch moved by `delta` without changing.
    void MoveStart(int32 delta) { fStart += delta; }
    // `count` characters with the manager's style and overrides at `position`. Before the
    // buffer they only move it; after its end they are ignored.
    void Insert(int32 position, int32 count, const K2AttributeSetMgr& manager);
    // `count` characters with the style and overrides (null: none) at the end. Text mostly
    // arrives a few characters at a time with the attributes of the runs it follows, which then
    // only lengthen: that is decided here, inline.
    [[gnu::always_inline]] void Append(int32 count, UID style, const AttributeBossList* overrides) {
        if (count < 1)
            return;
        const AttributeBossList& list = overrides ? *overrides : kNoOverrides;
        if (fStyles.empty() || fStyles.back() != style || fOverrides.empty() ||
            !SameOverrides(fOverrides.back(), list)) {
            InsertAmongRuns(GetEnd(), count, style, list);
            return;
        }
        fStyleLengths.back() += count;
        fOverrideLengths.back() += count;
        fLength += count;
    }
    // `count` characters deleted at `position`: before the buffer they move it back; the part
    // that overlaps it leaves it.
    void Delete(int32 position, int32 count);
    // Keeps only the part within the paragraph start..end.
    void TrimToParagraph(int32 paragraphStart, int32 paragraphEnd);

private:
    // Lists of different sizes, or two empty ones, are told apart without asking the host.
    static bool SameOverrides(const AttributeBossList& a, const AttributeBossList& b) {
        const int32 size = a.CountBossesWithData();
        if (size != b.CountBossesWithData())
            return false;
        return size == 0 || a.IsEqual(&b, nullptr);
    }
    // Inserts characters within the buffer or at its end that do not simply lengthen runs.
    void InsertAmongRuns(int32 position, int32 count, UID style, const AttributeBossList& list);
    // Records characters that do not simply lengthen the last runs.
    void InsertRuns(int32 offset, int32 count, UID style, const AttributeBossList& list);
    // Drops every run, the ones an empty buffer keeps included.
    void ClearRuns();
    // `count` characters taken out of both sequences at the buffer offset.
    void Remove(int32 offset, int32 count);

    static inline const std::vector<int32> kNoLengths;
    static inline const std::vector<UID> kNoStyles;
    static inline const std::vector<AttributeBossList> kNoLists;
    static inline const AttributeBossList kNoOverrides;

    int32 fStart;
    int32 fLength = 0;
    std::vector<int32> fStyleLengths;
    std::vector<UID> fStyles;
    std::vector<int32> fOverrideLengths;
    std::vector<AttributeBossList> fOverrides;
};
