// Text attributes of script objects: the value over a text object's range, and the commands that
// change it.

#include "host/text_attr_script_utility.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "host/cmd_utils.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace {

// Reads one attribute's value over a script object's text and changes attributes there. A read
// compares the strand's runs across the range and reports mixed values when they differ. Changes
// are gathered first: AddAttribute and RemoveAttribute only fill two lists, and nothing reaches
// the story until ApplyScriptCmd turns them into commands. Whether a class belongs to the
// character or the paragraph strand is asked of the attribute itself, so reads and changes choose
// the strand alike.
constexpr PMIID kIdentityIID{IAttributeIdentity::kDefaultIID};

// The story model and range a text object names; null when it names none inside its story.
InterfacePtr<ITextModel> TextOf(const ScriptObjectRef& object, int32* start, int32* end) {
    UIDRef story;
    if (!object.GetTextRange(story, *start, *end))
        return InterfacePtr<ITextModel>(nullptr);
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    // An empty range at the very end of the story passes, since `end` may equal the total length.
    if (!model || *start < 0 || *end < *start || *end > model->TotalLength())
        return InterfacePtr<ITextModel>(nullptr);
    return model;
}

bool IsParagraphClass(ClassID cls) {
    // Makes a throwaway object of the class just to ask it. A class that offers no IAttrReport
    // counts as a character attribute.
    InterfacePtr<IAttrReport> report(
        static_cast<IAttrReport*>(CreateObject(cls, PMIID{IAttrReport::kDefaultIID})));
    return report && report->IsParagraphAttribute();
}

InterfacePtr<IAttributeStrand> StrandOf(const ITextModel* model, ClassID cls) {
    const ClassID strand = IsParagraphClass(cls) ? host::kParaAttrStrandBoss : host::kCharAttrStrandBoss;
    return InterfacePtr<IAttributeStrand>(
        static_cast<IAttributeStrand*>(model->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID})));
}

// The value bytes of the class's override in the list; `set` tells whether there is one.
std::string ValueIn(const AttributeBossList* overrides, ClassID cls, bool* set) {
    // An override with empty value bytes and no override at all both give an empty string, which
    // is why `set` is reported apart.
    InterfacePtr<IAttributeIdentity> identity(
        overrides ? static_cast<IAttributeIdentity*>(overrides->QueryByClassID(cls, kIdentityIID)) : nullptr);
    *set = static_cast<bool>(identity);
    return identity ? identity->GetValueBytes() : std::string();
}

}  // namespace

// The value starts as null and stays so on the error and mixed results; on success the caller gets
// a reference to release.
ErrorCode TextAttrScriptUtility::GetAttributeReport(ClassID cls, PMIID iid, IPMUnknown** value) const {
    *value = nullptr;
    int32 start = 0, end = 0;
    InterfacePtr<ITextModel> model = TextOf(fObject, &start, &end);
    if (!model)
        return kScriptNotTextError;
    InterfacePtr<IAttributeStrand> strand = StrandOf(model.get(), cls);
    if (!strand)
        return kScriptNotTextError;

    const AttributeBossList* found = nullptr;
    if (start == end) {
        // Overrides set at the insertion point itself win. Without one for this class, the
        // character before decides: position 5 reads character 4, and position 0 reads character
        // 0.
        found = strand->GetInsertionPointOverrides(start);
        if (!found || !found->ContainsClass(cls)) {
            int32 count = 0;
            found = strand->GetLocalOverrides(std::min(std::max(start - 1, 0), model->TotalLength() - 1),
                                              &count, nullptr);
        }
    } else {
        // Run by run: the first run's value must hold to the end of the range.
        int32 count = 0;
        found = strand->GetLocalOverrides(start, &count, nullptr);
        bool firstSet = false;
        const std::string first = ValueIn(found, cls, &firstSet);
        // Steps from run to run: a range from 10 to 30 whose first run counts 8 is next read at
        // 18. A count of zero still moves on by one, so the loop ends.
        for (int32 at = start + std::max(count, 1); at < end; at += std::max(count, 1)) {
            bool set = false;
            const std::string next = ValueIn(strand->GetLocalOverrides(at, &count, nullptr), cls, &set);
            // A run with the override and one without it differ even when their bytes are equal.
            if (set != firstSet || next != first)
                return kTextAttrMixedValuesReport;
        }
    }
    *value = found && found->ContainsClass(cls) ? found->QueryByClassID(cls, iid) : CreateObject(cls, iid);
    // Where no override was found, the value is a fresh object of the class, holding its defaults.
    // Null here means the requested interface could not be had.
    return *value ? kSuccess : kFailure;
}

