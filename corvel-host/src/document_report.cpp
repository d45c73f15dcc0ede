/*
 * Describes a document as JSON text: its pages with their frames, its stories, inline frames,
 * hyperlinks, marks and mark references. ReportDocument builds a Reporter, which first lists the
 * stories' UIDs; the other sections then name a story by its position in that list, so the order
 * must stay fixed for the whole report. The sections read the document through its interfaces and
 * change nothing in it. Text positions are half-open ranges, start and end, and boxes are left,
 * top, right, bottom in rounded points. OversetCharacters stands apart from the class, so that it
 * can be asked about a single story.
 */
#include "host_program/document_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "foundation/custom_text_attributes.h"
#include "host/attributes.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/files.h"
#include "host/hyperlink_files.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/layout_limits.h"
#include "host/links.h"
#include "host/masters.h"
#include "host/strands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "host_program/utf8_text.h"

namespace host_program {
namespace {

using Json = nlohmann::ordered_json;

std::string Utf8(std::u16string_view units) { return Utf8Of(units); }

std::string Utf8(const PMString& text) { return text.GetUTF8String(); }

// Points to a hundredth, so that the report reads the same on every machine.
double Rounded(PMReal value) { return std::round(value * 100) / 100; }

// Subtracts the origin from both corners, so a frame whose left edge is at 648 on a page that
// starts at 612 is reported at 36. An origin of {0, 0} leaves the coordinates as they are.
Json Box(const PMRect& box, const PMPoint& origin) {
    return Json::array({Rounded(box.left - origin.x), Rounded(box.top - origin.y),
                        Rounded(box.right - origin.x), Rounded(box.bottom - origin.y)});
}

// Gathers the story list once, in its constructor, and answers from that list afterwards. A
// Reporter therefore describes the document as it stood then and should not be kept across changes
// to its stories.
class Reporter {
public:
    Reporter(IDataBase* db, const std::map<std::string, UID>& names) : fDataBase(db) {
        InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; stories && n < stories->GetStoryCount(); ++n)
            fStories.push_back(stories->GetNthStoryRef(n).GetUID());
        // Turns the map round, from name to story into story to name. emplace keeps the first
        // entry, and names come in sorted order, so a story known as both "a" and "b" is reported
        // as "a".
        for (const auto& [name, story] : names)
            fNames.emplace(story, name);
    }

    std::string Report() {
        Json report;
        report["pages"] = Pages();
        report["stories"] = Stories();
        report["inlineFrames"] = InlineFrames();
        report["hyperlinks"] = Hyperlinks();
        // One walk over a story's attribute runs fills both lists, so they are built side by side
        // and moved into the report afterwards. The report's keys come out in the order they are
        // set here, because Json is the ordered kind.
        Json marks = Json::array(), references = Json::array();
        for (std::size_t s = 0; s < fStories.size(); ++s)
            Marks(s, &marks, &references);
        report["marks"] = std::move(marks);
        report["markReferences"] = std::move(references);
        return report.dump(2) + "\n";
    }

private:
    Json StoryIndex(UID story) const {
        // A linear search that gives the position from 0, or null for a story that is not in the
        // document's story list.
        const auto found = std::find(fStories.begin(), fStories.end(), story);
        return found == fStories.end() ? Json() : Json(found - fStories.begin());
    }

    std::string Label(UID item) const {
        InterfacePtr<ILabelText> label(fDataBase, item, UseDefaultIID());
        return label ? Utf8(label->GetLabel()) : std::string();
    }

    // Spread by spread: the document's page list walks every spread to answer each page.
    Json Pages() const {
        Json pages = Json::array();
        InterfacePtr<ISpreadList> spreads(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        // Counts pages across the spreads, while index below starts again at 0 in each of them.
        // With spreads of one and two pages the numbers are 1, then 2 and 3.
        int32 number = 0;
        for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
            const UID spreadUID = spreads->GetNthSpreadUID(s);
            InterfacePtr<ISpread> spread(fDataBase, spreadUID, UseDefaultIID());
            for (int32 index = 0; spread && index < spread->GetNumPages(); ++index)
                pages.push_back(Page(spreadUID, index, spread->GetNthPageUID(index), ++number));
        }
        return pages;
    }

