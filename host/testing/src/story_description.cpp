// Stories written out without UIDs, for tests that compare two stories by what they hold.

#include "host/testing/story_description.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "host/attribute_tags.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/label_records.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/picture_import.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "host/uri.h"
#include "host/utils_boss.h"

namespace host::testing {
namespace {

std::string Utf8(const PMString& text) { return text.GetUTF8String(); }

// A story's model written out without UIDs, so that two stories compare by what they hold:
// text, the attributes of each character, the objects its characters stand for and the
// hyperlinks from its text.
class StoryDescription {
public:
    explicit StoryDescription(IDataBase* db) : fDb(db) {}

    // The order matters: Describe collects the stories of nested text frames in fInner, and
    // DescribeHyperlinks needs that list to recognise links that start inside them.
    std::string Of(UID story) {
        std::ostringstream out;
        Describe(story, out);
        DescribeHyperlinks(story, out);
        return out.str();
    }

private:
    // Calls itself indirectly: an inline frame can hold a text frame, whose story DescribeItem
    // passes back here. Nested stories therefore appear in the middle of the outer one's
    // description.
    void Describe(UID story, std::ostringstream& out) {
        InterfacePtr<ITextModel> text(fDb, story, UseDefaultIID());
        // The whole text at once: it is written out as one escaped string.
        const std::u16string units = text->GetText(0, text->TotalLength());
        out << "text " << EscapedUnits(units) << "\n";
        for (ClassID strandClass : {host::kParaAttrStrandBoss, host::kCharAttrStrandBoss}) {
            InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
                text->QueryStrand(strandClass, PMIID{IAttributeStrand::kDefaultIID})));
            std::string last;
            int32 from = 0;
            // Runs one step past the last character so that "end" closes the final run. With five
            // characters, the first three alike and the last two alike, it writes 0..3 when i is 3
            // and 3..5 when i is 5. An empty text writes no run.
            for (int32 i = 0; i <= static_cast<int32>(units.size()); ++i) {
                const std::string here =
                    i < static_cast<int32>(units.size()) ? RunAt(strand.get(), i) : "end";
                if (i > 0 && here != last) {
                    out << (strandClass == host::kParaAttrStrandBoss ? "paragraph " : "character ") << from
                        << ".." << i << " " << last << "\n";
                    from = i;
                }
                last = here;
            }
        }
        InterfacePtr<IOwnedItemStrand> owned(fDb, story, UseDefaultIID());
        for (int32 i = 0; i < static_cast<int32>(units.size()); ++i) {
            // Most characters own nothing and answer kInvalidUID; the rest are written with their
            // position, so moving an object changes the description.
            if (const UID uid = owned->GetOwnedUID(i); uid != kInvalidUID) {
                out << "at " << i << ": ";
                DescribeObject(uid, out);
            }
        }
    }

