#pragma once
// Labels on text: the label attribute's record, whether it is present and the name the
// language reads from it, read from attribute sets and put on text about to be written.

#include "foundation/u16_string.h"
#include "host/attributes.h"

class IK2AttributeAgent;
class K2AttributeSet;
class K2AttributeSetMgr;
class ZqStory;

// Its 16-bit words at bytes 0 and 1026 are both non-zero.
bool IsLabelPresent(const LabelRecord& record);
// The zero-terminated text at byte 514, at most 256 units.
U16String GetLabelName(const LabelRecord& record);

// The label among the set's overrides, read into the record.
bool GetCharacterLabel(const IK2AttributeAgent* set, LabelRecord* record);
// The same from the manager's current character attributes.
bool GetLabelFromAttributes(const K2AttributeSetMgr& manager, LabelRecord* record);
// True when the record is present; then it is copied into `copy` when one is given.
bool CopyLabel(const LabelRecord& record, LabelRecord* copy);
// Adds a label attribute holding the record to the set's overrides; nothing for a null set.
void ApplyLabelToAttributeSet(K2AttributeSet* set, const LabelRecord& record);
// The same into the story's pending character attributes.
void ApplyLabelToStory(ZqStory* story, const LabelRecord& record);
