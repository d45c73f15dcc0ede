// The hyperlink utility: makes sources, destinations and hyperlinks, moves and deletes text
// destinations, refreshes cross-references and points page destinations at their pages.

#include <string>
#include <utility>

#include "host/command_data.h"
#include "host/hyperlinks.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/testing/hyperlinks.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "hyperlinks_internal.h"
#include "model/host_impl_ids.h"

namespace host {
namespace {

// One UTF-16 unit, so a marker takes exactly one story position. Deleting or moving a destination
// counts on that when it deletes one character and shifts indexes by one.
constexpr UTF16TextChar kMarkerChar = 0xFEFF;

// The destination a cross-reference source's hyperlink leads to, as a text destination of the
// source's document.
ITextDestination* QueryDestinationOf(IDataBase* db, UID source) {
    // Searches the document's table for the first hyperlink whose source matches. The reference
    // obtained is released from the InterfacePtr by forget, so the caller owns it and must hold it
    // in an InterfacePtr of its own.
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    for (int32 n = 0; table && n < table->GetHyperlinkCount(); ++n) {
        InterfacePtr<IHyperlink> link(db, table->GetNthHyperlinkUID(n), UseDefaultIID());
        // A UID has meaning only within its own database, so a hyperlink into another document is
        // passed over rather than looked up here.
        if (link && link->GetSourceUID() == source && link->GetDestinationRef().GetDataBase() == db)
            return InterfacePtr<ITextDestination>(db, link->GetDestinationUID(), UseDefaultIID()).forget();
    }
    return nullptr;
}

// Replaces the text of an unlocked cross-reference source by its text destination's name.
ErrorCode RefreshCrossReference(IDataBase* db, UID source) {
    InterfacePtr<ICrossReferenceInfo> info(db, source, UseDefaultIID());
    InterfacePtr<IRangeObject> range(db, source, UseDefaultIID());
    InterfacePtr<ITextDestination> destination(QueryDestinationOf(db, source));
    InterfacePtr<ITextModel> model(db, range ? range->GetTextModelUID() : kInvalidUID, UseDefaultIID());
    // Plain hyperlink sources end here too, since they have no cross-reference information or have
    // it switched off. CreateHyperlink relies on this when it calls for a source of either kind.
    if (!info || !info->IsCrossReference() || info->IsLocked() || !destination || !model)
        return kFailure;
    const int32 start = range->GetStart();
    const int32 length = range->GetLength();
    // The name is copied into a string of its own because GetName returns a temporary that is gone
    // after this statement.
    const std::u16string name(destination->GetName().View());
    // An empty name leaves just the deletion, with no insertion of nothing.
    if (!model->Delete(start, length) || (!name.empty() && !model->Insert(start, name)))
        return kFailure;
    // The range has to be set again because following the two edits would misplace it. For a
    // source at 10 with length 4 and the name "Intro", the deletion shrinks it to 10 with length 0
    // and the insertion at 10 pushes it to 15. Replaced puts it back at 10 with length 5 and
    // records 10 and 4 as the previous range.
    range->Replaced(start, length, static_cast<int32>(name.size()));
    return kSuccess;
}

// A name the user may give a new destination: any unused one when the host names it.
bool NameAvailable(IDataBase* db, const PMString& name, bool16 nameByUser) {
    // With nameByUser off the name is not tested at all. With it on, an empty name and one that
    // FindDestinationByName already finds are both refused.
    return !nameByUser || (!name.IsEmpty() && FindDestinationByName(db, name) == kInvalidUID);
}

// The index must be that of an existing character, not the position after the last one: a story
// with a total length of 8 takes 0 to 7.
bool IsInsertionIndex(IDataBase* db, UID story, int32 index) {
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    return model && index >= 0 && index < model->TotalLength();
}

// The end is exclusive and may equal start, which gives an empty range. It must also lie below the
// total length, so with a length of 8 the range 0 to 7 passes and 0 to 8 does not.
bool IsRange(const UIDRef& story, int32 start, int32 end) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    return model && start >= 0 && start <= end && end < model->TotalLength();
}

// The hyperlink's own name, else "Hyperlink"; a name another hyperlink has gets a number.
PMString UniqueHyperlinkName(IDataBase* db, const PMString& name) {
    // The table is used below without a test, so callers must have made sure the document has one,
    // as CreateHyperlink does.
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    auto taken = [&](const PMString& candidate) {
        for (int32 n = 0; n < table->GetHyperlinkCount(); ++n) {
            InterfacePtr<IHyperlink> link(db, table->GetNthHyperlinkUID(n), UseDefaultIID());
            if (link && link->GetName() == candidate)
                return true;
        }
        return false;
    };
    const std::u16string base(name.IsEmpty() ? std::u16string(u"Hyperlink") : std::u16string(name.View()));
    PMString chosen(base.data(), static_cast<int32>(base.size()));
    // Each try appends the number to the base, not to the last try, so a taken "Link" becomes
    // "Link 2" and then "Link 3". The table is finite, so an unused number is reached.
    for (int32 n = 2; taken(chosen); ++n) {
        const std::string number = " " + std::to_string(n);
        const std::u16string text = base + std::u16string(number.begin(), number.end());
        chosen = PMString(text.data(), static_cast<int32>(text.size()));
    }
    return chosen;
}

// Holds no data of its own: what it makes is kept in the database passed in, and the one shared
// setting is the handler that PageDestinationHandler returns. Out parameters may be null, and are
// written after the work has succeeded, except that created also reports a failure.
class HyperlinkUtils final : public CPMUnknown<IHyperlinkUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Goes through the sources in list order and stops at the first that cannot be refreshed.
    // Sources before it keep their new text. An empty list, or one without a database, counts as
    // success.
    ErrorCode UpdateCrossReferenceSources(const UIDList& sources) override {
        IDataBase* db = sources.GetDataBase();
        for (int32 i = 0; db && i < sources.Length(); ++i) {
            if (RefreshCrossReference(db, sources[i]) != kSuccess)
                return kFailure;
        }
        return kSuccess;
    }