ErrorCode TextAttrScriptUtility::AddAttribute(const IPMUnknown* attribute) {
    // The identity interface is required because ValueIn compares values and ApplyScriptCmd
    // queries attributes through it.
    if (!InterfacePtr<IAttributeIdentity>(attribute, kIdentityIID))
        return kFailure;
    // The list gets a clone, so the attribute passed in is not itself put in the list.
    InterfacePtr<IPMUnknown> copy(host::CloneAttribute(attribute));
    if (!copy)
        return kFailure;
    fAdded.ApplyAttribute(copy.get());
    return kSuccess;
}

// Only the class matters for a removal, so a newly made object of it goes in the list. A class
// that cannot be made is ignored.
void TextAttrScriptUtility::RemoveAttribute(ClassID cls) {
    InterfacePtr<IPMUnknown> bare(CreateObject(cls, kIdentityIID));
    if (bare)
        fRemoved.ApplyAttribute(bare.get());
}

ErrorCode TextAttrScriptUtility::ApplyScriptCmd() {
    // With nothing gathered this succeeds before the object is even checked for text.
    if (fAdded.CountBossesWithData() == 0 && fRemoved.CountBossesWithData() == 0)
        return kSuccess;
    int32 start = 0, end = 0;
    InterfacePtr<ITextModel> model = TextOf(fObject, &start, &end);
    InterfacePtr<ITextModelCmds> cmds(model.get(), UseDefaultIID());
    if (!cmds)
        return kScriptNotTextError;

    // The lists split by strand: removals first, so that a class both removed and added ends up
    // applied.
    struct Change {
        ClassID strand;
        bool remove;
        boost::shared_ptr<AttributeBossList> list;
    };
    std::vector<Change> changes;
    // Up to four changes result, one for each pairing of removal or addition with a strand that
    // has attributes to carry.
    for (const bool remove : {true, false}) {
        const AttributeBossList& source = remove ? fRemoved : fAdded;
        for (const ClassID strand : {host::kCharAttrStrandBoss, host::kParaAttrStrandBoss}) {
            auto list = boost::shared_ptr<AttributeBossList>(new AttributeBossList);
            for (int32 n = 0; n < source.CountBossesWithData(); ++n) {
                const ClassID cls = source.GetClassN(n);
                // Each class matches exactly one of the two strands, so no attribute is sent twice
                // or lost.
                if ((strand == host::kParaAttrStrandBoss) != IsParagraphClass(cls))
                    continue;
                InterfacePtr<IPMUnknown> attribute(source.QueryBossN(n, kIdentityIID));
                list->ApplyAttribute(attribute.get());
            }
            if (list->CountBossesWithData() > 0)
                changes.push_back({strand, remove, list});
        }
    }

    CmdUtils::SequenceContext sequence;
    for (const Change& change : changes) {
        InterfacePtr<ICommand> cmd(
            change.remove ? cmds->ClearOverridesCmd(start, end - start, change.list, change.strand)
                          : cmds->ApplyCmd(start, end - start, change.list, change.strand));
        if (!cmd)
            return kFailure;
        // The first command that fails ends the loop, and the changes after it are not processed.
        if (const ErrorCode result = CmdUtils::ProcessCommand(cmd.get()); result != kSuccess)
            return result;
    }
    return kSuccess;
}
