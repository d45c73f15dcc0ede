// Builds what an ICML document holds into a document: its story with runs, styles and
// overrides, text anchors, tables with their cells, inline frames with their pictures or the
// stories of their text frames, and the hyperlinks from its text.

#include <map>
#include <string>
#include <vector>

#include "host/attribute_tags.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/files.h"
#include "host/hyperlink_files.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/picture_bounds.h"
#include "host/picture_import.h"
#include "host/strands.h"
#include "host/text_model.h"
#include "host/uri.h"
#include "host/utils_boss.h"
#include "icml_content.h"
#include "icml_format.h"
#include "model/utf_text.h"
#include "text/hyperlinks_internal.h"
#include "text/session_attribute_tags.h"

namespace host::icml {
namespace {

constexpr char16_t kAnchorMarkerChar = 0xFEFF;
constexpr std::string_view kTextAnchorPrefix = "HyperlinkTextDestination/";

// The attribute classes by their long tag names.
std::map<std::string, ClassID> AttributeClassesByTagName() {
    std::map<std::string, ClassID> classes;
    ForEachSessionAttributeTag([&](const IAttrImportExport& tags, ClassID cls) {
        classes.emplace(tags.GetLongTagName().GetUTF8String(), cls);
    });
    return classes;
}

PMString PMStringOf(std::string_view bytes) {
    const std::u16string units = UTF16FromUTF8(bytes);
    return PMString(units.data(), static_cast<int32>(units.size()));
}

// The thread's text without the characters that stand for objects: those come with their objects.
std::u16string PlainText(const Thread& thread) {
    std::u16string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < thread.text.size(); ++i) {
        if (next < thread.objects.size() && thread.objects[next].index == static_cast<int32>(i))
            ++next;
        else
            text += thread.text[i];
    }
    return text;
}

// Whether the text at `index` of the story is in a cell of a table whose character stands in the
// story's main thread.
bool IsInLiveCell(IDataBase* db, const ITextModel* model, int32 index) {
    InterfacePtr<IOwnedItemStrand> owned(model, UseDefaultIID());
    const TextUnits units(model);
    const int32 mainEnd = model->GetPrimaryStoryThreadSpan();
    for (int32 i = units.Find(kTextChar_Table, 0, mainEnd); i >= 0;
         i = units.Find(kTextChar_Table, i + 1, mainEnd)) {
        InterfacePtr<ITableModel> table(db, owned->GetOwnedUID(i), UseDefaultIID());
        for (int32 r = 0; table && r < table->GetRowCount(); ++r) {
            for (int32 c = 0; c < table->GetColumnCount(); ++c) {
                int32 start = 0, length = 0;
                if (model->GetThreadRangeByID(table->GetCellThread(table->GetGridID({r, c})), &start,
                                              &length) &&
                    index >= start && index < start + length)
                    return true;
            }
        }
    }
    return false;
}

// Whether the text at `index` of the story is still part of the document's text: not in a cell
// of a table whose character was deleted, nor in a story shown only by inline frames whose
// characters were. A story in no frame is.
bool StandsInLiveText(IDataBase* db, UID story, int32 index, int32 depth = 0) {
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    int32 start = 0, length = 0;
    if (!model || index < 0 || !model->GetThreadRange(index, &start, &length) ||
        (start != 0 && !IsInLiveCell(db, model.get(), index)))
        return false;
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    if (!frames || frames->GetFrameCount() == 0 || depth > kMaxTextFrameDepth)
        return true;
    for (int32 n = 0; n < frames->GetFrameCount(); ++n) {
        // A column's text frame's frame, in an inline holder or not.
        UID node = frames->GetNthFrameUID(n);
        for (int up = 0; up < 3 && node != kInvalidUID; ++up) {
            InterfacePtr<IHierarchy> hierarchy(db, node, UseDefaultIID());
            node = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        }
        InterfacePtr<IInlineAnchor> holder(db, node, UseDefaultIID());
        if (!holder || StandsInLiveText(db, holder->GetTextModelUID(), holder->GetTextIndex(), depth + 1))
            return true;
    }
    return false;
}

// A text anchor whose marker no longer stands in the document's text: its character was
// deleted, or the text holding it, as when a story's text is replaced. An anchor of that name
// read again takes its place.
bool IsDetachedTextAnchor(IDataBase* db, UID destination) {
    InterfacePtr<ITextDestination> anchor(db, destination, UseDefaultIID());
    InterfacePtr<ITextMarker> marker(db, anchor ? anchor->GetMarkerUID() : kInvalidUID, UseDefaultIID());
    return anchor && (!marker || !StandsInLiveText(db, anchor->GetTextModelUID(), marker->GetPosition()));
}

class StoryBuilder {
public:
    StoryBuilder(IDataBase* db, const ICMLContent& content)
        : fDb(db), fContent(content), fUtils(UtilsBoss::QueryUtils<IHyperlinkUtils>()) {}

