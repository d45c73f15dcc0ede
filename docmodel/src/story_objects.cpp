// What a story puts at its insertion point besides text: items anchored inline, named text
// anchors and hyperlinks over its text. Each keeps the story's range in step with the marker
// characters the host inserts and removes for them.

#include <algorithm>

#include "docmodel/anchored_settings.h"
#include "docmodel/hyperlink_record.h"
#include "docmodel/story.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/strands.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// Unicode's object replacement character, which holds the item's place in the text.
constexpr UTF16TextChar kAnchorChar = 0xFFFC;

// The object of `cls` that the character at the absolute index stands for; 0 for none.
UID OwnedItemOfClass(ITextModel* model, int32 index, ClassID cls) {
    // The model must not be null. An object of another class counts as none, so callers can probe
    // one class after another at the same character.
    InterfacePtr<IOwnedItemStrand> owned(model, UseDefaultIID());
    const UID uid = owned ? owned->GetOwnedUID(index) : kInvalidUID;
    IDataBase* db = model->GetStoryRef().GetDataBase();
    return uid != kInvalidUID && db && db->GetClass(uid) == cls ? uid : kInvalidUID;
}

}  // namespace

// The position is relative to the story's thread. An inline item is tried first, then a table; if
// the character stands for neither, the reference stays invalid.
ZqInlineItem::ZqInlineItem(const ZqStory& story, int32 position)
    : K2ZqPageItemRef(story.ZqBaseStory::GetDocument(), kInvalidUID) {
    ITextModel* model = story.GetTextModel();
    if (!model)
        return;
    const int32 index = story.GetThreadStart() + position;
    UID uid = OwnedItemOfClass(model, index, host::kInlineBoss);
    if (uid == kInvalidUID)
        uid = OwnedItemOfClass(model, index, host::kTableModelBoss);
    SetUID(uid);
}

// Works in two steps: a placeholder character goes in over the current range, then MakeInline ties
// the item to it. Returns the item's UID, or kInvalidUID if either step fails.
UID ZqStory::InsertInlinePageItem(const ZqPageItem& item, const AnchoredObjectSettings* settings) {
    const UTF16TextChar anchor = kAnchorChar;
    if (!InsertText(&anchor, 1))
        return kInvalidUID;
    Flush(kFlushHeldTextOpen);
    // Relies on the insertion having moved the range behind the placeholder: with the range now at
    // 8, the placeholder is at 7.
    const int32 position = GetRange().start - 1;
    if (MakeInline(position, item, settings))
        return item.GetUID();
    // The error is cleared before the placeholder is deleted, because that deletion is itself a
    // host command. The range then returns to where the placeholder stood.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    DeleteRange(position, position + 1);
    SetRange(position, position, false);
    return kInvalidUID;
}

bool ZqStory::MakeInline(int32 position, const ZqPageItem& item, const AnchoredObjectSettings* settings) {
    if (!fTextModel)
        return false;
    // Read before the command runs, so that an item whose state was set gets it back afterwards.
    const bool state = item.GetItemState();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kMakeInlineCmdBoss));
    InterfacePtr<IRangeData> range(cmd.get(), UseDefaultIID());
    InterfacePtr<IUIDData> target(cmd.get(), UseDefaultIID());
    if (!range || !target)
        return false;
    const int32 index = fThreadStart + position;
    range->Set({index, index});
    target->Set(item.GetRef());
    // The settings travel on the command itself, so they must be applied before it is processed.
    if (settings)
        AnchoredObjectSettings::Apply(*settings, cmd.get());
    cmd->SetItemList(UIDList(fTextModel->GetStoryRef()));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess)
        return false;
    if (state)
        item.SetItemState(true);
    fPendingInlineItems.push_back(static_cast<int32>(item.GetUID()));
    return true;
}

// Goes from the character to its marker, and from the marker to the destination that it belongs
// to. The spec may be null when the caller only wants to know whether an anchor is there.
bool ZqStory::GetTextAnchorAt(int32 position, TextAnchorSpec* spec) const {
    if (!fTextModel)
        return false;
    IDataBase* db = fTextModel->GetStoryRef().GetDataBase();
    const UID marker = OwnedItemOfClass(fTextModel, fThreadStart + position, host::kTextMarkerBoss);
    InterfacePtr<ITextMarker> markerData(db, marker, UseDefaultIID());
    InterfacePtr<ITextDestination> destination(db, markerData ? markerData->GetDestinationUID() : kInvalidUID,
                                               UseDefaultIID());
    if (!destination)
        return false;
    if (spec) {
        spec->name = destination->GetName();
        spec->flag = destination->GetFlag() ? 1 : 0;
    }
    return true;
}