    ErrorCode SetPageDestination(IDataBase* db, UID destination, UID page, const PMRect&, int32,
                                 PMReal) override {
        // An installed handler takes over completely: it runs before the arguments are checked,
        // and its result is returned as it is.
        if (PageDestinationHandler())
            return PageDestinationHandler()(destination, page);
        InterfacePtr<IPageDestination> target(db, destination, UseDefaultIID());
        if (!target || db->GetClass(page) != kPageBoss)
            return kFailure;
        // Just the page changes. The present zoom and zoom setting are read back because Set
        // replaces all three, and the rectangle and zoom passed in are not used.
        target->Set(page, target->GetZoom(), target->GetZoomSetting());
        return kSuccess;
    }

    ErrorCode CreateHyperlink(IDataBase* sourceDb, UID source, IDataBase* destinationDb, UID destination,
                              int32, const PMString& name, bool16 visible, int32, bool16 borderVisible,
                              int32 width, UID color, int32 highlight, int32 borderStyle, const PMString&,
                              UID* hyperlink) override {
        // A null destination database means that the destination is in the source's own document.
        IDataBase* targetDb = destinationDb ? destinationDb : sourceDb;
        InterfacePtr<IHyperlinkOfSource> owner(sourceDb, source, UseDefaultIID());
        InterfacePtr<IHyperlinkDestination> target(targetDb, destination, UseDefaultIID());
        InterfacePtr<IHyperlinkTable> table(sourceDb, sourceDb ? sourceDb->GetRootUID() : kInvalidUID,
                                            UseDefaultIID());
        // A source carries at most one hyperlink, so one that already has a hyperlink UID is
        // refused. All the checks come before NewUID, so a refusal leaves nothing behind.
        if (!owner || owner->GetHyperlinkUID() != kInvalidUID || !target || !table)
            return kFailure;
        const UID made = sourceDb->NewUID(kHyperlinkBoss);
        InterfacePtr<IHyperlink> link(sourceDb, made, UseDefaultIID());
        link->Set(source, destination);
        // Null stands for the hyperlink's own document, which GetDestinationRef then falls back
        // to.
        link->SetDestinationDocument(targetDb != sourceDb ? targetDb : nullptr);
        // The name is chosen before the hyperlink enters the table, so the search for taken names
        // does not meet the new one.
        link->SetName(UniqueHyperlinkName(sourceDb, name));
        link->SetHidden(visible ? kFalse : kTrue);
        InterfacePtr<IHyperlinkAppearance>(link.get(), UseDefaultIID())
            ->Set(borderVisible, width, color, highlight, borderStyle);
        // The hyperlink must be complete and in the table before the refresh below, because
        // RefreshCrossReference finds the destination by searching the table. The refresh's result
        // is left aside: it fails for a plain text source, which is no reason to fail the
        // hyperlink.
        table->AddHyperlink(made);
        owner->SetHyperlinkUID(made);
        // A cross-reference shows its anchor's name from the start.
        if (target->GetKind() == IHyperlinkDestination::kTextAnchor && targetDb == sourceDb)
            RefreshCrossReference(sourceDb, source);
        if (hyperlink)
            *hyperlink = made;
        return kSuccess;
    }