    UID Build() {
        const UID story = BuildStory(0);
        for (const Hyperlink& hyperlink : fContent.hyperlinks)
            AddHyperlink(hyperlink);
        return story;
    }

private:
    UID BuildStory(std::size_t index) {
        const StoryContent& content = fContent.stories[index];
        const UID story = NewStory(fDb, PlainText(content.threads[0]));
        InterfacePtr<ITextModel> model(fDb, story, UseDefaultIID());
        // The threads of cells get their IDs as their tables are made.
        std::vector<int32> threadIDs(content.threads.size(), -1);
        threadIDs[0] = 0;
        InsertObjects(story, content, content.threads[0], 0, threadIDs);
        for (std::size_t t = 1; t < content.threads.size(); ++t) {
            int32 start = 0, length = 0;
            if (!model->GetThreadRangeByID(threadIDs[t], &start, &length))
                continue;
            model->Insert(start, PlainText(content.threads[t]));
            InsertObjects(story, content, content.threads[t], start, threadIDs);
        }
        for (std::size_t t = 0; t < content.threads.size(); ++t) {
            int32 start = 0, length = 0;
            if (!model->GetThreadRangeByID(threadIDs[t], &start, &length))
                continue;
            const Thread& thread = content.threads[t];
            ApplyRuns(model.get(), kParaAttrStrandBoss, StyleKind::kParagraph, thread.paragraphs, start,
                      length - 1);
            ApplyRuns(model.get(), kCharAttrStrandBoss, StyleKind::kCharacter, thread.characters, start,
                      length - 1);
        }
        fStories.emplace(index == 0 ? std::string() : content.self, story);
        if (index == 0)
            fStories.emplace(content.self, story);
        return story;
    }

    // The objects of a thread that starts at `start`, each with its character, in text order.
    void InsertObjects(UID story, const StoryContent& content, const Thread& thread, int32 start,
                       std::vector<int32>& threadIDs) {
        for (const StoryObject& object : thread.objects) {
            const int32 at = start + object.index;
            bool made = false;
            if (object.kind == StoryObject::kAnchor)
                made = MakeAnchor(story, at, content.anchors[object.item]);
            else if (object.kind == StoryObject::kTable)
                made = MakeTable(story, at, content.tables[object.item], threadIDs);
            else
                made = MakeFrame(story, at, content.frames[object.item]);
            if (!made) {
                // The character stays, so that what follows keeps its place.
                const char16_t c = object.kind == StoryObject::kAnchor ? kAnchorMarkerChar
                                   : object.kind == StoryObject::kTable
                                       ? kTextChar_Table
                                       : kTextChar_ObjectReplacementCharacter;
                InterfacePtr<ITextModel>(fDb, story, UseDefaultIID())->Insert(at, std::u16string(1, c));
            }
        }
    }

