// Placing files: the import utility (29462), the document's last import (29442) and the import
// manager's settings (29449).

#include "host/placing.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/content_objects.h"
#include "host/error_utils.h"
#include "host/files.h"
#include "host/import_providers.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/page_items.h"
#include "host/pdf_place_prefs.h"
#include "host/picture_import.h"
#include "host/pm_stream.h"
#include "host/selection.h"
#include "host/services.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "layout/picture_reading.h"
#include "model/ascii.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/sequence_number.h"

namespace host {
namespace {

constexpr ErrorCode kFileNotFound = -43;
constexpr ErrorCode kIOError = -36;

ErrorCode Fail(ErrorCode code) {
    ErrorUtils::PMSetGlobalErrorCode(code);
    return code;
}

class ImportSettings final : public CPMUnknown<IImportSettings> {
public:
    using CPMUnknown::CPMUnknown;
    int16 GetOptionFlags() const override { return 0; }
    int16 GetPolicy() const override { return 0; }
    int16 GetDialogMode() const override { return 0; }
};

class LastImport final : public CPMUnknown<ILastImport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 AllowsContentObjects() const override { return fAllowsContentObjects; }
    void SetAllowsContentObjects(bool16 allows) override { fAllowsContentObjects = allows; }
    UID GetItemUID() const override { return fItem; }
    void SetItemUID(UID item) override { fItem = item; }

private:
    bool16 fAllowsContentObjects = kTrue;
    UID fItem = kInvalidUID;
};

// The pictures read while one outermost command sequence lasts, by the path of their file: a
// file placed again within it (an import is one sequence, and places the same few pictures
// record after record) is taken as its first placing read it, without asking the file system;
// the next sequence reads each file afresh. A PDF is kept with the page and crop it was read
// for, which each place may choose anew. Files that were missing, unreadable or no picture are
// not kept: they are looked at again each time.
class PicturesRead {
public:
    struct Picture {
        PictureKind kind = PictureKind::kUnknown;
        PMRect bounds;
        int32 pdfPage = 0;
        int32 pdfCrop = 0;
    };

    const Picture* Find(const std::u16string& path, const IPDFPlacePrefs& pdf) {
        Follow();
        const auto found = fPictures.find(path);
        if (found == fPictures.end())
            return nullptr;
        const Picture& picture = found->second;
        if (picture.kind == PictureKind::kPDF &&
            (picture.pdfPage != pdf.GetPageNumber() || picture.pdfCrop != pdf.GetCrop()))
            return nullptr;
        return &picture;
    }

    void Keep(const std::u16string& path, PictureKind kind, const PMRect& bounds, const IPDFPlacePrefs& pdf) {
        Follow();
        if (fSequence != 0)
            fPictures[path] = {kind, bounds, pdf.GetPageNumber(), pdf.GetCrop()};
    }

private:
    // Forgets what an earlier sequence read.
    void Follow() {
        const uint64 sequence = OutermostSequenceNumber();
        if (sequence == fSequence)
            return;
        fPictures.clear();
        fSequence = sequence;
    }

    uint64 fSequence = 0;
    std::map<std::u16string, Picture> fPictures;
};

PicturesRead& Pictures() {
    static PicturesRead pictures;
    return pictures;
}

void RememberImport(IDataBase* db, UID item) {
    if (InterfacePtr<ILastImport> last(db, db->GetRootUID(), UseDefaultIID()); last)
        last->SetItemUID(item);
}

// Links the image to the document's resource of the URI, made when there is none.
void LinkImage(IDataBase* db, UID image, const URI& uri, PictureKind kind) {
    InterfacePtr<ILinkUtils> finder = UtilsBoss::QueryUtils<ILinkUtils>();
    InterfacePtr<ILinkResourceUtils> maker = UtilsBoss::QueryUtils<ILinkResourceUtils>();
    if (!finder || !maker)
        return;
    UID resource = finder->FindLinkResource(db, kDocumentLinkClient, uri, 0);
    if (resource == kInvalidUID && maker->CreateLinkResource(db, uri, kDocumentLinkClient,
                                                             PlaceProviderName(kind), &resource) != kSuccess)
        return;
    UID link = kInvalidUID;
    maker->CreateLink(db, nullptr, kDocumentLinkClient, image, resource, 0, &link);
}

// The text import provider most sure of the bytes; none when none is sure at all.
InterfacePtr<IImportProvider> ChooseTextProvider(IPMStream* stream) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IImportProvider> chosen;
    int32 best = kNoConfidence;
    const int32 count = registry ? registry->GetServiceProviderCount(kTextImportService) : 0;
    for (int32 n = 0; n < count; ++n) {
        InterfacePtr<IPMUnknown> service(registry->QueryNthServiceProvider(kTextImportService, n));
        InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
        stream->Seek(0, kSeekFromStart);
        if (!provider)
            continue;
        if (const int32 confidence = provider->CanImportThisStream(stream); confidence > best) {
            best = confidence;
            chosen = provider;
        }
    }
    stream->Seek(0, kSeekFromStart);
    return chosen;
}

