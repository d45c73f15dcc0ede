// Text runs: their read-only attribute agents, their text, and what their characters are.

#include "docmodel/text_runs.h"

#include <algorithm>

#include "docmodel/story.h"
#include "docmodel/strand_agent.h"
#include "host/hyperlinks.h"
#include "host/object_model.h"
#include "host/persistence.h"
#include "host/strands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

constexpr UTF16TextChar kTableStartChar = 0x0016;
constexpr UTF16TextChar kTableContinuedChar = 0x0017;
constexpr UTF16TextChar kChar0018 = 0x0018;
constexpr UTF16TextChar kChar0019 = 0x0019;
constexpr UTF16TextChar kTextAnchorChar = 0xFEFF;
constexpr UTF16TextChar kObjectChar = 0xFFFC;

// One empty list is built on the first call and shared by the agents. It lets fOverrides start out
// non-null, which the IsEqual call in LoadAt relies on.
const std::shared_ptr<const AttributeBossList>& EmptyOverrides() {
    static const auto empty = std::make_shared<const AttributeBossList>();
    return empty;
}

}  // namespace

TextRunKind ClassifySpecialCharacter(UTF16TextChar unit, const IOwnedItemStrand* owned, int32 index) {
    switch (unit) {
    case kTableStartChar:
    case kTableContinuedChar:
        return kRunTable;
    case kChar0018:
        return kRunChar0018;
    case kChar0019:
        return kRunChar0019;
    case kObjectChar:
        return kRunInlineObject;
    // The character alone does not decide here. It counts as an anchor only if the strand owns an
    // object at this index and that object's class is kTextMarkerBoss; with no strand, no owned
    // UID or no database it is ordinary text.
    case kTextAnchorChar: {
        const UID marker = owned ? owned->GetOwnedUID(index) : kInvalidUID;
        IDataBase* db = marker != kInvalidUID ? host::GetUIDRef(owned).GetDataBase() : nullptr;
        return db && db->GetClass(marker) == host::kTextMarkerBoss ? kRunTextAnchor : kRunText;
    }
    default:
        return kRunText;
    }
}

// The agent takes its own reference to the strand. The run constructors pass a raw pointer out of
// a temporary InterfacePtr that lets go once the initialiser ends, so without the AddRef the agent
// could be left holding a released strand.
K2TextRunAttrAgent::K2TextRunAttrAgent(IAttributeStrand* strand)
    : fStrand(strand), fOverrides(EmptyOverrides()) {
    if (fStrand)
        fStrand->AddRef();
}

K2TextRunAttrAgent::~K2TextRunAttrAgent() {
    if (fStrand)
        fStrand->Release();
}

// The index is a position in the strand, thread start included, not an offset in the run. Without
// a strand the style and overrides stay as they were.
void K2TextRunAttrAgent::LoadAt(int32 index) {
    if (!fStrand)
        return;
    fStyle = fStrand->GetStyleUID(index, nullptr);
    // Only the list loaded last is compared, so positions with overrides X, Y, X make three copies
    // while X, X, Y make two. A change swaps the pointer and leaves the old list untouched for
    // whoever still holds it.
    const AttributeBossList* overrides = fStrand->GetLocalOverrides(index, nullptr, nullptr);
    // Runs that carry the same overrides share one copy.
    if (!overrides || overrides->CountBossesWithData() == 0)
        fOverrides = EmptyOverrides();
    else if (!fOverrides->IsEqual(overrides, nullptr))
        fOverrides = std::make_shared<const AttributeBossList>(*overrides);
}

ZqBaseTextRun::ZqBaseTextRun(ZqStory* story) : fStory(story) { ZqRetain(fStory); }

ZqBaseTextRun::~ZqBaseTextRun() { ZqRelease(fStory); }

// The range is half-open and counted from the start of the thread: 5 to 9 covers four units. Code
// that addresses the strands or the model has to add GetThreadStart() first.
void ZqBaseTextRun::Set(int32 start, int32 end, TextRunKind kind) {
    fStart = start;
    fEnd = end;
    fKind = kind;
}

IAttributeStrand* ZqBaseTextRun::QueryStrand(ClassID strand) const {
    return QueryAttributeStrand(fStory ? fStory->GetTextModel() : nullptr, strand);
}

// The string is sized for the whole range, then cut to what the story wrote: a run from 5 to 9
// asks for 4 units and ends with 3 if only 3 arrive. A reversed range or a missing story gives an
// empty string, and the result is still true.
bool ZqBaseTextRun::GetText(U16String* text) const {
    text->resize(static_cast<std::size_t>(std::max(fEnd - fStart, 0)));
    const int32 written = fStory && !text->empty()
                              ? fStory->GetText(fStart, fEnd, text->data(), static_cast<int32>(text->size()))
                              : 0;
    text->resize(static_cast<std::size_t>(written));
    return true;
}