    // A text anchor keeps its name unless another live destination has it; an anchor of that
    // name that lost its character (its text was replaced) is taken over, with its UID, so the
    // hyperlinks that lead to it lead to the new one.
    bool MakeAnchor(UID story, int32 at, const TextAnchor& anchor) {
        const PMString name = PMStringOf(anchor.name);
        const UID existing = name.IsEmpty() ? kInvalidUID : FindDestinationByName(fDb, name);
        bool16 nameByUser = name.IsEmpty() ? kFalse : kTrue;
        int32 key = 0;
        if (existing != kInvalidUID) {
            if (IsDetachedTextAnchor(fDb, existing) &&
                fUtils->DeleteDestinations(UIDList(fDb, existing)) == kSuccess)
                key = static_cast<int32>(existing);
            else
                nameByUser = kFalse;
        }
        UIDRef made;
        if (!fUtils ||
            fUtils->NewTextDestination(fDb, story, at, &made, name, nameByUser, 0, key) != kSuccess)
            return false;
        InterfacePtr<ITextDestination> text(made, UseDefaultIID());
        text->Set(text->GetMarkerUID(), story, anchor.flagged ? kTrue : kFalse, text->GetName());
        if (nameByUser && anchor.automaticName)
            InterfacePtr<IHyperlinkDestination>(made, UseDefaultIID())
                ->Set(IHyperlinkDestination::kTextAnchor, name, kTrue);
        fDestinations[std::string(kTextAnchorPrefix) + anchor.self] = made.GetUID();
        return true;
    }

    bool MakeTable(UID story, int32 at, const Table& table, std::vector<int32>& threadIDs) {
        const UID uid =
            NewTable(fDb, story, at, table.rows, table.columns, table.headerRows, table.footerRows);
        InterfacePtr<ITableModel> model(fDb, uid, UseDefaultIID());
        if (!model)
            return false;
        for (const Cell& cell : table.cells) {
            if (cell.area.bottomRow - cell.area.topRow > 1 || cell.area.rightCol - cell.area.leftCol > 1)
                model->MergeCells(cell.area);
        }
        for (int32 row = 0; row < table.rows; ++row) {
            if (!table.rowAttributes[static_cast<std::size_t>(row)].empty())
                model->SetRowAttributeList(row, table.rowAttributes[static_cast<std::size_t>(row)]);
        }
        InterfacePtr<ICellAttributes> attributes(model.get(), UseDefaultIID());
        for (const Cell& cell : table.cells) {
            const GridAddress anchor{cell.area.topRow, cell.area.leftCol};
            const GridID id = model->GetGridID(anchor);
            if (cell.content != kTextCellContentBoss)
                model->SetCellContentClass(anchor, cell.content);
            for (const auto& [cls, bytes] : cell.attributes)
                attributes->SetAttribute(id, cls, bytes);
            threadIDs[static_cast<std::size_t>(cell.thread)] = model->GetCellThread(id);
            if (cell.picture.present && cell.content == kGraphicCellContentBoss)
                MakePicture(model->GetCellContentUID(anchor), cell.picture);
        }
        return true;
    }

    bool MakeFrame(UID story, int32 at, const InlineFrame& frame) {
        const UID uid = NewInlineFrame(fDb, story, at, frame.width, frame.height);
        if (uid == kInvalidUID)
            return false;
        InterfacePtr<IOwnedItemStrand> owned(fDb, story, UseDefaultIID());
        InterfacePtr<IAnchoredObjectData>(fDb, owned->GetOwnedUID(at), UseDefaultIID())
            ->ApplySettings(frame.settings, frame.settingsMask);
        if (frame.placed) {
            InterfacePtr<IGeometry>(fDb, uid, UseDefaultIID())->SetInnerBounds(frame.bounds);
            InterfacePtr<ITransform>(fDb, uid, UseDefaultIID())->SetInnerToParentMatrix(frame.matrix);
        }
        if (frame.picture.present)
            MakePicture(uid, frame.picture);
        else if (frame.textStory >= 0)
            AddTextFrame(fDb, uid, BuildStory(static_cast<std::size_t>(frame.textStory)), frame.columns,
                         frame.gutter);
        return true;
    }