// A key that is already waiting is not queued a second time.
void ZqStory::QueuePendingDestination(int32 key) {
    if (std::find(fPendingDestinations.begin(), fPendingDestinations.end(), key) ==
        fPendingDestinations.end())
        fPendingDestinations.push_back(key);
}

// Makes, moves or remakes the named anchor at the start of the range. The two output pointers may
// be null and are written only when the anchor is taken out of another text model; they then tell
// the caller which model lost a character and at what absolute position.
UID ZqStory::PlaceTextAnchor(const TextAnchorSpec& spec, UID* otherTextModel, int32* otherPosition) {
    ZqDocument* document = ZqBaseStory::GetDocument();
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!document || !utils || !fTextModel)
        return kInvalidUID;
    IDataBase* db = document->GetDataBase();
    const UID model = fTextModel->GetStoryRef().GetUID();
    // Read through the virtual table: a buffered story writes its held text first, so the
    // anchor follows the text written before it.
    int32 at = GetRange().start;
    auto handBack = [&](UID textModel, int32 position) {
        if (otherTextModel)
            *otherTextModel = textModel;
        if (otherPosition)
            *otherPosition = position;
    };
    const UID existing = document->FindDestinationByName(spec.name);
    int32 key = 0;
    if (InterfacePtr<ITextDestination> anchor(db, existing, UseDefaultIID()); anchor) {
        const UID itsModel = anchor->GetTextModelUID();
        InterfacePtr<IHyperlinkDestination> destination(anchor.get(), UseDefaultIID());
        InterfacePtr<ITextMarker> marker(db, anchor->GetMarkerUID(), UseDefaultIID());
        // The old position is read before the anchor is deleted or moved, since the range has to
        // be corrected by it afterwards.
        const int32 absolute = marker ? marker->GetPosition() : -1;
        const int32 old = absolute - fThreadStart;
        const bool here = itsModel == model;
        // A flagged anchor is not moved. If either the old or the new one is flagged, the old one
        // is deleted and control goes on to the creation code below.
        if (anchor->GetFlag() || spec.flag) {
            // Made again below, under the same key, so hyperlinks to it lead to the new one.
            if (utils->DeleteDestinations(UIDList(db, existing)) == kSuccess) {
                if (here) {
                    // The deleted marker was a character of this story, so the range may have
                    // moved and the insertion position must be read again. With the marker at 3
                    // and the range at 10, the new anchor goes in at 9.
                    OnInsertDelete(old, -1);
                    at = GetRange().start;
                } else {
                    handBack(itsModel, absolute);
                }
                key = destination ? destination->GetKey() : 0;
                QueuePendingDestination(key);
            } else {
                ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            }
        } else {
            // An anchor that is already in the right place is left alone, and its UID is returned.
            if (!here || old != at) {
                if (utils->MoveTextDestination(db, existing, 1, db, model, 1, fThreadStart + at, 0,
                                               PMString()) == kSuccess) {
                    if (here) {
                        // A move within the story is a removal followed by an insertion, in that
                        // order. From 3 to 10, the removal brings the target down to 9; from 12 to
                        // 10, the target stays 10.
                        OnInsertDelete(old, -1);
                        OnInsertDelete(old < at ? at - 1 : at, 1);
                    } else {
                        // The other story loses the character and is the caller's to adjust; this
                        // one only gains it.
                        handBack(itsModel, absolute);
                        OnInsertDelete(at, 1);
                    }
                    QueuePendingDestination(destination ? destination->GetKey()
                                                        : static_cast<int32>(existing));
                } else {
                    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
                }
            }
            // A moved anchor keeps its UID, so nothing new is created for it.
            return existing;
        }
    }
    UIDRef made;
    bool16 created = kFalse;
    if (spec.flag) {
        // This call also reports through an output argument whether it created anything, so
        // success needs both that and the return code.
        if (utils->NewFlaggedTextDestination(db, model, fThreadStart + at, &made, &created, spec.name, key) !=
            kSuccess)
            created = kFalse;
    } else {
        created = utils->NewTextDestination(db, model, fThreadStart + at, &made, spec.name, kTrue, 0, key) ==
                  kSuccess;
    }
    if (!created) {
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return kInvalidUID;
    }
    // The new marker takes up one character in the text.
    OnInsertDelete(at, 1);
    return made.GetUID();
}