    Json Page(UID spread, int32 index, UID page, int32 number) const {
        // The page's bounds in its spread's coordinates. Their top left corner is the origin for
        // the boxes of the page's frames, which are measured in the same coordinates.
        const PMRect bounds = host::InnerBoundsInSpread(UIDRef(fDataBase, page));
        InterfacePtr<IAppliedMaster> applied(fDataBase, page, UseDefaultIID());
        InterfacePtr<IMasterSpread> master(fDataBase, applied ? applied->GetMasterSpreadUID() : kInvalidUID,
                                           UseDefaultIID());
        Json entry;
        entry["number"] = number;
        entry["size"] = Json::array({Rounded(bounds.Width()), Rounded(bounds.Height())});
        // Null when the page has no applied master or that master cannot be reached, which differs
        // from a master with an empty name.
        entry["master"] = master ? Json(Utf8(master->GetName())) : Json();
        Json frames = Json::array();
        // Takes the page's index within the spread, not its number in the document; passing number
        // here would ask for the wrong page.
        const UIDList items = host::ItemsOnPage(fDataBase, spread, index);
        for (int32 i = 0; i < items.Length(); ++i)
            frames.push_back(Frame(items[i], {bounds.left, bounds.top}));
        entry["frames"] = std::move(frames);
        return entry;
    }

    Json Frame(UID item, const PMPoint& origin) const {
        Json frame;
        frame["name"] = Label(item);
        frame["bounds"] = Box(host::InnerBoundsInSpread(UIDRef(fDataBase, item)), origin);
        InterfacePtr<IGraphicFrameData> data(fDataBase, item, UseDefaultIID());
        // Goes from the graphic frame's data to the text frame it holds. A frame without one, such
        // as a picture's, gets null for both story and text, so the keys are present for any
        // frame.
        InterfacePtr<IMultiColumnTextFrame> text(fDataBase, data ? data->GetTextFrameUID() : kInvalidUID,
                                                 UseDefaultIID());
        if (!text) {
            frame["story"] = Json();
            frame["text"] = Json();
            return frame;
        }
        frame["story"] = StoryIndex(text->GetTextModelRef().GetUID());
        const int32 start = text->TextStart();
        // The stretch of the story this frame shows, end excluded: a start of 120 and a span of 80
        // give [120, 200].
        frame["text"] = Json::array({start, start + text->TextSpan()});
        return frame;
    }

    Json Stories() const {
        Json stories = Json::array();
        for (const UID story : fStories) {
            InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
            InterfacePtr<IFrameList> frames(fDataBase, story, UseDefaultIID());
            Json entry;
            const auto named = fNames.find(story);
            // A name handed in by the caller comes first, then the label of the frame that holds
            // the story's first column. When both are empty the name is null.
            std::string name = named != fNames.end() ? named->second : std::string();
            if (name.empty() && frames && frames->GetFrameCount() > 0)
                name = Label(FrameOfColumn(frames->GetNthFrameUID(0)));
            entry["name"] = name.empty() ? Json() : Json(name);
            // The span counts one character more than the reported length, the story's closing
            // one. OversetCharacters subtracts the same 1, so the two figures can be compared.
            entry["length"] = model->GetPrimaryStoryThreadSpan() - 1;
            entry["overset"] = OversetCharacters(fDataBase, story);
            stories.push_back(std::move(entry));
        }
        return stories;
    }

    // Column, text frame, frame.
    UID FrameOfColumn(UID column) const {
        UID item = column;
        // Two steps up the hierarchy. A missing link on the way ends the climb with kInvalidUID,
        // which the caller passes on to Label.
        for (int32 up = 0; up < 2 && item != kInvalidUID; ++up) {
            InterfacePtr<IHierarchy> hierarchy(fDataBase, item, UseDefaultIID());
            item = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        }
        return item;
    }