    // A picture in its frame or cell, linked to the document's resource of its URI (made when
    // there is none and the URI names a file).
    void MakePicture(UID parent, const Picture& picture) {
        if (parent == kInvalidUID)
            return;
        const UID image = NewLayoutNode(fDb, parent, kImageItemBoss, picture.bounds, picture.matrix);
        InterfacePtr<IImageContent>(fDb, image, UseDefaultIID())
            ->SetPicture(static_cast<PictureKind>(picture.kind), picture.contentBounds);
        InterfacePtr<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>();
        InterfacePtr<ILinkResourceUtils> resources = UtilsBoss::QueryUtils<ILinkResourceUtils>();
        if (!picture.linked || !links || !resources)
            return;
        URI uri;
        uri.SetURI(picture.uri);
        UID resource = links->FindLinkResource(fDb, kDocumentLinkClient, uri, 0);
        if (resource == kInvalidUID &&
            resources->CreateLinkResource(fDb, uri, kDocumentLinkClient, PMStringOf(picture.providerName),
                                          &resource) != kSuccess) {
            // A picture whose URI names no file stays, unlinked; the import goes on.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            return;
        }
        UID link = kInvalidUID;
        resources->CreateLink(fDb, nullptr, kDocumentLinkClient, image, resource, 0, &link);
    }

    // Overrides whose values the document cannot take (a font it lacks) are left out.
    AttributeBossList Overrides(const Run& run) {
        AttributeBossList list;
        for (const auto& [name, value] : run.overrides) {
            const auto cls = fClasses.find(name);
            if (cls == fClasses.end())
                continue;
            InterfacePtr<IAttrImportExport> tags(static_cast<IAttrImportExport*>(
                CreateObject(cls->second, PMIID{IAttrImportExport::kDefaultIID})));
            if (tags && tags->ReadValueText(PMStringOf(value), fDb) == IAttrImportExport::kValueTaken)
                list.ApplyAttribute(tags.get());
        }
        return list;
    }

