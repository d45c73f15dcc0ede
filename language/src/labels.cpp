/*
 * Reads fields out of a label's raw record and carries whole records to and from text attributes.
 * Presence and name come from 16-bit words at fixed offsets. Reading a label goes through the
 * attribute list of a set, while applying one wraps the record in a fresh attribute object and
 * hands that to a set or a story.
 */
#include "language/labels.h"

#include <cstring>

#include "docmodel/attribute_set.h"
#include "docmodel/attribute_set_mgr.h"
#include "docmodel/story.h"
#include "host/object_model.h"

namespace {

constexpr std::size_t kNameOffset = 514;
constexpr std::size_t kSecondWordOffset = 1026;
// 256 units from offset 514 take 512 bytes and end at 1026, just where the second word begins.
constexpr std::size_t kNameCapacity = 256;

// Copying the bytes avoids an unaligned read; the caller must keep offset + 2 within the record.
uint16 WordAt(const LabelRecord& record, std::size_t offset) {
    uint16 word = 0;
    std::memcpy(&word, record.bytes.data() + offset, sizeof word);
    return word;
}

InterfacePtr<ITextAttrLabel> NewLabelAttribute(const LabelRecord& record) {
    InterfacePtr<ITextAttrLabel> label(static_cast<ITextAttrLabel*>(
        CreateObject(host::kTextAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID})));
    if (label)
        label->Set(record);
    return label;
}

}  // namespace

bool IsLabelPresent(const LabelRecord& record) {
    return WordAt(record, 0) != 0 && WordAt(record, kSecondWordOffset) != 0;
}

U16String GetLabelName(const LabelRecord& record) {
    U16String name;
    // The name ends at the first zero unit or after 256 units, so a full name needs no terminator.
    for (std::size_t n = 0; n < kNameCapacity; ++n) {
        const auto unit = static_cast<UTF16TextChar>(WordAt(record, kNameOffset + 2 * n));
        if (unit == 0)
            break;
        name.push_back(unit);
    }
    return name;
}

bool GetCharacterLabel(const IK2AttributeAgent* set, LabelRecord* record) {
    const AttributeBossList* overrides = set ? set->GetAttributes() : nullptr;
    InterfacePtr<ITextAttrLabel> label(
        overrides ? static_cast<ITextAttrLabel*>(overrides->QueryByClassID(
                        host::kTextAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID}))
                  : nullptr);
    // On failure the caller's record stays as it was.
    if (!label || !record)
        return false;
    *record = label->Get();
    return true;
}

bool GetLabelFromAttributes(const K2AttributeSetMgr& manager, LabelRecord* record) {
    return GetCharacterLabel(manager.GetAgent(), record);
}

bool CopyLabel(const LabelRecord& record, LabelRecord* copy) {
    if (!IsLabelPresent(record))
        return false;
    // A null copy turns the call into a mere test for presence.
    if (copy)
        *copy = record;
    return true;
}

void ApplyLabelToAttributeSet(K2AttributeSet* set, const LabelRecord& record) {
    if (!set)
        return;
    if (InterfacePtr<ITextAttrLabel> label = NewLabelAttribute(record))
        set->ApplyAttribute(label.get());
}

void ApplyLabelToStory(ZqStory* story, const LabelRecord& record) {
    if (!story)
        return;
    if (InterfacePtr<ITextAttrLabel> label = NewLabelAttribute(record))
        story->Character().ApplyAttribute(label.get(), host::kTextAttrLabelBoss);
}
