// What a frame holds: pictures and text imported from bytes, the placeholder for a missing
// picture with its link, and the accessors of a frame's content, text and label.

#include <algorithm>
#include <memory>
#include <string>

#include "docmodel/page_item.h"
#include "foundation/file_uri.h"
#include "foundation/uri_parts.h"
#include "foundation/zq_file.h"
#include "host/application.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/import_providers.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/picture_import.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/tables.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "host_failure.h"

namespace {

constexpr int32 kNoStreamOrCommand = 259;
constexpr int32 kNoTextProvider = 29441;
constexpr int32 kNothingToImport = 29442;
constexpr int32 kNoTextInFrame = 29448;

// Processes the delete command that the object's 11274 gives; a failure is cleared.
void DeleteObject(const UIDRef& object) {
    InterfacePtr<IItemCommands> commands(object, UseDefaultIID());
    InterfacePtr<ICommand> cmd(commands ? commands->GetDeleteCmd(kTrue) : nullptr);
    if (cmd && CmdUtils::ProcessCommand(cmd.get()) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// The application's context stamp, which the fill command is given.
uint32 ContextStamp() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? application->GetContextStamp() : 0;
}

// Makes an image item in `parent` and fills it from the stream. The new item, when it was
// made, is the first of `made`, whether the fill succeeded or not.
int32 ImportPictureInto(IDataBase* db, UID parent, IPMStream* stream, UIDList& made) {
    made = UIDList(db);
    InterfacePtr<ICommand> import(CmdUtils::CreateCommand(host::kImportItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> itemData(import.get(), UseDefaultIID());
    if (!itemData)
        return kNoStreamOrCommand;
    itemData->Set(db, host::kStreamImageItemKind, 2, parent);
    if (const ErrorCode status = CmdUtils::ProcessCommand(import.get()); status != kSuccess)
        return status;
    made = import->GetItemList();
    if (made.IsEmpty())
        return kNoStreamOrCommand;
    InterfacePtr<ICommand> fill(CmdUtils::CreateCommand(host::kImportStreamCmdBoss));
    InterfacePtr<IImportStreamCmdData> fillData(fill.get(), UseDefaultIID());
    InterfacePtr<IUIFlagData> flags(fill.get(), UseDefaultIID());
    if (!fillData || !flags)
        return kNoStreamOrCommand;
    if (const uint32 stamp = ContextStamp(); stamp != 0)
        fillData->SetWithContext(made.GetRef(0), stream, 0, 0, stamp, -1, 1, 0);
    else
        fillData->Set(made.GetRef(0), stream, 0, 0, stamp, -1, 1);
    flags->SetUIFlags(0);
    return CmdUtils::ProcessCommand(fill.get());
}

// After a failed import: its text first, then the item it made goes again.
void UndoFailedImport(int32 status, U16String* message, const UIDList& made) {
    TakeHostFailure(status, message);
    if (!made.IsEmpty())
        DeleteObject(made.GetRef(0));
}

// The name of the last place provider (import service 5889) that places the file type; empty
// when none does.
PMString PlaceProviderName(uint32 fileType) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    if (!registry)
        return PMString();
    for (int32 n = registry->GetServiceProviderCount(host::kImportService) - 1; n >= 0; --n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(host::kImportService, n));
        InterfacePtr<IPlaceProvider> place(provider.get(), UseDefaultIID());
        if (place && place->CanPlaceFileType(fileType))
            return place->GetName();
    }
    return PMString();
}

// Links the placed picture to a link resource of the missing file: the document's resource of
// that URI, else a new one (of the URI's local-file form when the URI itself names none).
void LinkToMissingFile(const ZqPageItem& frame, UID picture, const UTF16TextChar* path, int32 pathLength,
                       uint32 fileType) {
    IDataBase* db = frame.GetDataBase();
    ZqFile documentFile;
    const bool hasBase = frame.GetDocument()->GetDocumentFile(documentFile);
    URI uri;
    SetURIFromPath(uri, path, pathLength, false, hasBase ? &documentFile : nullptr);
    InterfacePtr<ILinkUtils> finder = UtilsBoss::QueryUtils<ILinkUtils>();
    InterfacePtr<ILinkResourceUtils> maker = UtilsBoss::QueryUtils<ILinkResourceUtils>();
    if (!finder || !maker)
        return;
    UID resource = finder->FindLinkResource(db, host::kDocumentLinkClient, uri, 0);
    if (resource == kInvalidUID) {
        const PMString name = PlaceProviderName(fileType);
        if (maker->CreateLinkResource(db, uri, host::kDocumentLinkClient, name, &resource) != kSuccess) {
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            URI local;
            MakeLocalFileURI(local, uri);
            if (maker->CreateLinkResource(db, local, host::kDocumentLinkClient, name, &resource) != kSuccess)
                resource = kInvalidUID;
        }
    }
    UID link = kInvalidUID;
    if (resource != kInvalidUID)
        maker->CreateLink(db, nullptr, host::kDocumentLinkClient, picture, resource, 0, &link);
}

// Fits the placeholder: the callback decides, else the frame's fitting options, else it is
// fitted proportionally.
void FitPictureProxy(const ZqPageItem& frame, const UIDList& made, IZqPictureProxyCallback* callback) {
    InterfacePtr<IFrameFittingUtils> fitting = UtilsBoss::QueryUtils<IFrameFittingUtils>();
    const int32 fitted = fitting ? fitting->ApplyFittingOptions(made, 0) : 0;
    if (callback) {
        callback->PlacedPictureProxy(frame, fitted);
        return;
    }
    int32 fittingKind = 0;
    if (fitting && fitting->GetFittingOptions(made, nullptr, nullptr, &fittingKind, nullptr, fitted) &&
        fittingKind != 0)
        return;
    InterfacePtr<ICommand> fit(CmdUtils::CreateCommand(host::kFitContentPropCmdBoss));
    if (!fit)
        return;
    fit->SetItemList(made);
    if (CmdUtils::ProcessCommand(fit.get()) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// A cell's content object (utility 46628); kInvalidUID when the cell or its table is missing.
UID CellContentObject(const ZqPageItem& cell) {
    InterfacePtr<ITableModel> model(cell.QueryCellTableModel());
    InterfacePtr<ITableUtils> tables = UtilsBoss::QueryUtils<ITableUtils>();
    return model && tables
               ? tables->GetCellContentUID(model.get(), model->GetCellAnchorByID(cell.GetGridID()))
               : kInvalidUID;
}

// Where a picture goes: the frame, or a cell's content object.
UID PictureParent(const ZqPageItem& item) {
    return item.IsTableCell() ? CellContentObject(item) : item.GetUID();
}

}  // namespace

void ZqPageItem::ClearFrameContent() const {
    UID content = kInvalidUID;
    if (IsTableCell()) {
        // A cell's picture is the first child of its content object.
        InterfacePtr<IHierarchy> holder(GetDataBase(), CellContentObject(*this), UseDefaultIID());
        content = holder ? holder->GetChildUID(0) : kInvalidUID;
    } else {
        InterfacePtr<IGraphicFrameData> data(GetRef(), UseDefaultIID());
        InterfacePtr<IHierarchy> hierarchy(GetRef(), UseDefaultIID());
        if (data && hierarchy && data->IsGraphicFrame() && data->HasContent())
            content = hierarchy->GetChildUID(0);
    }
    if (content != kInvalidUID)
        DeleteObject(UIDRef(GetDataBase(), content));
}

int32 ZqPageItem::ImportPicture(const uint8* bytes, int32 length, U16String* message) const {
    if (!bytes || length <= 0) {
        TakeHostFailure(kNothingToImport, message);
        return kNothingToImport;
    }
    std::unique_ptr<IPMStream> stream =
        StreamUtil::CreatePointerStreamRead(bytes, static_cast<std::size_t>(length));
    if (!stream || !GetDataBase()) {
        TakeHostFailure(kNoStreamOrCommand, message);
        return kNoStreamOrCommand;
    }
    CmdUtils::SequenceContext sequence("Import Picture");
    ClearFrameContent();
    UIDList made;
    const int32 status = ImportPictureInto(GetDataBase(), PictureParent(*this), stream.get(), made);
    if (status == kSuccess) {
        if (InterfacePtr<IFrameFittingUtils> fitting = UtilsBoss::QueryUtils<IFrameFittingUtils>(); fitting)
            fitting->ApplyFittingOptions(made, 0);
        return kSuccess;
    }
    UndoFailedImport(status, message, made);
    return status;
}

bool ZqPageItem::PlaceMissingPictureProxy(int16 resourceID, const UTF16TextChar* path, int32 pathLength,
                                          uint32 fileType, IZqPictureProxyCallback* callback) const {
    PlugIn* plugIn = GetPlugIn();
    std::unique_ptr<IPMStream> stream =
        plugIn ? StreamUtil::CreateResourceStreamRead(plugIn->GetPluginID(), kPictureResourceType, resourceID)
               : nullptr;
    if (!stream || !GetDataBase())
        return false;
    CmdUtils::SequenceContext sequence("Place Missing Picture Proxy");
    ClearFrameContent();
    UIDList made;
    const int32 status = ImportPictureInto(GetDataBase(), PictureParent(*this), stream.get(), made);
    if (status != kSuccess) {
        UndoFailedImport(status, nullptr, made);
        return false;
    }
    FitPictureProxy(*this, made, callback);
    LinkToMissingFile(*this, made[0], path, pathLength, fileType);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return true;
}

namespace {

// A provider qualifies by its flavor, or, without one, by reading exactly the file type TEXT.
bool ReadsText(const IImportProvider* provider) {
    const PMFlavor format = provider->GetFormat();
    if (format == 0)
        return provider->CountFileTypes() == 1 && provider->GetFileType(0) == kTextFileType;
    return format == kPMTextFlavor || format == kTEXTFlavor;
}

// The first of the qualifying providers most sure of the stream; none when none is sure at all.
InterfacePtr<IImportProvider> ChooseTextProvider(IPMStream* stream) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IImportProvider> chosen;
    int32 best = kNoConfidence;
    const int32 count = registry ? registry->GetServiceProviderCount(host::kTextImportService) : 0;
    for (int32 n = 0; n < count; ++n) {
        InterfacePtr<IPMUnknown> service(registry->QueryNthServiceProvider(host::kTextImportService, n));
        InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
        stream->Seek(0, kSeekFromStart);
        if (!provider || !ReadsText(provider.get()))
            continue;
        if (const int32 confidence = provider->CanImportThisStream(stream); confidence > best) {
            best = confidence;
            chosen = provider;
        }
    }
    return chosen;
}

// The range of the frame's story that its text takes, its closing CR left out.
RangeData FrameTextRange(const ITextContainer* text) {
    int32 start = 0;
    const int32 length = text->GetTextRange(&start);
    start = std::max(start, 0);
    return {start, std::max(start, start + length - 1)};
}

int32 MoveImportedText(const UIDRef& imported, const ITextContainer* text) {
    InterfacePtr<ITextModel> frameModel(text->QueryTextModel());
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    InterfacePtr<ICommand> move(
        frameModel && utils
            ? utils->CreateMoveStoryTextCmd(imported, frameModel->GetStoryRef(), FrameTextRange(text), 0)
            : nullptr);
    return move ? CmdUtils::ProcessCommand(move.get()) : kNoStreamOrCommand;
}

}  // namespace

int32 ZqPageItem::ImportText(const uint8* bytes, int32 length, U16String* message) const {
    InterfacePtr<ITextContainer> text(QueryTextModel());
    std::unique_ptr<IPMStream> stream =
        bytes && length >= 0 ? StreamUtil::CreatePointerStreamRead(bytes, static_cast<std::size_t>(length))
                             : nullptr;
    int32 status = !stream ? kNoStreamOrCommand : !text ? kNoTextInFrame : kSuccess;
    InterfacePtr<IImportProvider> provider;
    if (status == kSuccess) {
        provider = ChooseTextProvider(stream.get());
        status = provider ? kSuccess : kNoTextProvider;
    }
    if (status != kSuccess) {
        TakeHostFailure(status, message);
        return status;
    }
    stream->Seek(0, kSeekFromStart);
    CmdUtils::SequenceContext sequence("Import Text");
    UIDRef imported;
    provider->ImportThis(GetDataBase(), stream.get(), 0, &imported);
    status = ErrorUtils::PMGetGlobalErrorCode();
    if (status == kSuccess)
        status = MoveImportedText(imported, text.get());
    // The imported story goes whether its text reached the frame or not; after a failure the
    // failure's text is taken first, since no command runs while it is pending.
    if (status != kSuccess)
        TakeHostFailure(status, message);
    if (imported.GetDataBase() && imported.ExistsInDB())
        DeleteObject(imported);
    return status;
}

UID ZqPageItem::GetContentUID() const {
    const UIDRef holder = IsTableCell() ? UIDRef(GetDataBase(), CellContentObject(*this)) : GetRef();
    InterfacePtr<IHierarchy> hierarchy(holder, UseDefaultIID());
    return hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : holder.GetUID();
}

IMultiColumnTextFrame* ZqPageItem::QueryTextFrame() const {
    InterfacePtr<IGraphicFrameData> data(GetRef(), UseDefaultIID());
    return data ? static_cast<IMultiColumnTextFrame*>(data->QueryTextFrame()) : nullptr;
}

ITextContainer* ZqPageItem::QueryTextModel() const {
    if (IsTableCell()) {
        InterfacePtr<ITableModel> model(QueryCellTableModel());
        InterfacePtr<ITableText> cells(model.get(), UseDefaultIID());
        return cells ? cells->QueryCellText(GetGridID()) : nullptr;
    }
    InterfacePtr<IMultiColumnTextFrame> textFrame(QueryTextFrame());
    InterfacePtr<ITextModel> model(textFrame ? textFrame->GetTextModelRef() : kInvalidUIDRef,
                                   UseDefaultIID());
    return model ? model->QueryTextContainer(0, 0, 0) : nullptr;
}

U16String ZqPageItem::GetLabel() const {
    InterfacePtr<ILabelOwner> owner(GetRef(), UseDefaultIID());
    const UIDRef holder = owner ? UIDRef(GetDataBase(), owner->GetLabelHolderUID()) : GetRef();
    InterfacePtr<ILabelText> label(holder, UseDefaultIID());
    return label ? U16FromPMString(label->GetLabel()) : U16String();
}