    ErrorCode NewHyperlinkTextSource(const UIDRef& story, int32 start, int32 end, UID characterStyle, bool16,
                                     UID* source) override {
        IDataBase* db = story.GetDataBase();
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        // IsRange comes first on purpose: it is false when the story has no text model, so db is
        // not used for the style check in that case.
        if (!IsRange(story, start, end) || (characterStyle != kInvalidUID && !db->IsValidUID(characterStyle)))
            return kFailure;
        const UID made = db->NewUID(kHyperlinkTextSourceBoss);
        // The range object stores a length, not an end, so 5 to 9 becomes start 5 and length 4.
        AddRangeObject(db, story.GetUID(), made, start, end - start);
        if (characterStyle != kInvalidUID) {
            // QueryStrand hands back a plain interface pointer for the ID asked for, hence the
            // cast. The InterfacePtr then looks after the reference.
            InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
                model->QueryStrand(kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
            strand->ApplyStyle(start, end - start, characterStyle);
        }
        if (source)
            *source = made;
        return kSuccess;
    }

    // Makes the source without touching the text, as there is no hyperlink yet to say what it
    // should show. CreateHyperlink fills in the name once it joins the source to a text
    // destination of the same document.
    ErrorCode NewCrossReferenceSource(const UIDRef& story, int32 start, int32 end, UID format, bool16,
                                      UID* source) override {
        IDataBase* db = story.GetDataBase();
        if (!IsRange(story, start, end) || !InterfacePtr<ICrossReferenceFormat>(db, format, UseDefaultIID()))
            return kFailure;
        const UID made = db->NewUID(kCrossReferenceSourceBoss);
        // The source starts unlocked, which RefreshCrossReference requires before it replaces the
        // text.
        InterfacePtr<ICrossReferenceInfo>(db, made, UseDefaultIID())->Set(kTrue, format, kFalse);
        AddRangeObject(db, story.GetUID(), made, start, end - start);
        if (source)
            *source = made;
        return kSuccess;
    }

    ErrorCode SetSourceFormat(const UIDRef& source, UID format) override {
        InterfacePtr<ICrossReferenceInfo> info(source, UseDefaultIID());
        if (!info || !InterfacePtr<ICrossReferenceFormat>(source.GetDataBase(), format, UseDefaultIID()))
            return kFailure;
        // Set replaces all three values, so the two that should stay are read back. The source's
        // text is not refreshed here.
        info->Set(info->IsCrossReference(), format, info->IsLocked());
        return kSuccess;
    }

    ErrorCode NewPageItemSource(IDataBase* db, UID item, UIDRef* source, const PMString&, bool16) override {
        InterfacePtr<IPageItemHyperlinkSource> data(db, item, UseDefaultIID());
        // An item whose stored source is still valid is refused. A UID whose object has since been
        // deleted does not block a new source.
        if (!data || db->IsValidUID(data->GetSourceUID()))
            return kFailure;
        const UID made = db->NewUID(kPageItemSourceBoss);
        data->SetSourceUID(made);
        if (source)
            *source = UIDRef(db, made);
        return kSuccess;
    }

    // Several items can hold the same source. The item is detached first, and the source and its
    // hyperlinks are deleted only when no other object in the database still holds that source.
    ErrorCode RemovePageItemHyperlink(const UIDRef& item) override {
        IDataBase* db = item.GetDataBase();
        InterfacePtr<IPageItemHyperlinkSource> data(item, UseDefaultIID());
        const UID source = data ? data->GetSourceUID() : kInvalidUID;
        if (source == kInvalidUID)
            return kFailure;
        // This must come before the scan, or the scan would find this very item and always
        // conclude that the source is still in use.
        data->SetSourceUID(kInvalidUID);
        for (UID other : db->GetUIDs()) {
            InterfacePtr<IPageItemHyperlinkSource> otherData(db, other, UseDefaultIID());
            if (otherData && otherData->GetSourceUID() == source)
                return kSuccess;
        }
        InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
        // Runs from the end because RemoveHyperlink closes the gap. Going forward through three
        // entries, removing entry 1 would move entry 2 into its place and the loop would step over
        // it.
        for (int32 n = table ? table->GetHyperlinkCount() - 1 : -1; n >= 0; --n) {
            const UID hyperlink = table->GetNthHyperlinkUID(n);
            InterfacePtr<IHyperlink> link(db, hyperlink, UseDefaultIID());
            if (link && link->GetSourceUID() == source) {
                table->RemoveHyperlink(hyperlink);
                db->DeleteUID(hyperlink);
            }
        }
        if (db->IsValidUID(source))
            db->DeleteUID(source);
        return kSuccess;
    }

    ErrorCode DeleteDestinations(const UIDList& destinations) override {
        IDataBase* db = destinations.GetDataBase();
        // A first pass checks the whole list before anything is deleted, so one UID that is not a
        // destination leaves the document unchanged.
        for (int32 i = 0; i < destinations.Length(); ++i) {
            if (!db || !InterfacePtr<IHyperlinkDestination>(db, destinations[i], UseDefaultIID()))
                return kFailure;
        }
        InterfacePtr<IHyperlinkTable> table(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        for (int32 i = 0; table && i < destinations.Length(); ++i) {
            if (InterfacePtr<ITextDestination> text(db, destinations[i], UseDefaultIID()); text) {
                InterfacePtr<ITextMarker> marker(db, text->GetMarkerUID(), UseDefaultIID());
                InterfacePtr<ITextModel> model(db, text->GetTextModelUID(), UseDefaultIID());
                // The position is asked for anew for each destination, since earlier deletions
                // shift the later markers: with markers at 3 and 9, the second is found at 8 once
                // the first is gone. A negative position means there is no character to delete.
                if (marker && model && marker->GetPosition() >= 0)
                    model->Delete(marker->GetPosition(), 1);
                // The marker goes before the destination, because its UID is read from the
                // destination.
                db->DeleteUID(text->GetMarkerUID());
            }
            table->RemoveDestination(destinations[i]);
            db->DeleteUID(destinations[i]);
        }
        return table ? kSuccess : kFailure;
    }

    ErrorCode NewTextDestination(IDataBase* db, UID story, int32 index, UIDRef* destination,
                                 const PMString& name, bool16 nameByUser, int32, int32 key) override {
        return MakeTextDestination(db, story, index, destination, name, nameByUser, kFalse, key);
    }

    ErrorCode NewFlaggedTextDestination(IDataBase* db, UID story, int32 index, UIDRef* destination,
                                        bool16* created, const PMString& name, int32 key) override {
        // The name counts as the user's, so it must be neither empty nor in use. The second kTrue
        // is the flag stored in the destination.
        const ErrorCode result = MakeTextDestination(db, story, index, destination, name, kTrue, kTrue, key);
        if (created)
            *created = result == kSuccess ? kTrue : kFalse;
        return result;
    }

    // Moves the marker character and keeps the marker and destination objects, so their UIDs, and
    // the hyperlinks that lead to them, stay valid. The story must be in the destination's own
    // database.
    ErrorCode MoveTextDestination(IDataBase* db, UID destination, int32, IDataBase* storyDb, UID story, int32,
                                  int32 index, int32, const PMString& name) override {
        InterfacePtr<ITextDestination> text(db, destination, UseDefaultIID());
        InterfacePtr<ITextMarker> marker(db, text ? text->GetMarkerUID() : kInvalidUID, UseDefaultIID());
        InterfacePtr<ITextModel> target(storyDb, story, UseDefaultIID());
        InterfacePtr<IOwnedItemStrand> owned(storyDb, story, UseDefaultIID());
        // Since storyDb equals db past this point, IsInsertionIndex also proves that target is not
        // null.
        if (!marker || storyDb != db || !owned || !IsInsertionIndex(db, story, index))
            return kFailure;
        const int32 old = marker->GetPosition();
        if (old >= 0) {
            InterfacePtr<ITextModel> from(db, text->GetTextModelUID(), UseDefaultIID());
            if (!from || !from->Delete(old, 1))
                return kFailure;
            // The index was given for the text before the deletion. Moving a marker from 3 to 10
            // in one story takes out character 3, so the intended place is now 9. A marker at or
            // after the index, or in another story, needs no change.
            if (text->GetTextModelUID() == story && old < index)
                --index;
        }
        if (!target->Insert(index, std::u16string(1, kMarkerChar)))
            return kFailure;
        // Ties the marker to its new character. Without it the strand would not know the marker's
        // position, which TextMarker reads from there.
        owned->SetOwnedUID(index, text->GetMarkerUID());
        marker->Set(story);
        // An empty name means keep the present one. Set writes all of the values, so the marker
        // and flag are passed back in.
        text->Set(text->GetMarkerUID(), story, text->GetFlag(), name.IsEmpty() ? text->GetName() : name);
        return kSuccess;
    }

    ErrorCode NewPageDestination(IDataBase* db, UID page, UID* destination, const PMString& name,
                                 bool16 nameByUser, PMReal zoom, const PMRect&, int32,
                                 int32 zoomSetting) override {
        // The page is checked inside the callback, after the object is made. When the callback
        // returns false, MakeDestination deletes the object again.
        return MakeDestination(
            db, kPageDestinationBoss, IHyperlinkDestination::kPage, name, nameByUser, destination,
            [&](IDataBase* d, UID made) {
                if (d->GetClass(page) != kPageBoss)
                    return false;
                InterfacePtr<IPageDestination>(d, made, UseDefaultIID())->Set(page, zoom, zoomSetting);
                return true;
            });
    }

    ErrorCode NewAutomaticPageDestination(IDataBase* db, UID page, UID* destination, const PMString&,
                                          int32 zoomSetting, PMReal zoom, const PMRect& bounds,
                                          int32 view) override {
        // Leaves the naming to the host by passing an empty name with nameByUser off. The view and
        // the zoom setting stand in a different order in the two signatures.
        return NewPageDestination(db, page, destination, PMString(), kFalse, zoom, bounds, view, zoomSetting);
    }

    ErrorCode NewURLDestination(IDataBase* db, const PMString& url, UID* destination, const PMString& name,
                                bool16 nameByUser, int32) override {
        // The URL is stored before the destination is named and listed, and is taken as given.
        return MakeDestination(db, kURLDestinationBoss, IHyperlinkDestination::kURL, name, nameByUser,
                               destination, [&](IDataBase* d, UID made) {
                                   InterfacePtr<IStringData>(d, made, UseDefaultIID())->Set(url);
                                   return true;
                               });
    }

private:
    // Shared path of the page and URL destinations: check the name, make the object, let fill set
    // its data, then name and list it. If fill or the naming fails, the object is deleted and the
    // caller's UID is not written.
    template <class F>
    static ErrorCode MakeDestination(IDataBase* db, ClassID cls, int32 kind, const PMString& name,
                                     bool16 nameByUser, UID* destination, F&& fill) {
        if (!db || !NameAvailable(db, name, nameByUser))
            return kFailure;
        const UID made = db->NewUID(cls);
        if (!fill(db, made) || NameAndAddDestination(db, made, kind, name, nameByUser) != kSuccess) {
            db->DeleteUID(made);
            return kFailure;
        }
        if (destination)
            *destination = made;
        return kSuccess;
    }

    static ErrorCode MakeTextDestination(IDataBase* db, UID story, int32 index, UIDRef* destination,
                                         const PMString& name, bool16 nameByUser, bool16 flag, int32 key) {
        // The checks come first because the next step inserts a character into the story.
        if (!db || !NameAvailable(db, name, nameByUser) || !IsInsertionIndex(db, story, index))
            return kFailure;
        const UID made = NewMarkedDestination(db, story, index, static_cast<UID>(key));
        if (made == kInvalidUID)
            return kFailure;
        InterfacePtr<ITextDestination> text(db, made, UseDefaultIID());
        // NewMarkedDestination leaves the flag off, so Set is called again to store the requested
        // one. The name stays empty until NameAndAddDestination gives it.
        text->Set(text->GetMarkerUID(), story, flag, PMString());
        NameAndAddDestination(db, made, IHyperlinkDestination::kTextAnchor, name, nameByUser);
        if (destination)
            *destination = UIDRef(db, made);
        return kSuccess;
    }
};

}  // namespace

// The single handler is a function-local static, created at first use. Returning a reference lets
// the test setter and ResetHyperlinks replace it, and while it is empty SetPageDestination does
// its own work.
std::function<ErrorCode(UID, UID)>& PageDestinationHandler() {
    static std::function<ErrorCode(UID, UID)> handler;
    return handler;
}

// Adds the interface to the utilities boss, where UtilsBoss queries look. There is no ReadWrite
// entry because the class has nothing to save.
void RegisterHyperlinkUtilsClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kHyperlinkUtilsImpl, &MakeImplementation<HyperlinkUtils>},
    };
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IHyperlinkUtils::kDefaultIID}, kHyperlinkUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {
// Passing an empty function brings back the built-in behaviour of SetPageDestination.
void SetPageDestinationHandler(std::function<ErrorCode(UID, UID)> handler) {
    PageDestinationHandler() = std::move(handler);
}
}  // namespace host::testing
