/*
 * Reads and changes the style and the overrides that a text model's attribute strands hold for
 * stretches of text. Changes go through host commands, and the style and override functions first
 * read the runs in place so that needless commands can be left out. K2StrandAgent carries a style
 * with its overrides from the index where they were loaded to another range, using those same
 * functions. Variants taking a model look up its strand and commands for the variants that do the
 * work. Positions are model indices, and a pointer returned by a query function carries a
 * reference the caller must release.
 */
#include "docmodel/strand_agent.h"
#include "docmodel/command_runner.h"

#include <algorithm>
#include <memory>

#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/fonts.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

InterfacePtr<IAttributeStrand> QueryStrand(const ITextModel* model, ClassID strand) {
    return InterfacePtr<IAttributeStrand>(QueryAttributeStrand(model, strand));
}

// The command gets a copy of its own, independent of how long the caller's list lives.
boost::shared_ptr<AttributeBossList> Shared(const AttributeBossList& list) {
    return boost::shared_ptr<AttributeBossList>(new AttributeBossList(list));
}

// Whether every class of `run` also occurs in `list`.
bool ClassesCovered(const AttributeBossList& run, const AttributeBossList& list) {
    // Classes alone are compared, not values. A run without overrides counts as covered.
    for (int32 n = run.CountBossesWithData() - 1; n >= 0; --n) {
        if (!list.ContainsClass(run.GetClassN(n)))
            return false;
    }
    return true;
}

bool SameValue(const IPMUnknown* a, const IPMUnknown* b) {
    AttributeBossList first, second;
    first.ApplyAttribute(a);
    second.ApplyAttribute(b);
    return first.IsEqual(&second, nullptr);
}

// Widens the run over neighbouring runs of an equal value, within lower..upper.
void ExtendAttributeRun(const IAttributeStrand* strand, const IPMUnknown* attribute, ClassID cls, PMIID iid,
                        int32 lower, int32 upper, int32* runStart, int32* runLength) {
    // Going left keeps the end fixed: a run of 20 to 25 joined by an equal one from 12 to 20 gets
    // start 12 and length 5 + 8 = 13.
    while (*runStart > lower) {
        int32 start = 0, length = 0;
        InterfacePtr<IPMUnknown> before(QueryAttributeAt(strand, cls, iid, *runStart - 1, &start, &length));
        if (!before || !SameValue(before.get(), attribute))
            break;
        *runLength += *runStart - start;
        *runStart = start;
    }
    // A neighbour may begin before the limit. With lower at 15, start 12 and length 13 become 15
    // and 10, so the end stays at 25.
    if (*runStart < lower) {
        *runLength -= lower - *runStart;
        *runStart = lower;
    }
    // The next run begins where this one ends: 25 to 40 joined to a start of 15 gives 25 + 15 - 15
    // = 25, cut below to 21 if upper is 36.
    while (*runStart + *runLength < upper) {
        int32 start = 0, length = 0;
        InterfacePtr<IPMUnknown> after(
            QueryAttributeAt(strand, cls, iid, *runStart + *runLength, &start, &length));
        if (!after || !SameValue(after.get(), attribute))
            break;
        *runLength = start + length - *runStart;
    }
    if (*runStart + *runLength > upper)
        *runLength = upper - *runStart;
}

// Clears from each run of start..count the overrides that `list` does not hold, then applies
// `list` unless the runs already carry its values. Kept out of line: the plain case ends in its
// caller before it comes here.
[[gnu::noinline]] bool ReplaceOverrides(int32 start, int32 count, const AttributeBossList* list, bool present,
                                        const IAttributeStrand* attributes, ITextModelCmds* cmds,
                                        ClassID strand) {
    bool wantAll = false;
    bool built = true;
    const int32 end = start + count;
    for (int32 at = start; at < end;) {
        int32 toRunEnd = 0, runStart = 0;
        const AttributeBossList* found = attributes->GetLocalOverrides(at, &toRunEnd, &runStart);
        // The distance to the run's end counts from the current index, and the last run may reach
        // past the range: at 18 in a range ending at 30, a run with 27 to go counts as 12.
        const int32 length = std::min(toRunEnd, end - at);
        if (!found || length < 1)
            break;
        // Nothing to clear in this run, as applying the list replaces each class it holds; the
        // only question is whether the values already agree.
        if (list && ClassesCovered(*found, *list)) {
            if (present && !wantAll)
                wantAll = !list->IsEqual(found, nullptr);
        } else {
            // The command below changes the strand's runs: the run is read from a copy.
            const AttributeBossList run = *found;
            std::unique_ptr<AttributeBossList> extra(run.Duplicate(nullptr));
            // Leaves just what must go: a run with size and colour against a list with size clears
            // colour.
            extra->ClearOverrides(list);
            ICommand* cmd = cmds->ClearOverridesCmd(at, length, Shared(*extra), strand);
            if (cmd)
                ZqRunOwnedCommand(cmd, ZqOnFailure::kKeepError);
            else
                built = false;
            if (present && !wantAll) {
                AttributeBossList values;
                values.CopyTheseAttributes(&run, list);
                wantAll = !list->IsEqual(&values, nullptr);
            }
        }
        at += length;
    }
    // One differing run is enough to apply the list to the whole range. wantAll is set only where
    // present holds, so list is not null here.
    if (wantAll) {
        ICommand* cmd = cmds->ApplyCmd(start, count, Shared(*list), strand);
        if (cmd)
            ZqRunOwnedCommand(cmd, ZqOnFailure::kKeepError);
        else
            built = false;
    }
    return built;
}

}  // namespace