    // The positions of the story's U+FFFC, read a piece at a time.
    static std::vector<int32> AnchorPositions(const ITextModel* model) {
        constexpr int32 kPiece = 1 << 16;
        std::vector<int32> positions;
        const int32 length = model->GetPrimaryStoryThreadSpan();
        // What is searched for is a single UTF-16 unit, so no match can be split between two
        // pieces. Adding start turns a place in the piece into one in the story: 10 in the second
        // piece is 65546.
        for (int32 start = 0; start < length; start += kPiece) {
            const std::u16string piece = model->GetText(start, kPiece);
            for (std::size_t at = piece.find(u'\uFFFC'); at != std::u16string::npos;
                 at = piece.find(u'\uFFFC', at + 1))
                positions.push_back(start + static_cast<int32>(at));
        }
        return positions;
    }

    Json InlineFrames() const {
        Json frames = Json::array();
        for (const UID story : fStories) {
            InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
            InterfacePtr<IOwnedItemStrand> owned(fDataBase, story, UseDefaultIID());
            for (const int32 at : AnchorPositions(model.get())) {
                const UID holder = owned ? owned->GetOwnedUID(at) : kInvalidUID;
                InterfacePtr<IHierarchy> hierarchy(fDataBase, holder, UseDefaultIID());
                // The character alone does not make an inline frame: a position that owns no item,
                // or whose holder has no child, is left out of the report.
                if (!hierarchy || hierarchy->GetChildCount() == 0)
                    continue;
                // The holder and the frame inside it are separate items. The holder carries the
                // anchoring data and the place on the page, while the picture hangs below the
                // frame, so Placement gets the one and Picture the other.
                const UID item = hierarchy->GetChildUID(0);
                InterfacePtr<IAnchoredObjectData> anchored(fDataBase, holder, UseDefaultIID());
                Json entry;
                entry["story"] = StoryIndex(story);
                entry["position"] = at;
                entry["anchored"] = anchored && anchored->GetPosition() != 0;
                Placement(holder, &entry);
                Picture(item, &entry);
                frames.push_back(std::move(entry));
            }
        }
        return frames;
    }

    // Where an inline holder stands: on the document page that holds its centre, its bounds on
    // that page and the page's number; on no document page, its bounds on the pasteboard.
    void Placement(UID holder, Json* entry) const {
        const UIDRef ref(fDataBase, holder);
        InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        const UID page = host::ItemHolderUID(ref);
        const int32 index = pages ? pages->GetPageIndex(page) : -1;
        // Page indexes start at 0 and a negative one means no document page. The holder and the
        // page are both measured in the spread, so taking off the page's corner gives bounds on
        // the page.
        if (index >= 0) {
            const PMRect onSpread = host::InnerBoundsInSpread(UIDRef(fDataBase, page));
            (*entry)["bounds"] = Box(host::InnerBoundsInSpread(ref), {onSpread.left, onSpread.top});
            (*entry)["page"] = index + 1;
            return;
        }
        InterfacePtr<IInlineGeometry> geometry(ref, UseDefaultIID());
        (*entry)["bounds"] = geometry ? Box(geometry->GetPasteboardBounds(), {0, 0}) : Json();
        (*entry)["page"] = Json();
    }

    // The picture's link path and whether that file exists now; null for none.
    void Picture(UID frame, Json* entry) const {
        InterfacePtr<IHierarchy> hierarchy(fDataBase, frame, UseDefaultIID());
        InterfacePtr<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>();
        // The picture is the frame's first child. An empty frame, an image without a link and a
        // link that resolves to no file all end in the same answer below: a null link and
        // linkExists false.
        const UID image =
            hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : kInvalidUID;
        const UID link = links && image != kInvalidUID ? links->GetLinkOfItem(fDataBase, image) : kInvalidUID;
        IDFile file;
        if (link == kInvalidUID || !links->ResolveLinkFile(UIDRef(fDataBase, link), &file)) {
            (*entry)["link"] = Json();
            (*entry)["linkExists"] = false;
            return;
        }
        PMString path;
        FileUtils::IDFileToPMString(file, path);
        // With an error code, exists returns false for a path it cannot examine instead of
        // throwing, so one unreachable picture does not end the report.
        std::error_code error;
        (*entry)["link"] = Utf8(path);
        (*entry)["linkExists"] = std::filesystem::exists(Utf8(path), error);
    }