// Puts an image without parent into `parent` as its last child, its top-left at the parent's.
void AdoptImage(IDataBase* db, UID parent, UID image) {
    InterfacePtr<IHierarchy>(db, image, UseDefaultIID())->SetParentUID(parent);
    InterfacePtr<IHierarchy>(db, parent, UseDefaultIID())->AddChild(image);
    const PMRect area = InterfacePtr<IGeometry>(db, parent, UseDefaultIID())->GetInnerBounds();
    InterfacePtr<ITransform>(db, image, UseDefaultIID())
        ->SetInnerToParentMatrix(PMMatrix::Translation(area.left, area.top));
}

// Whether the file's name ends in the extension of a picture kind the host places: such a file
// is placed as a picture or not at all, never read as text.
bool NamesAPicture(const IDFile& file) {
    PMString name;
    if (!FileUtils::GetFileName(file, name))
        return false;
    std::u16string units(name.View());
    const std::size_t dot = units.rfind(u'.');
    if (dot == std::u16string::npos)
        return false;
    std::u16string extension = units.substr(dot + 1);
    for (char16_t& c : extension)
        c = host::ToAsciiLower(c);
    static const std::u16string_view kPictureExtensions[] = {u"png", u"jpg",  u"jpeg", u"gif",
                                                             u"tif", u"tiff", u"pdf"};
    return std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), extension) !=
           std::end(kPictureExtensions);
}

bool HasNoChildren(IDataBase* db, UID uid) {
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    return hierarchy && hierarchy->GetChildCount() == 0;
}