// The offset counts from the start of the run. In a run from 10 to 15, offset 3 reads from 13 up
// to 15, and offset 5 is already past the end and gives 0.
int32 ZqBaseTextRun::GetTextFrom(UTF16TextChar* buffer, int32 capacity, int32 offset) const {
    if (offset < 0 || fStart + offset >= fEnd || !fStory)
        return 0;
    return fStory->GetText(fStart + offset, fEnd, buffer, capacity);
}

UID ZqBaseTextRun::GetMarkerObjectUID() const {
    ITextModel* model = fStory ? fStory->GetTextModel() : nullptr;
    InterfacePtr<IRangeObjectUtils> utils = UtilsBoss::QueryUtils<IRangeObjectUtils>();
    if (!model || !utils)
        return kInvalidUID;
    const int32 threadStart = fStory->GetThreadStart();
    // The position looked up depends on the kind. With the thread at 100 and a run from 20 to 21,
    // a range start looks at 120, a range end at 119, the unit before it, and other kinds at 121.
    // The clamp keeps a range end at the very beginning from going below 0.
    int32 position = threadStart + fEnd;
    if (fKind == kRunRangeStart)
        position = threadStart + fStart;
    else if (fKind == kRunRangeEnd)
        position = std::max(threadStart + fStart - 1, 0);
    InterfacePtr<IRangeObject> range(utils->QueryRangeObjectAt(model, position, position));
    // The utility names objects that start at the position; one that only holds it (as the
    // object that an end marker closes does) is found among those overlapping it.
    if (!range) {
        const UIDList holding = utils->GetRangeObjects(model, position, position);
        // If several objects hold the position, the first in the list is taken.
        if (holding.Length() > 0)
            range = InterfacePtr<IRangeObject>(holding.GetDataBase(), holding[0], UseDefaultIID());
    }
    return range ? range->GetOwnerRef().GetUID() : kInvalidUID;
}

// fAgent is a member and so is constructed after both bases. The manager is handed its address
// before the agent is ready, and the agent can be used only once the last initialiser has run.
ZqPAttrRun::ZqPAttrRun(ZqStory* story)
    : ZqBaseTextRun(story),
      ZqParagraphAttributeMgr(story ? story->ZqBaseStory::GetDocument() : nullptr, &fAgent),
      fAgent(InterfacePtr<IAttributeStrand>(QueryStrand(host::kParaAttrStrandBoss)).get()) {}

// The run must have been built with a story. Attributes are read at the first unit only (thread
// start 200 and start 15 load position 215), so they describe the whole run only if it does not
// cross an attribute change.
void ZqPAttrRun::Set(int32 start, int32 end, TextRunKind kind) {
    ZqBaseTextRun::Set(start, end, kind);
    fAgent.LoadAt(GetStory()->GetThreadStart() + start);
}

ZqCAttrRun::ZqCAttrRun(ZqStory* story)
    : ZqBaseTextRun(story),
      ZqCharacterAttributeMgr(story ? story->ZqBaseStory::GetDocument() : nullptr, &fAgent),
      fAgent(InterfacePtr<IAttributeStrand>(QueryStrand(host::kCharAttrStrandBoss)).get()) {}

void ZqCAttrRun::Set(int32 start, int32 end, TextRunKind kind) {
    ZqBaseTextRun::Set(start, end, kind);
    fAgent.LoadAt(GetStory()->GetThreadStart() + start);
}

ZqTextRun::ZqTextRun(ZqStory* story)
    : ZqBaseTextRun(story),
      ZqTextAttributeMgr(story ? story->ZqBaseStory::GetDocument() : nullptr, &fParagraphAgent,
                         &fCharacterAgent),
      fParagraphAgent(InterfacePtr<IAttributeStrand>(QueryStrand(host::kParaAttrStrandBoss)).get()),
      fCharacterAgent(InterfacePtr<IAttributeStrand>(QueryStrand(host::kCharAttrStrandBoss)).get()) {}

void ZqTextRun::Set(int32 start, int32 end, TextRunKind kind) {
    ZqBaseTextRun::Set(start, end, kind);
    // Both strands are addressed by the same story position, so one sum serves both agents and
    // keeps them in step.
    const int32 at = GetStory()->GetThreadStart() + start;
    fParagraphAgent.LoadAt(at);
    fCharacterAgent.LoadAt(at);
}