// Start and end are relative to the thread. A valid UID in destination is used as it is; otherwise
// a destination is found or created from the spec and written back. From there, plain hyperlinks
// and cross-references take separate routes, each making a source over the text and then linking
// it to the target.
bool ZqStory::AddHyperlink(int32 start, int32 end, UID* destination, const HyperlinkSpec& spec) {
    ZqDocument* document = ZqBaseStory::GetDocument();
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (!document || !utils || !IsValid())
        return false;
    Flush(kFlushRecompose);
    IDataBase* db = document->GetDataBase();
    const UIDRef story = fTextModel->GetStoryRef();
    UID target = destination ? *destination : kInvalidUID;
    if (target == kInvalidUID)
        target = document->FindOrCreateDestination(spec, this);
    if (destination)
        *destination = target;
    if (target == kInvalidUID)
        return false;
    const int32 absoluteStart = fThreadStart + start;
    const int32 absoluteEnd = fThreadStart + end;
    const bool16 visible = spec.hidden == 0 ? kTrue : kFalse;

    if (spec.destinationKind != HyperlinkSpec::kSharedDestination) {
        // A plain hyperlink needs text to cover. A cross-reference may start from an empty range,
        // because the host generates its text.
        if (start >= end)
            return false;
        // On this route the field holds the name of a character style; on the cross-reference
        // route below it names a format.
        const std::u16string_view style = spec.destinationDocument.View();
        const UID characterStyle =
            document->FindCharacterStyle(style.data(), static_cast<int32>(style.size()));
        UID source = kInvalidUID;
        if (utils->NewHyperlinkTextSource(story, absoluteStart, absoluteEnd, characterStyle, visible,
                                          &source) != kSuccess)
            return false;
        // CreateHyperlink returns 0 on success.
        return document->CreateHyperlink(UIDRef(db, source), target, spec, 0) == 0;
    }

    // The cross-reference's generated text takes the pending character formatting.
    if (start == end) {
        InterfacePtr<ITextModelCmds> cmds(fTextModel, UseDefaultIID());
        const UID* style = fCharacterAgent->GetStyle();
        // The command gets its own copy of the attributes, so the agent's list is not shared with
        // it.
        auto overrides =
            boost::shared_ptr<AttributeBossList>(new AttributeBossList(*fCharacterAgent->GetAttributes()));
        if (cmds) {
            InterfacePtr<ICommand> applyStyle(cmds->ApplyStyleCmd(
                absoluteStart, 0, style ? *style : kInvalidUID, host::kCharAttrStrandBoss, 0));
            if (applyStyle)
                CmdUtils::ProcessCommand(applyStyle.get());
            InterfacePtr<ICommand> applyOverrides(
                cmds->ApplyCmd(absoluteStart, 0, overrides, host::kCharAttrStrandBoss));
            if (applyOverrides)
                CmdUtils::ProcessCommand(applyOverrides.get());
        }
    }
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    if (!table)
        return false;
    const PMString anchorName(host::kTextAnchorNameFormat,
                              static_cast<int32>(std::size(host::kTextAnchorNameFormat) - 1));
    // The source starts with the format of this name, or with the first format in the table if
    // there is none.
    UID format = table->FindCrossReferenceFormat(anchorName);
    if (format == kInvalidUID)
        format = table->GetNthCrossReferenceFormatUID(0);
    UID source = kInvalidUID;
    if (utils->NewCrossReferenceSource(story, absoluteStart, absoluteEnd, format, visible, &source) !=
        kSuccess)
        return false;
    const bool made = document->CreateHyperlink(UIDRef(db, source), target, spec, 0) == 0;
    // A format named in the spec replaces the starting one only if it exists and differs; an
    // unknown name leaves the source as it is.
    if (!spec.destinationDocument.IsEmpty()) {
        const UID named = table->FindCrossReferenceFormat(spec.destinationDocument);
        if (named != kInvalidUID && named != format)
            utils->SetSourceFormat(UIDRef(db, source), named);
    }
    InterfacePtr<IHyperlinkTextSource> textSource(db, source, UseDefaultIID());
    InterfacePtr<IRangeObject> range(textSource ? textSource->GetRangeObjectRef() : kInvalidUIDRef,
                                     UseDefaultIID());
    // The length is read after any change of format, since that can change the generated text. If
    // 12 characters are generated at an empty 4..4, a caret at 4 moves to 16. The range is
    // corrected even when the hyperlink itself failed, because the source is already in the text.
    if (range)
        OnReplace(start, end - start, range->GetLength(), true);
    return made;
}