    Json Hyperlinks() const {
        Json hyperlinks = Json::array();
        InterfacePtr<IHyperlinkTable> table(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; table && n < table->GetHyperlinkCount(); ++n) {
            InterfacePtr<IHyperlink> hyperlink(fDataBase, table->GetNthHyperlinkUID(n), UseDefaultIID());
            if (!hyperlink)
                continue;
            Json entry;
            entry["name"] = Utf8(hyperlink->GetName());
            InterfacePtr<IHyperlinkTextSource> source(fDataBase, hyperlink->GetSourceUID(), UseDefaultIID());
            // From the hyperlink to its source, and from there to the range of text it covers. A
            // hyperlink whose source gives no such range stays in the list with null for story and
            // range.
            InterfacePtr<IRangeObject> range(source ? source->GetRangeObjectRef() : kInvalidUIDRef,
                                             UseDefaultIID());
            entry["story"] = range ? StoryIndex(range->GetTextModelUID()) : Json();
            entry["range"] =
                range ? Json::array({range->GetStart(), range->GetStart() + range->GetLength()}) : Json();
            Destination(hyperlink->GetDestinationRef(), &entry);
            hyperlinks.push_back(std::move(entry));
        }
        return hyperlinks;
    }

    void Destination(const UIDRef& destination, Json* entry) const {
        // File destinations are recognised by their own interface, before the general kind is
        // asked for, so they are reported as "file" whatever GetKind would say.
        if (InterfacePtr<IFileDestination> file(destination, UseDefaultIID()); file) {
            (*entry)["kind"] = "file";
            (*entry)["destination"] = Utf8(file->GetPath());
            return;
        }
        InterfacePtr<IHyperlinkDestination> data(destination, UseDefaultIID());
        // -1 stands for a destination without the general interface. It falls through to the last
        // branch, as an unlisted kind does, and both fields become null.
        const int32 kind = data ? data->GetKind() : -1;
        if (kind == IHyperlinkDestination::kPage) {
            InterfacePtr<IPageDestination> page(destination, UseDefaultIID());
            InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
            (*entry)["kind"] = "page";
            (*entry)["destination"] = page ? pages->GetPageIndex(page->GetPageUID()) + 1 : 0;
        } else if (kind == IHyperlinkDestination::kURL) {
            InterfacePtr<IStringData> url(destination, UseDefaultIID());
            (*entry)["kind"] = "url";
            (*entry)["destination"] = url ? Utf8(url->Get()) : std::string();
        } else if (kind == IHyperlinkDestination::kTextAnchor) {
            (*entry)["kind"] = "text anchor";
            (*entry)["destination"] = Utf8(data->GetName());
        } else {
            (*entry)["kind"] = Json();
            (*entry)["destination"] = Json();
        }
    }