K2StrandAgent::K2StrandAgent(ITextModel* model, ClassID strand) : fModel(model), fStrand(strand) {
    if (fModel)
        fModel->AddRef();
}

K2StrandAgent::~K2StrandAgent() {
    if (fModel)
        fModel->Release();
}

bool K2StrandAgent::LoadAt(int32 index) {
    InterfacePtr<IAttributeStrand> strand = QueryStrand(fModel, fStrand);
    if (!strand)
        return false;
    int32 count = 0, runStart = 0;
    const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, &runStart);
    // The style is stored even where no override list is found; the result tells only whether
    // there was one.
    SetStyleAndOverrides(strand->GetStyleUID(index, &count), overrides);
    return overrides != nullptr;
}

bool K2StrandAgent::ApplyToRange(int32 start, int32 count) const {
    const InterfacePtr<IAttributeStrand> attributes = QueryStrand(fModel, fStrand);
    const InterfacePtr<ITextModelCmds> cmds(fModel, UseDefaultIID());
    return ApplyToRange(start, count, attributes.get(), cmds.get());
}

bool K2StrandAgent::ApplyToRange(int32 start, int32 count, const IAttributeStrand* attributes,
                                 ITextModelCmds* cmds) const {
    // The style goes first, so the overrides are compared with the runs as the style command left
    // them. The result speaks for the style alone.
    const bool styled = ApplyTextStyle(start, count, *GetStyle(), attributes, cmds, fStrand);
    ApplyTextOverrides(start, count, GetAttributes(), attributes, cmds, fStrand);
    return styled;
}

IAttributeStrand* QueryAttributeStrand(const ITextModel* model, ClassID strand) {
    return model ? static_cast<IAttributeStrand*>(
                       model->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID}))
                 : nullptr;
}

bool ApplyTextStyle(int32 start, int32 count, UID style, ITextModel* model, ClassID strand) {
    const InterfacePtr<IAttributeStrand> attributes = QueryStrand(model, strand);
    const InterfacePtr<ITextModelCmds> cmds(model, UseDefaultIID());
    return ApplyTextStyle(start, count, style, attributes.get(), cmds.get(), strand);
}

bool ApplyTextStyle(int32 start, int32 count, UID style, const IAttributeStrand* attributes,
                    ITextModelCmds* cmds, ClassID strand) {
    if (!attributes || !cmds)
        return false;
    int32 runLength = 0;
    // One run of the style reaching over the whole range needs no command: with count 12, a run of
    // 20 from start will do.
    if (attributes->GetStyleUID(start, &runLength) == style && runLength >= count)
        return true;
    ICommand* cmd = cmds->ApplyStyleCmd(start, count, style, strand, 0);
    return cmd && ZqRunOwnedCommand(cmd, ZqOnFailure::kKeepError) == kSuccess;
}

bool ApplyTextOverrides(int32 start, int32 count, const AttributeBossList* list, ITextModel* model,
                        ClassID strand) {
    const InterfacePtr<IAttributeStrand> attributes = QueryStrand(model, strand);
    const InterfacePtr<ITextModelCmds> cmds(model, UseDefaultIID());
    return ApplyTextOverrides(start, count, list, attributes.get(), cmds.get(), strand);
}

bool ApplyTextOverrides(int32 start, int32 count, const AttributeBossList* list,
                        const IAttributeStrand* attributes, ITextModelCmds* cmds, ClassID strand) {
    if (!attributes || !cmds)
        return false;
    const bool present = list && list->CountBossesWithData() > 0;
    if (list && !present) {
        // No overrides wanted where one run without any covers the range, as in plain text:
        // there is nothing to clear.
        int32 toRunEnd = 0, runStart = 0;
        const AttributeBossList* found = attributes->GetLocalOverrides(start, &toRunEnd, &runStart);
        if (found && found->CountBossesWithData() == 0 && toRunEnd >= count)
            return true;
    }
    return ReplaceOverrides(start, count, list, present, attributes, cmds, strand);
}