    // The runs of a thread starting at `start`; the last holds the thread's closing paragraph
    // end too.
    void ApplyRuns(ITextModel* model, ClassID strandClass, StyleKind kind, const std::vector<Run>& runs,
                   int32 start, int32 length) {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            model->QueryStrand(strandClass, PMIID{IAttributeStrand::kDefaultIID})));
        for (const Run& run : runs) {
            const int32 end = run.end >= length ? length + 1 : run.end;
            const UID style = FindOrMakeStyle(fDb, kind, run.style);
            strand->ApplyStyle(start + run.start, end - run.start, style);
            strand->ApplyOverrides(start + run.start, end - run.start, Overrides(run));
        }
    }

    // The destination a reference names: a text anchor made here, or a destination of the
    // document found or made once.
    UID DestinationOf(const std::string& reference) {
        if (const auto made = fDestinations.find(reference); made != fDestinations.end())
            return made->second;
        const auto found = fContent.destinations.find(reference);
        if (found == fContent.destinations.end())
            return kInvalidUID;
        const Destination& destination = found->second;
        const PMString name = PMStringOf(destination.name);
        const UID existing = name.IsEmpty() ? kInvalidUID : FindDestinationByName(fDb, name);
        const bool16 nameByUser = existing == kInvalidUID && !name.IsEmpty() ? kTrue : kFalse;
        UID uid = kInvalidUID;
        if (destination.kind == Destination::kTextAnchor) {
            uid = InterfacePtr<ITextDestination>(fDb, existing, UseDefaultIID()) ? existing : kInvalidUID;
        } else if (destination.kind == Destination::kURL) {
            const PMString url = PMStringOf(destination.url);
            InterfacePtr<IStringData> same(fDb, existing, UseDefaultIID());
            if (same && same->Get() == url)
                uid = existing;
            else if (fUtils->NewURLDestination(fDb, url, &uid, name, nameByUser, 0) != kSuccess)
                uid = kInvalidUID;
        } else {
            InterfacePtr<IPageList> pages(fDb, fDb->GetRootUID(), UseDefaultIID());
            const UID page = pages ? pages->GetNthPageUID(destination.pageIndex) : kInvalidUID;
            InterfacePtr<IPageDestination> same(fDb, existing, UseDefaultIID());
            if (page == kInvalidUID)
                uid = kInvalidUID;
            else if (same && same->GetPageUID() == page)
                uid = existing;
            else if ((nameByUser ? fUtils->NewPageDestination(fDb, page, &uid, name, kTrue, destination.zoom,
                                                              {}, 0, destination.zoomSetting)
                                 : fUtils->NewAutomaticPageDestination(fDb, page, &uid, name,
                                                                       destination.zoomSetting,
                                                                       destination.zoom, {}, 0)) != kSuccess)
                uid = kInvalidUID;
        }
        if (uid != existing && uid != kInvalidUID && nameByUser && destination.automaticName)
            InterfacePtr<IHyperlinkDestination>(fDb, uid, UseDefaultIID())
                ->Set(destination.kind == Destination::kURL ? IHyperlinkDestination::kURL
                                                            : IHyperlinkDestination::kPage,
                      name, kTrue);
        fDestinations[reference] = uid;
        return uid;
    }

    void AddHyperlink(const Hyperlink& hyperlink) {
        const auto source = fContent.sources.find(hyperlink.source);
        const auto story =
            source == fContent.sources.end() ? fStories.end() : fStories.find(source->second.story);
        InterfacePtr<ITextModel> model(fDb, story == fStories.end() ? kInvalidUID : story->second,
                                       UseDefaultIID());
        if (!model)
            return;
        const TextSource& range = source->second;
        if (range.start < 0 || range.length < 0 || range.start > model->TotalLength() - 1 - range.length)
            return;
        if (hyperlink.toFile) {
            const std::u16string path = UTF16FromUTF8(hyperlink.path);
            const IDFile file{adobe::afl::APath(adobe::afl::AString(path))};
            NewFileHyperlink(fDb, story->second, range.start, range.length,
                             PMString(path.data(), static_cast<int32>(path.size())),
                             file.IsSet() ? &file : nullptr);
            return;
        }
        const UID destination = DestinationOf(hyperlink.destination);
        if (destination == kInvalidUID || !fUtils)
            return;
        InterfacePtr<IHyperlinkTable> table(fDb, fDb->GetRootUID(), UseDefaultIID());
        UID format = kInvalidUID;
        if (range.crossReference) {
            const PMString formatName = PMStringOf(range.format);
            format = table->FindCrossReferenceFormat(formatName);
            if (format == kInvalidUID)
                format = NewCrossReferenceFormat(fDb, formatName, range.usesDestinationText ? kTrue : kFalse);
        }
        const UIDRef text(fDb, story->second);
        UID made = kInvalidUID;
        const ErrorCode status =
            range.crossReference
                ? fUtils->NewCrossReferenceSource(text, range.start, range.start + range.length, format,
                                                  kTrue, &made)
                : fUtils->NewHyperlinkTextSource(text, range.start, range.start + range.length, kInvalidUID,
                                                 kTrue, &made);
        if (status != kSuccess)
            return;
        // A cross-reference keeps the text it was read with while it is linked.
        InterfacePtr<ICrossReferenceInfo> info(fDb, range.crossReference ? made : kInvalidUID,
                                               UseDefaultIID());
        if (info)
            info->Set(kTrue, format, kTrue);
        fUtils->CreateHyperlink(
            fDb, made, fDb, destination, 0, PMStringOf(hyperlink.name), hyperlink.hidden ? kFalse : kTrue, 0,
            hyperlink.borderVisible ? kTrue : kFalse, hyperlink.width, hyperlink.borderColor,
            hyperlink.highlight, hyperlink.borderStyle, PMString());
        if (info)
            info->Set(kTrue, format, range.locked ? kTrue : kFalse);
    }

    IDataBase* fDb;
    const ICMLContent& fContent;
    InterfacePtr<IHyperlinkUtils> fUtils;
    const std::map<std::string, ClassID> fClasses = AttributeClassesByTagName();
    // The stories made, by their Self values; the first also by the empty name.
    std::map<std::string, UID> fStories;
    // Destinations by their references: text anchors made in the stories and the others.
    std::map<std::string, UID> fDestinations;
};

}  // namespace

UID BuildStory(IDataBase* db, const ICMLContent& content) { return StoryBuilder(db, content).Build(); }

}  // namespace host::icml
