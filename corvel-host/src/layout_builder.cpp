/*
 * Builds a parsed layout into a new document: master spreads, then pages that apply them, then
 * text frames threaded through their stories, then the optional growth rule. Each step leaves
 * behind what the next one reads: the master spreads and pages are kept in layout order, and the
 * story of each frame is kept by name for the growth rule. The order of the steps in Build is
 * therefore fixed. Failures in reading a story or setting insets stop the build with a message
 * that names where the frame stands.
 */
#include "host_program/layout_builder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/document.h"
#include "host/graphic_attributes.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/swatches.h"
#include "host/text_frame_options.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "host/workspace.h"
#include "host_program/page_growth.h"
#include "host_program/utf8_text.h"

namespace host_program {
namespace {

// The length passed on counts UTF-16 units, not bytes: an "é" is two bytes in UTF-8 but one unit
// here.
PMString ToPMString(const std::string& utf8) {
    const std::u16string units = Utf16Of(utf8);
    return PMString(units.data(), static_cast<int32>(units.size()));
}

// Where a page of the layout goes: its spread and its place in it. With facing pages the first
// page stands alone (a right page) and the others pair up, left then right.
struct PagePlace {
    int32 spread;
    // Counted from 0 within the spread. It is not the same as the side: the first facing page is a
    // right page at position 0.
    int32 position;
    bool right;
};

// With facing pages, indexes 0 to 4 give spreads 0, 1, 1, 2, 2 at positions 0, 0, 1, 0, 1, and the
// even indexes are right pages. Without facing pages each page has a spread to itself.
PagePlace PlaceOfPage(std::size_t index, bool facing) {
    const auto n = static_cast<int32>(index);
    if (!facing)
        return {n, 0, false};
    // The general formula would give position 1 here, but the first spread holds just this one
    // page.
    if (n == 0)
        return {0, 0, true};
    return {(n + 1) / 2, (n + 1) % 2, n % 2 == 0};
}

// Carries one build. It holds the layout and the story reader by reference, so both must outlive
// it.
class Builder {
public:
    Builder(IDataBase* db, const Layout& layout, const StoryFileReader& readStory,
            std::map<std::string, UID>* stories)
        : fDataBase(db), fLayout(layout), fReadStory(readStory), fStories(stories) {}