UID ParentOf(IDataBase* db, UID uid) {
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

bool IsFrame(IDataBase* db, UID uid) {
    return static_cast<bool>(InterfacePtr<IGraphicFrameData>(db, uid, UseDefaultIID()));
}
bool IsTextFrame(IDataBase* db, UID uid) {
    return static_cast<bool>(InterfacePtr<IMultiColumnTextFrame>(db, uid, UseDefaultIID()));
}
bool IsImage(IDataBase* db, UID uid) {
    return static_cast<bool>(InterfacePtr<IImageContent>(db, uid, UseDefaultIID()));
}

// The frame or graphic cell that a picture goes into, after what it replaces has gone: an
// empty frame or graphic cell itself; the frame of a text frame or of a picture.
UID PictureParent(IDataBase* db, UID holder) {
    if (IsTextFrame(db, holder) || IsImage(db, holder)) {
        const UID parent = ParentOf(db, holder);
        if (parent == kInvalidUID)
            return kInvalidUID;
        DeleteLayoutNode(db, holder);
        return parent;
    }
    const bool graphicCell = db->GetClass(holder) == kGraphicCellContentBoss;
    return (IsFrame(db, holder) || graphicCell) && HasNoChildren(db, holder) ? holder : kInvalidUID;
}

// The text cell whose content object `content` is: its table and grid ID.
bool FindTextCell(IDataBase* db, UID content, UID& table, GridID& cell) {
    for (const UID uid : db->GetUIDs()) {
        if (db->GetClass(uid) != kTableModelBoss)
            continue;
        InterfacePtr<ITableModel> model(db, uid, UseDefaultIID());
        for (int32 row = 0; model && row < model->GetRowCount(); ++row) {
            for (int32 col = 0; col < model->GetColumnCount(); ++col) {
                const GridAddress anchor = model->GetCellAnchor({row, col});
                if (anchor == GridAddress{row, col} && model->GetCellContentUID(anchor) == content) {
                    table = uid;
                    cell = model->GetGridID(anchor);
                    return true;
                }
            }
        }
    }
    return false;
}

// Replaces a stretch of a story by the imported story's text; the imported story goes.
ErrorCode MoveTextInto(IDataBase* db, UID imported, const UIDRef& target, const RangeData& range) {
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    InterfacePtr<ICommand> move(utils ? utils->CreateMoveStoryTextCmd(UIDRef(db, imported), target, range, 0)
                                      : nullptr);
    if (!move)
        return Fail(kFailure);
    if (const ErrorCode status = CmdUtils::ProcessCommand(move.get()); status != kSuccess)
        return status;
    InterfacePtr<IItemCommands> commands(db, imported, UseDefaultIID());
    InterfacePtr<ICommand> remove(commands ? commands->GetDeleteCmd(kTrue) : nullptr);
    return remove ? CmdUtils::ProcessCommand(remove.get()) : kSuccess;
}

// Text goes into a text frame (replacing its story's text), a text cell (replacing the cell's
// text), or an empty frame or a frame's picture, whose frame becomes a text frame showing the
// imported story.
ErrorCode PlaceText(IDataBase* db, UID holder, UID story, UIDList* placed) {
    UIDRef shown(db, story);
    if (InterfacePtr<IMultiColumnTextFrame> textFrame(db, holder, UseDefaultIID()); textFrame) {
        shown = textFrame->GetTextModelRef();
        InterfacePtr<ITextModel> model(shown, UseDefaultIID());
        if (!model)
            return Fail(kFailure);
        if (const ErrorCode status =
                MoveTextInto(db, story, shown, {0, model->GetPrimaryStoryThreadSpan() - 1});
            status != kSuccess)
            return status;
    } else if (db->GetClass(holder) == kTextCellContentBoss) {
        UID table = kInvalidUID;
        GridID cell = kInvalidGridID;
        if (!FindTextCell(db, holder, table, cell))
            return Fail(kFailure);
        shown = InterfacePtr<ITableModel>(db, table, UseDefaultIID())->GetTextModelRef();
        InterfacePtr<ICellTextRanges> ranges(shown, UseDefaultIID());
        int32 start = 0;
        int32 end = 0;
        if (!ranges || !ranges->GetCellTextRange(table, cell, &start, &end))
            return Fail(kFailure);
        if (const ErrorCode status = MoveTextInto(db, story, shown, {start, end - 1}); status != kSuccess)
            return status;
    } else {
        UID frame = holder;
        if (IsImage(db, holder)) {
            frame = ParentOf(db, holder);
            if (!IsFrame(db, frame))
                return Fail(kFailure);
            DeleteLayoutNode(db, holder);
        }
        if (!IsFrame(db, frame) || !HasNoChildren(db, frame))
            return Fail(kFailure);
        AddTextFrame(db, frame, story);
    }
    if (placed)
        *placed = UIDList(shown);
    return kSuccess;
}

// A place announced on the document root's subject for its life: the before-message when made,
// the after-message when it ends. Its object carries the PDF place preferences the place uses.
class PlaceAnnouncement {
public:
    explicit PlaceAnnouncement(IDataBase* db)
        : fSubject(db, db->GetRootUID(), UseDefaultIID()),
          fPrefs(CreateObject2<IPDFPlacePrefs>(kPlaceFileBoss)) {
        InterfacePtr<IPDFPlacePrefs> session(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
        if (fPrefs && session)
            fPrefs->CopyFrom(session.get());
        if (fSubject)
            fSubject->Change(kBeforePlaceMessage, kPlaceProtocol, fPrefs.get());
    }
    PlaceAnnouncement(const PlaceAnnouncement&) = delete;
    PlaceAnnouncement& operator=(const PlaceAnnouncement&) = delete;
    ~PlaceAnnouncement() {
        if (fSubject)
            fSubject->Change(kAfterPlaceMessage, kPlaceProtocol, fPrefs.get());
    }
    const IPDFPlacePrefs* GetPDFPlacePrefs() const { return fPrefs.get(); }

private:
    InterfacePtr<ISubject> fSubject;
    InterfacePtr<IPDFPlacePrefs> fPrefs;
};

// A new image without parent showing the picture, linked to the URI: the last import.
ErrorCode ImportPicture(IDataBase* db, const URI& uri, PictureKind pictureKind, const PMRect& bounds,
                        int16* kind) {
    const UID image = NewLayoutNode(db, kInvalidUID, kImageItemBoss, bounds);
    InterfacePtr<IImageContent>(db, image, UseDefaultIID())->SetPicture(pictureKind, bounds);
    LinkImage(db, image, uri, pictureKind);
    RememberImport(db, image);
    if (kind)
        *kind = kPlacedPicture;
    return kSuccess;
}

class ImportUtils final : public CPMUnknown<IImportUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode SelectNewItems(const UIDList& items, int32) const override {
        IDataBase* db = items.GetDataBase();
        if (!db || items.IsEmpty())
            return Fail(kFailure);
        for (UID item : items.UIDs()) {
            if (!InterfacePtr<IHierarchy>(db, item, UseDefaultIID()))
                return Fail(kFailure);
        }
        InterfacePtr<ISelectionUtils> utils = UtilsBoss::QueryUtils<ISelectionUtils>();
        InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
        InterfacePtr<ILayoutSelectionSuite> layout(manager.get(), UseDefaultIID());
        if (layout) {
            manager->DeselectAll();
            layout->SelectPageItems(items, 0, 1);
        }
        return kSuccess;
    }

    ErrorCode ImportFile(IDataBase* db, const URI& uri, int32, int16, int16, int16, int16* kind,
                         int16* unused) const override {
        if (kind)
            *kind = kPlacedNothing;
        if (unused)
            *unused = 0;
        if (!db)
            return Fail(kFailure);
        const PlaceAnnouncement place(db);
        std::u16string scheme(uri.GetComponent(URI::kScheme).View());
        for (char16_t& c : scheme)
            c = host::ToAsciiLower(c);
        if (scheme == u"http" || scheme == u"https")
            return Fail(kDownloadFirstError);
        IDFile file;
        if (scheme != u"file" || !QueryURIUtils()->URIToIDFile(uri, file))
            return Fail(kSchemeNotPlaceableError);
        const IPDFPlacePrefs* pdf = place.GetPDFPlacePrefs();
        const std::u16string path(file.GetPath().GetText().View());
        if (const PicturesRead::Picture* picture = pdf ? Pictures().Find(path, *pdf) : nullptr)
            return ImportPicture(db, uri, picture->kind, picture->bounds, kind);
        bool folder = false;
        if (!file.GetAttribute(adobe::afl::kAFileIsFolder, folder))
            return Fail(kFileNotFound);
        std::unique_ptr<IPMStream> stream = folder ? nullptr : StreamUtil::CreateFileStreamRead(file);
        if (!stream)
            return Fail(kIOError);
        std::vector<uint8> bytes;
        ReadStreamToEnd(stream.get(), bytes);

        PictureKind pictureKind = PictureKind::kUnknown;
        PMRect bounds;
        if (ReadPictureBounds(bytes, pictureKind, bounds, pdf)) {
            if (!PictureEndsWhole(bytes.data(), bytes.size(), pictureKind))
                return Fail(kPictureCutShortError);
            if (pdf)
                Pictures().Keep(path, pictureKind, bounds, *pdf);
            return ImportPicture(db, uri, pictureKind, bounds, kind);
        }
        if (NamesAPicture(file))
            return Fail(kNoPictureDataError);
        std::unique_ptr<IPMStream> text = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
        InterfacePtr<IImportProvider> provider = ChooseTextProvider(text.get());
        if (!provider)
            return Fail(kUnknownFileKindError);
        UIDRef story;
        if (const ErrorCode status = provider->ImportThis(db, text.get(), 0, &story); status != kSuccess)
            return status;
        RememberImport(db, story.GetUID());
        if (kind)
            *kind = kPlacedText;
        return kSuccess;
    }

    ErrorCode PlaceItem(IDataBase* db, UID holder, UID item, int16 kind, UIDList* placed) const override {
        if (!db || !db->IsValidUID(holder) || !db->IsValidUID(item))
            return Fail(kFailure);
        if (kind == kPlacedPicture && IsImage(db, item) && ParentOf(db, item) == kInvalidUID) {
            const UID parent = PictureParent(db, holder);
            if (parent == kInvalidUID)
                return Fail(kFailure);
            AdoptImage(db, parent, item);
            if (placed)
                *placed = UIDList(db, item);
            return kSuccess;
        }
        if (kind == kPlacedText && static_cast<bool>(InterfacePtr<ITextModel>(db, item, UseDefaultIID())))
            return PlaceText(db, holder, item, placed);
        if (kind == kPlacedContentObject)
            return PlaceContentObject(db, holder, item, placed);
        return Fail(kFailure);
    }
};

}  // namespace

void RegisterPlacingClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kImportSettingsImpl, &MakeImplementation<ImportSettings>},
        {kLastImportImpl, &MakeImplementation<LastImport>},
        {kImportUtilsImpl, &MakeImplementation<ImportUtils>},
    };
    static const ClassDescription kClasses[] = {
        {kImportSettingsBoss, ClassID{}, {{PMIID{IImportSettings::kDefaultIID}, kImportSettingsImpl}}},
        {kPlaceFileBoss, ClassID{}, {{PMIID{IPDFPlacePrefs::kDefaultIID}, kPDFPlacePrefsImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kDocBoss, {{PMIID{ILastImport::kDefaultIID}, kLastImportImpl}}},
        {kUtilsBoss, {{PMIID{IImportUtils::kDefaultIID}, kImportUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