bool ApplyTextAttribute(ITextModel* model, ClassID strand, int32 start, int32 count,
                        const IPMUnknown* attribute) {
    InterfacePtr<ITextAttributeUtils> utils = UtilsBoss::QueryUtils<ITextAttributeUtils>();
    ICommand* cmd = utils && model && attribute
                        ? utils->BuildApplyTextAttrCmd(model, start, count, attribute, strand)
                        : nullptr;
    return cmd && ZqRunOwnedCommand(cmd, ZqOnFailure::kClearError) == kSuccess;
}

bool ClearTextAttribute(ITextModel* model, ClassID strand, int32 start, int32 count, ClassID cls) {
    // Made only to name the class to clear; its value plays no part.
    InterfacePtr<IPMUnknown> bare(CreateObject(cls, PMIID{IAttributeIdentity::kDefaultIID}));
    InterfacePtr<ITextModelCmds> cmds(model, UseDefaultIID());
    if (!bare || !cmds)
        return false;
    AttributeBossList classes;
    classes.ApplyAttribute(bare.get());
    ICommand* cmd = cmds->ClearOverridesCmd(start, count, Shared(classes), strand);
    return cmd && ZqRunOwnedCommand(cmd, ZqOnFailure::kClearError) == kSuccess;
}

// The run's bounds are reported even when the class is absent, so a search can step on. At 15 in a
// run from 12 with 6 to go, the length is 6 + 15 - 12 = 9. A null strand gives length 0.
IPMUnknown* QueryAttributeAt(const IAttributeStrand* strand, ClassID cls, PMIID iid, int32 index,
                             int32* runStart, int32* runLength) {
    int32 count = 0, start = index;
    const AttributeBossList* overrides = strand ? strand->GetLocalOverrides(index, &count, &start) : nullptr;
    *runStart = start;
    *runLength = count + index - start;
    return overrides ? overrides->QueryByClassID(cls, iid) : nullptr;
}

// Finds the first run in start to end that holds the class, then widens it over equal neighbours,
// so the run reported may begin before start and end after end. Use runStart and runLength only
// with a non-null result.
IPMUnknown* FindTextAttributeRun(ITextModel* model, ClassID strand, ClassID cls, PMIID iid, int32 start,
                                 int32 end, int32* runStart, int32* runLength) {
    InterfacePtr<IAttributeStrand> attributes = QueryStrand(model, strand);
    int32 threadStart = 0, threadLength = 0;
    if (!attributes || !model->GetThreadRange(start, &threadStart, &threadLength))
        return nullptr;
    // The thread's closing CR is never searched.
    const int32 last = threadStart + threadLength - 1;
    if (start >= last)
        return nullptr;
    const int32 limit = std::min(last, end);
    for (int32 at = start; at < limit;) {
        InterfacePtr<IPMUnknown> found(QueryAttributeAt(attributes.get(), cls, iid, at, runStart, runLength));
        if (found) {
            // Text before a later hit was already searched in vain, so only a hit at start can
            // widen to the left.
            ExtendAttributeRun(attributes.get(), found.get(), cls, iid, at == start ? threadStart : at, last,
                               runStart, runLength);
            return found.forget();
        }
        // A run of no length would keep the search in place forever.
        if (*runLength < 1)
            break;
        at = *runStart + *runLength;
    }
    return nullptr;
}

IPMFont* QueryFontAt(ITextModel* model, int32 index, int32* length) {
    *length = 0;
    InterfacePtr<ITextScanner> scanner(model, UseDefaultIID());
    if (!scanner)
        return nullptr;
    int32 faceLength = 0;
    int32 familyLength = 0;
    InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(scanner->QueryAttributeAt(
        index, host::kTextAttrFontStyleBoss, PMIID{ITextAttrFont::kDefaultIID}, &faceLength)));
    InterfacePtr<ITextAttrUID> family(static_cast<ITextAttrUID*>(scanner->QueryAttributeAt(
        index, host::kTextAttrFontUIDBoss, PMIID{ITextAttrUID::kDefaultIID}, &familyLength)));
    // A font needs both the face and the family, and holds only as far as both do: lengths of 8
    // and 20 give 8. If either is missing, the length stays 0.
    if (!face || !family)
        return nullptr;
    *length = std::min(faceLength, familyLength);
    InterfacePtr<IFontFamily> fonts(model->GetStoryRef().GetDataBase(), family->Get(), UseDefaultIID());
    return fonts ? fonts->QueryFace(face->Get(), 0, 0.7) : nullptr;
}