    // Describes one character's formatting as the style's name, or "-" without a style, followed
    // by tag=value for each local override. Describe compares these strings, so neighbouring runs
    // that the strand stores apart but that read the same are written as one.
    std::string RunAt(IAttributeStrand* strand, int32 index) {
        int32 count = 0, start = 0;
        InterfacePtr<IStyleTreeNode> style(fDb, strand->GetStyleUID(index, nullptr), UseDefaultIID());
        std::string run = style ? Utf8(style->GetName()) : "-";
        const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, &start);
        // The list may be null when the character has no overrides, which the loop condition
        // covers.
        for (int32 n = 0; overrides && n < overrides->CountBossesWithData(); ++n) {
            InterfacePtr<IAttrImportExport> tags(static_cast<IAttrImportExport*>(
                overrides->QueryBossN(n, PMIID{IAttrImportExport::kDefaultIID})));
            run += " " + Utf8(tags->GetLongTagName()) + "=" + Utf8(tags->GetValueText(fDb));
        }
        return run;
    }

    void DescribeObject(UID uid, std::ostringstream& out) {
        // The kind of object is told by the interface it offers, and the first one found decides.
        // An anchor is written by its destination's name, since a UID would differ between two
        // equal stories.
        if (InterfacePtr<ITextMarker> marker(fDb, uid, UseDefaultIID()); marker) {
            InterfacePtr<ITextDestination> anchor(fDb, marker->GetDestinationUID(), UseDefaultIID());
            out << "anchor " << Utf8(anchor->GetName()) << (anchor->GetFlag() ? " flagged" : "") << "\n";
        } else if (InterfacePtr<ITableModel> table(fDb, uid, UseDefaultIID()); table) {
            DescribeTable(table.get(), out);
        } else if (InterfacePtr<IAnchoredObjectData> anchored(fDb, uid, UseDefaultIID()); anchored) {
            const AnchoredSettings& s = anchored->GetSettings();
            out << "inline frame position " << s.position << " offset " << s.offset.x << "," << s.offset.y
                << " points " << s.objectPointH << s.objectPointV << s.anchorPointH << s.anchorPointV
                << " relative " << s.xRelativeTo << s.yRelativeTo << " above " << s.aboveLineSpace
                << " options " << s.option1 << s.option2 << s.option3 << "\n";
            InterfacePtr<IHierarchy> holder(fDb, uid, UseDefaultIID());
            // The owned object is only a holder for the position settings; the frame itself is its
            // first child.
            DescribeItem(holder->GetChildUID(0), out);
        } else {
            out << "something else\n";
        }
    }

    void DescribeTable(const ITableModel* table, std::ostringstream& out) {
        out << "table " << table->GetRowCount() << "x" << table->GetColumnCount() << " header "
            << table->GetHeaderRowCount() << " footer " << table->GetFooterRowCount() << "\n";
        for (int32 r = 0; r < table->GetRowCount(); ++r) {
            out << " row " << r;
            // Attributes are written as class and value in the order the table lists them, so a
            // different order counts as a difference.
            for (const RowAttribute& attribute : table->GetRowAttributeList(r))
                out << " " << static_cast<uint32>(attribute.cls) << "=" << attribute.value;
            out << "\n";
        }
        InterfacePtr<ICellAttributes> attributes(table, UseDefaultIID());
        InterfacePtr<ITextModel> text(table->GetTextModelRef(), UseDefaultIID());
        for (int32 r = 0; r < table->GetRowCount(); ++r) {
            for (int32 c = 0; c < table->GetColumnCount(); ++c) {
                // A merged cell covers several addresses but is written once, at its anchor. If
                // the cell at 0,0 spans two columns, the anchor of 0,1 is 0,0 and that address is
                // skipped.
                if (table->GetCellAnchor({r, c}) != GridAddress{r, c})
                    continue;
                const GridArea area = table->GetCellArea({r, c});
                const GridID id = table->GetGridID({r, c});
                int32 start = 0, length = 0;
                // The text of all the cells lies in one text model, where each cell has its own
                // thread. The thread's range gives the part to print, and start counts from the
                // beginning of that model.
                text->GetThreadRangeByID(table->GetCellThread(id), &start, &length);
                out << " cell " << r << "," << c << " to " << area.bottomRow << "," << area.rightCol
                    << " content " << static_cast<uint32>(table->GetCellContentClass({r, c})) << " text at "
                    << start << ": " << EscapedUnits(text->GetText(start, length)) << "\n";
                // Only the size and the first and last bytes are written. Two values of the same
                // length that differ just in the middle therefore look alike here.
                for (const auto& [cls, bytes] : attributes->GetAttributes(id))
                    out << "  attribute " << static_cast<uint32>(cls) << " of " << bytes.size() << " bytes, "
                        << static_cast<int>(bytes[0]) << " " << static_cast<int>(bytes.back()) << "\n";
                InterfacePtr<IHierarchy> content(fDb, table->GetCellContentUID({r, c}), UseDefaultIID());
                // A cell can hold a graphic item as well as text; the item is the first child of
                // the cell's content object.
                if (content && content->GetChildCount() > 0)
                    DescribeItem(content->GetChildUID(0), out);
            }
        }
    }

    // The stream's default precision of six significant digits applies, so smaller differences in
    // coordinates do not show in the description.
    static std::string Numbers(const PMRect& r) {
        std::ostringstream out;
        out << r.left << " " << r.top << " " << r.right << " " << r.bottom;
        return out.str();
    }
    static std::string Numbers(const PMMatrix& m) {
        std::ostringstream out;
        out << m.A() << " " << m.B() << " " << m.C() << " " << m.D() << " " << m.Tx() << " " << m.Ty();
        return out.str();
    }

    // A frame, a picture or a text frame with its story.
    void DescribeItem(UID item, std::ostringstream& out) {
        InterfacePtr<IGeometry> geometry(fDb, item, UseDefaultIID());
        InterfacePtr<ITransform> transform(fDb, item, UseDefaultIID());
        // The class is written as a number. Unlike a UID it names the kind of item, so it is the
        // same for equal items.
        out << " item of class " << static_cast<uint32>(fDb->GetClass(item)) << " bounds "
            << Numbers(geometry->GetInnerBounds()) << " matrix "
            << Numbers(transform->GetInnerToParentMatrix()) << "\n";
        // A picture ends the description here: the frame and child lookups below are for items
        // that contain something.
        if (InterfacePtr<IImageContent> image(fDb, item, UseDefaultIID()); image) {
            out << "  picture " << static_cast<int32>(image->GetPictureKind()) << " "
                << Numbers(image->GetContentBounds());
            // Each lookup feeds the next. Without a link the resource is asked for with
            // kInvalidUID, comes back null, and the "linked to" part is left out.
            InterfacePtr<ILink> link(fDb, UtilsBoss::QueryUtils<ILinkUtils>()->GetLinkOfItem(fDb, item),
                                     UseDefaultIID());
            InterfacePtr<ILinkResource> resource(fDb, link ? link->GetResourceUID() : kInvalidUID,
                                                 UseDefaultIID());
            if (resource)
                out << " linked to " << resource->GetURI().GetURI() << " by "
                    << Utf8(resource->GetProviderName());
            out << "\n";
            return;
        }
        InterfacePtr<IGraphicFrameData> frame(fDb, item, UseDefaultIID());
        // An item that is no graphic frame, or a frame without text, leads to kInvalidUID and so
        // to a null textFrame.
        InterfacePtr<IMultiColumnTextFrame> textFrame(fDb, frame ? frame->GetTextFrameUID() : kInvalidUID,
                                                      UseDefaultIID());
        InterfacePtr<IHierarchy> children(fDb, item, UseDefaultIID());
        if (textFrame) {
            out << "  text frame of " << textFrame->GetColumnCount() << " columns, gutter "
                << textFrame->GetGutter() << ", showing:\n";
            Describe(textFrame->GetTextModelRef().GetUID(), out);
            // Added after the nested story is written, so a story nested more deeply comes before
            // the one around it. DescribeHyperlinks only asks whether a story is in the list, so
            // the order has no effect.
            fInner.push_back(textFrame->GetTextModelRef().GetUID());
        } else if (children->GetChildCount() > 0) {
            // A frame without text is followed down to its first child, such as the picture placed
            // in it.
            DescribeItem(children->GetChildUID(0), out);
        }
    }

    std::string DescribeDestination(UID uid) {
        InterfacePtr<IHyperlinkDestination> destination(fDb, uid, UseDefaultIID());
        if (!destination)
            return "nowhere";
        std::string text =
            "'" + Utf8(destination->GetName()) + "'" + (destination->IsNameAutomatic() ? " auto" : "");
        // The destination is asked in turn whether it is a text anchor or a page; whatever is
        // neither is taken to be a URL.
        if (InterfacePtr<ITextDestination> anchor(destination.get(), UseDefaultIID()); anchor) {
            InterfacePtr<ITextMarker> marker(fDb, anchor->GetMarkerUID(), UseDefaultIID());
            // The marker's position stands in for its UID, so anchors at the same place compare as
            // equal.
            return "anchor " + text + " at " + std::to_string(marker->GetPosition());
        }
        if (InterfacePtr<IPageDestination> page(destination.get(), UseDefaultIID()); page) {
            InterfacePtr<IPageList> pages(fDb, fDb->GetRootUID(), UseDefaultIID());
            // The page is written as its index in the document, again to keep the UID out.
            return "page " + text + " " + std::to_string(pages->GetPageIndex(page->GetPageUID())) + " zoom " +
                   std::to_string(page->GetZoom()) + " setting " + std::to_string(page->GetZoomSetting());
        }
        InterfacePtr<IStringData> url(destination.get(), UseDefaultIID());
        return "url " + text + " " + Utf8(url->Get());
    }

    void DescribeHyperlinks(UID story, std::ostringstream& out) {
        InterfacePtr<IHyperlinkTable> table(fDb, fDb->GetRootUID(), UseDefaultIID());
        // The table belongs to the whole document, so links from other stories are filtered out
        // below. Those that remain are written in the table's order, not in the order of the text.
        for (int32 n = 0; n < table->GetHyperlinkCount(); ++n) {
            InterfacePtr<IHyperlink> hyperlink(fDb, table->GetNthHyperlinkUID(n), UseDefaultIID());
            InterfacePtr<IRangeObject> range(fDb, hyperlink->GetSourceUID(), UseDefaultIID());
            const UID in = range ? range->GetTextModelUID() : kInvalidUID;
            // Gives 0 for a link from the story itself, 1 for one from a nested story and -1 for
            // anything else. A source without a range yields kInvalidUID, which normally matches
            // neither and so is skipped.
            const int inner = in == story ? 0 : std::count(fInner.begin(), fInner.end(), in) > 0 ? 1 : -1;
            if (inner < 0)
                continue;
            InterfacePtr<IHyperlinkAppearance> look(hyperlink.get(), UseDefaultIID());
            out << "hyperlink '" << Utf8(hyperlink->GetName()) << "' from " << (inner ? "inner " : "")
                << range->GetStart() << "+" << range->GetLength() << (hyperlink->IsHidden() ? " hidden" : "")
                << " look " << look->IsVisible() << look->GetWidth() << look->GetHighlight()
                << look->GetBorderStyle() << " to " << DescribeDestination(hyperlink->GetDestinationUID());
            InterfacePtr<ICrossReferenceInfo> info(fDb, hyperlink->GetSourceUID(), UseDefaultIID());
            // A plain hyperlink's source may have no cross-reference data; the format is then
            // asked for with kInvalidUID and is not used, since the test below fails first.
            InterfacePtr<ICrossReferenceFormat> format(fDb, info ? info->GetFormatUID() : kInvalidUID,
                                                       UseDefaultIID());
            if (info && info->IsCrossReference())
                out << " cross-reference " << Utf8(format->GetName()) << (info->IsLocked() ? " locked" : "");
            out << "\n";
        }
    }

    IDataBase* fDb;
    // Stories of the text frames met so far. It is filled by DescribeItem and never cleared, so an
    // object of this class should describe a single story.
    std::vector<UID> fInner;
};

}  // namespace

// Printable ASCII stays as it is and any other unit becomes its hexadecimal value in angle
// brackets: a carriage return gives <d>. It works unit by unit, so a character outside the basic
// plane gives two groups, as U+1F600 gives <d83d><de00>.
std::string EscapedUnits(std::u16string_view units) {
    std::ostringstream out;
    for (char16_t c : units) {
        if (c >= 0x20 && c < 0x7F)
            out << static_cast<char>(c);
        else
            out << "<" << std::hex << static_cast<int>(c) << std::dec << ">";
    }
    return out.str();
}

// A new StoryDescription for each call starts with an empty list of nested stories.
std::string DescribeStory(IDataBase* db, UID story) { return StoryDescription(db).Of(story); }

}  // namespace host::testing