    // The core's marks and mark references of one story: runs of the character strand that
    // carry one, neighbouring runs with the same value taken together.
    void Marks(std::size_t index, Json* marks, Json* references) const {
        InterfacePtr<ITextModel> model(fDataBase, fStories[index], UseDefaultIID());
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        const int32 length = model->GetPrimaryStoryThreadSpan();
        Json* open = nullptr;
        std::string openValue;
        for (int32 at = 0; strand && at < length;) {
            int32 count = 0, start = 0;
            const AttributeBossList* overrides = strand->GetLocalOverrides(at, &count, &start);
            // The loop moves on by count, so a run that is not positive must end it; otherwise the
            // same position would be read for ever.
            if (count <= 0)
                break;
            // Identifies what the run carries, for comparison with the run before it. It stays
            // empty, and list stays null, for a run with neither a mark nor a reference.
            std::string value;
            Json entry;
            InterfacePtr<ITextAttrMark> mark(
                overrides
                    ? static_cast<ITextAttrMark*>(overrides->QueryByClassID(kTAMarkBoss, IID_ITEXTATTRMARK))
                    : nullptr);
            InterfacePtr<ITextAttrMarkRef> reference(
                overrides ? static_cast<ITextAttrMarkRef*>(
                                overrides->QueryByClassID(kTAMarkRefBoss, IID_ITEXTATTRMARKREF))
                          : nullptr);
            Json* list = nullptr;
            if (mark && mark->GetKind() != 0) {
                list = marks;
                // The stamp is part of the value, so two marks of the same kind that touch but
                // have different stamps stay separate entries. Kind 65 with stamp 2 gives "m65:2",
                // and the entry's kind is then "A". A run that carries both a mark and a reference
                // is reported as a mark.
                value = "m" + std::to_string(mark->GetKind()) + ":" + std::to_string(mark->GetStamp());
                entry["story"] = index;
                entry["kind"] = Utf8(std::u16string(1, static_cast<char16_t>(mark->GetKind())));
                entry["name"] = Utf8(mark->GetName().View());
            } else if (reference && reference->GetMarkChar() != 0) {
                list = references;
                // The letters tell first from last and page from spread: character 65, first on
                // page, gives "r65fp". The leading "r" keeps a reference from ever being joined to
                // a mark, whose value starts with "m".
                value = "r" + std::to_string(reference->GetMarkChar()) + (reference->IsFirst() ? "f" : "l") +
                        (reference->IsOnPage() ? "p" : "s");
                entry["story"] = index;
                entry["kind"] = Utf8(std::u16string(1, static_cast<char16_t>(reference->GetMarkChar())));
                entry["which"] = reference->IsFirst() ? "first" : "last";
                entry["on"] = reference->IsOnPage() ? "page" : "spread";
            }
            const int32 end = at + count;
            // Runs also break where some other attribute changes, so one mark can span several.
            // Runs [10, 14) and [14, 20) with equal values become the single range [10, 20].
            if (list && open && value == openValue && (*open)["range"][1] == at) {
                (*open)["range"][1] = end;
            } else if (list) {
                entry["range"] = Json::array({at, end});
                list->push_back(std::move(entry));
                // Points into the list's own storage, which a later push_back may move. That is
                // harmless because a push always sets open afresh straight afterwards; code that
                // adds entries elsewhere in the loop has to keep to this.
                open = &list->back();
                openValue = value;
            } else {
                // An unmarked run closes the entry, so the same value further on starts a new one.
                open = nullptr;
            }
            at = end;
        }
        // The text is fetched after the walk because a range can still grow while runs are being
        // joined. The lists also hold the entries of earlier stories, whose positions mean nothing
        // in this model, hence the test on story.
        for (Json* list : {marks, references})
            for (Json& entry : *list)
                if (entry["story"] == index && !entry.contains("text")) {
                    const int32 from = entry["range"][0];
                    const int32 to = entry["range"][1];
                    entry["text"] = Utf8(model->GetText(from, to - from));
                }
    }

    IDataBase* fDataBase;
    // In the order of the document's story list; a story's position here is the index the report
    // uses for it.
    std::vector<UID> fStories;
    std::map<UID, std::string> fNames;
};

}  // namespace

// Counts the characters past the end of the story's last column. With a length of 500 and a last
// column that starts at 300 and spans 150, 50 are overset. A story without frames is overset in
// full, and one without a text model gives 0.
int32 OversetCharacters(IDataBase* db, UID story) {
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    if (!model)
        return 0;
    const int32 length = model->GetPrimaryStoryThreadSpan() - 1;
    if (!frames || frames->GetFrameCount() == 0)
        return length;
    InterfacePtr<ITextFrameColumn> last(db, frames->GetNthFrameUID(frames->GetFrameCount() - 1),
                                        UseDefaultIID());
    // The column's span may take in the closing character that length leaves out, giving an end of
    // 501 for a length of 500. Capping the end at length then yields 0 instead of -1.
    return length - std::min(length, last->TextStart() + last->TextSpan());
}

std::string ReportDocument(IDataBase* db, const std::map<std::string, UID>& storyNames) {
    return Reporter(db, storyNames).Report();
}

}  // namespace host_program