    bool Build(std::string* error) {
        // Checked before anything changes, because the later steps take over the spread and the
        // master spread that are already there.
        if (!IsNewDocument()) {
            *error =
                "a layout is built on a new document, before any story: this one has items or stories "
                "already";
            return false;
        }
        // Masters come before pages, since a page looks up its master in fMasterSpreads, and both
        // come before the frames that are placed on them.
        MakeMasters();
        MakePages();
        if (!MakeFrames(error))
            return false;
        if (!fLayout.grow.empty())
            SetGrowth();
        return true;
    }

private:
    // New means one spread and one master spread, each with a single page and an empty layer, and
    // no stories. Resize and the first round of the master and page loops count on exactly this.
    bool IsNewDocument() const {
        InterfacePtr<ISpreadList> spreads(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        InterfacePtr<IMasterSpreadList> masters(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        InterfacePtr<IStoryList> stories(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        if (!spreads || !masters || !stories || spreads->GetSpreadCount() != 1 ||
            masters->GetSpreadCount() != 1 || stories->GetStoryCount() != 0)
            return false;
        for (UID spread : {spreads->GetNthSpreadUID(0), masters->GetNthSpreadUID(0)}) {
            InterfacePtr<ISpread> pages(fDataBase, spread, UseDefaultIID());
            InterfacePtr<IHierarchy> layer(fDataBase, host::GetSpreadLayer(fDataBase, spread),
                                           UseDefaultIID());
            if (!pages || pages->GetNumPages() != 1 || !layer || layer->GetChildCount() != 0)
                return false;
        }
        return true;
    }

    // The spread's one page, its layer and itself take the layout's page size.
    void Resize(UID spread) const {
        // Only the first page is resized, so this has to run before a second page is appended to
        // the spread.
        const PMRect page{0, 0, fLayout.width, fLayout.height};
        InterfacePtr<ISpread> pages(fDataBase, spread, UseDefaultIID());
        for (UID node : {spread, host::GetSpreadLayer(fDataBase, spread), pages->GetNthPageUID(0)})
            InterfacePtr<IGeometry>(fDataBase, node, UseDefaultIID())->SetInnerBounds(page);
    }

    // The new document's master spread becomes the first master; facing masters have a left and
    // a right page.
    void MakeMasters() {
        // Facing pages pair up: the document's page set-up says two pages a spread.
        InterfacePtr<IDocument> document(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        InterfacePtr<IPageSetupPrefs>(document->GetDocWorkSpace(), UseDefaultIID())
            ->SetPagesPerSpread(fLayout.facing ? 2 : 1);
        InterfacePtr<IMasterSpreadList> list(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        const UID first = list->GetNthSpreadUID(0);
        Resize(first);
        // The first master reuses the existing spread and the others get new ones. A layout
        // without masters leaves that spread resized but with its names unchanged.
        for (std::size_t m = 0; m < fLayout.masters.size(); ++m) {
            const LayoutMaster& master = fLayout.masters[m];
            UID spread = first;
            if (m == 0) {
                if (fLayout.facing)
                    host::AppendPage(fDataBase, spread, fLayout.width, fLayout.height);
            } else {
                spread = host::NewSpread(fDataBase, -1, fLayout.facing ? 2 : 1, fLayout.width, fLayout.height,
                                         true);
            }
            host::SetMasterNames(fDataBase, spread, Utf16Of(master.prefix), Utf16Of(master.baseName));
            // Pushed in layout order, so that a page's master number can index this list directly.
            fMasterSpreads.push_back(spread);
        }
    }

    void MakePages() {
        InterfacePtr<ISpreadList> spreads(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        Resize(spreads->GetNthSpreadUID(0));
        // A page at position 0 opens a spread and a page at position 1 joins the one its
        // predecessor opened. With facing pages, index 1 makes spread 1 and index 2 is appended to
        // it.
        for (std::size_t p = 0; p < fLayout.pages.size(); ++p) {
            const PagePlace place = PlaceOfPage(p, fLayout.facing);
            UID page = kInvalidUID;
            if (p == 0) {
                page = InterfacePtr<ISpread>(fDataBase, spreads->GetNthSpreadUID(0), UseDefaultIID())
                           ->GetNthPageUID(0);
            } else if (place.position == 0) {
                const UID spread = host::NewSpread(fDataBase, -1, 1, fLayout.width, fLayout.height);
                page = InterfacePtr<ISpread>(fDataBase, spread, UseDefaultIID())->GetNthPageUID(0);
            } else {
                page = host::AppendPage(fDataBase, spreads->GetNthSpreadUID(place.spread), fLayout.width,
                                        fLayout.height);
            }
            fPages.push_back(page);
            const std::optional<std::size_t> master = fLayout.pages[p].master;
            // A page without a master has its applied master cleared explicitly rather than left
            // as it was created.
            if (!master) {
                host::SetAppliedMaster(fDataBase, page, kInvalidUID);
            } else if (fLayout.facing) {
                // Left pages show the master's first page, right pages its last.
                InterfacePtr<IAppliedMaster>(fDataBase, page, UseDefaultIID())
                    ->SetMaster(fMasterSpreads[*master], place.right ? 1 : 0);
            } else {
                host::SetAppliedMaster(fDataBase, page, fMasterSpreads[*master]);
            }
        }
    }

    // A frame together with the page it goes on. With facing masters one LayoutFrame appears in
    // two of these, once for each page.
    struct Placed {
        const LayoutFrame* frame;
        UID page;  // a document page or a master page
        // Threads run within a group: the document's pages (-1), or one page of one master.
        int32 group;
    };

    // Every frame, a thread at a time: a frame with a story (or none) starts one, the frames
    // continuing it follow in order, so that the story's frame list runs as the thread does.
    // Facing masters show their frames on both pages, each page's with a story of its own.
    bool MakeFrames(std::string* error) {
        std::vector<Placed> placed;
        for (std::size_t m = 0; m < fLayout.masters.size(); ++m) {
            InterfacePtr<ISpread> spread(fDataBase, fMasterSpreads[m], UseDefaultIID());
            // The group number keeps the two pages of a master apart: master 1 has groups 2 and 3.
            // None of them can equal the -1 of the document's pages.
            for (int32 p = 0; p < spread->GetNumPages(); ++p)
                for (const LayoutFrame& frame : fLayout.masters[m].frames)
                    placed.push_back({&frame, spread->GetNthPageUID(p), static_cast<int32>(m) * 2 + p});
        }
        for (std::size_t p = 0; p < fLayout.pages.size(); ++p)
            for (const LayoutFrame& frame : fLayout.pages[p].frames)
                placed.push_back({&frame, fPages[p], -1});
        // The map points into the placed list, so it is filled only once that list has stopped
        // growing. Its key allows one continuation per frame and group.
        std::map<std::pair<int32, std::string>, const Placed*> continuing;  // by the frame continued
        for (const Placed& item : placed)
            if (!item.frame->continues.empty())
                continuing[{item.group, item.frame->continues}] = &item;
        // Only frames that start a thread are handled here. A continuing frame is reached through
        // the one it continues, which must therefore be in the same group.
        for (const Placed& head : placed) {
            if (!head.frame->continues.empty())
                continue;
            UID story = kInvalidUID;
            if (head.frame->story.empty()) {
                story = host::NewStory(fDataBase, u"");
            } else if (!fReadStory(head.frame->story, &story, error)) {
                *error = head.frame->where + ": " + *error;
                return false;
            }
            // This map gets only the first frame of each thread, while fFrameStories gets every
            // frame. Neither overwrites an entry: for a frame shown on both pages of a facing
            // master, the first page's story is the one kept.
            fStories->emplace(head.frame->name, story);
            for (const Placed* at = &head; at;) {
                fFrameStories.emplace(at->frame->name, story);
                if (!MakeFrame(*at, story, error))
                    return false;
                // If b continues a and c continues b, the walk goes a, b, c and stops when nothing
                // continues c.
                const auto next = continuing.find({at->group, at->frame->name});
                at = next == continuing.end() ? nullptr : next->second;
            }
        }
        return true;
    }

    // Makes one frame on its page and gives it its label, insets and colours. The order of calls
    // matters to the caller, because it sets the order of frames in the story.
    bool MakeFrame(const Placed& item, UID story, std::string* error) {
        const LayoutFrame& frame = *item.frame;
        InterfacePtr<IHierarchy> page(fDataBase, item.page, UseDefaultIID());
        // Frame edges are given relative to the page, but the new frame needs spread coordinates.
        // On a page whose left edge is at 600, a frame with left 36 starts at 636.
        const PMRect pageBounds = host::InnerBoundsInSpread(UIDRef(fDataBase, item.page));
        const PMRect bounds{pageBounds.left + frame.left, pageBounds.top + frame.top,
                            pageBounds.left + frame.right, pageBounds.top + frame.bottom};
        const UID made = host::NewTextFrame(fDataBase, host::GetSpreadLayer(fDataBase, page->GetSpreadUID()),
                                            bounds, story, frame.columns, frame.gutter);
        InterfacePtr<ILabelText>(fDataBase, made, UseDefaultIID())->SetLabel(ToPMString(frame.name));
        // With all four insets at 0 no command is run.
        if (frame.insets[0] != 0 || frame.insets[1] != 0 || frame.insets[2] != 0 || frame.insets[3] != 0) {
            InterfacePtr<ICommand> insets(CmdUtils::CreateCommand(host::kSetTextInsetCmdBoss));
            insets->SetItemList(UIDList(fDataBase, made));
            InterfacePtr<ITextInset>(insets.get(), UseDefaultIID())
                ->SetInset({frame.insets[0], frame.insets[1], frame.insets[2], frame.insets[3]});
            if (CmdUtils::ProcessCommand(insets.get()) != kSuccess) {
                *error = frame.where + ": the insets leave no room for the text";
                return false;
            }
        }
        InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
        InterfacePtr<ICommand> colours(CmdUtils::CreateCommand(host::kApplyGraphicAttributesCmdBoss));
        InterfacePtr<IGraphicAttributeListData> list(colours.get(), UseDefaultIID());
        // Fill and stroke are both optional; each one present adds an attribute to the same
        // command.
        for (const auto& [colour, cls] :
             {std::pair{&frame.fill, host::kFillColorAttr}, {&frame.stroke, host::kStrokeColorAttr}})
            if (*colour)
                list->Append(
                    InterfacePtr<IGraphicAttribute>(utils->CreateIntegerAttribute(cls, Swatch(**colour)))
                        .get());
        // A frame with neither colour leaves the list empty, and the command is dropped
        // unprocessed.
        if (list->GetCount() > 0) {
            colours->SetItemList(UIDList(fDataBase, made));
            CmdUtils::ProcessCommand(colours.get());
        }
        return true;
    }

    // Finds the swatch for a colour. A name is looked up as it stands; otherwise an existing RGB
    // swatch with the same values is reused, and a new one is made only when there is none, so
    // that frames of equal colour share a swatch.
    UID Swatch(const LayoutColour& colour) const {
        InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
        if (!colour.swatch.empty())
            return swatches->FindSwatch(ToPMString(colour.swatch), fDataBase);
        // Components from 0 to 255 become fractions from 0 to 1: 51 gives 0.2.
        const std::vector<double> rgb{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0};
        InterfacePtr<IDocument> document(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
        InterfacePtr<ISwatchList> list(document->GetDocWorkSpace(), UseDefaultIID());
        if (const UID found = list->FindSwatchByColor(ISwatch::kRGB, rgb); found != kInvalidUID)
            return found;
        char name[32];
        std::snprintf(name, sizeof name, "R=%d G=%d B=%d", colour.red, colour.green, colour.blue);
        return host::NewColorSwatch(fDataBase, Utf16Of(name), ISwatch::kRGB, rgb);
    }

    // The rule goes with the document, so that it grows the same once opened again. The pages
    // the layout names are its own; the rule adds the pages after them.
    void SetGrowth() const {
        // At least 1, because a document built from a layout without pages still has its original
        // page.
        const auto named = static_cast<int32>(std::max<std::size_t>(fLayout.pages.size(), 1));
        // The lookup throws for an unknown name, so the growing frame must be one that MakeFrames
        // has placed.
        KeepGrowthRule(fDataBase, {fFrameStories.at(fLayout.grow), fLayout.pageLimit, fLayout.facing, named});
    }

    IDataBase* fDataBase;
    const Layout& fLayout;
    const StoryFileReader& fReadStory;
    std::map<std::string, UID>* fStories;
    std::vector<UID> fMasterSpreads;
    // Indexed like fLayout.pages, which is how MakeFrames finds the page for a frame.
    std::vector<UID> fPages;
    // The story of every frame by the frame's name.
    std::map<std::string, UID> fFrameStories;
};

}  // namespace

// On failure the error is set, and the stories map may already hold the threads begun before it.
bool BuildLayout(IDataBase* db, const Layout& layout, const StoryFileReader& readStory,
                 std::map<std::string, UID>* stories, std::string* error) {
    return Builder(db, layout, readStory, stories).Build(error);
}

}  // namespace host_program
