// Pictures from bytes: the image item's content, the command that makes an empty image item in
// a frame (11265) and the command that fills it from a stream (5891).

#include "host/picture_import.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/pdf_place_prefs.h"
#include "host/pm_stream.h"
#include "host/session.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "picture_reading.h"

namespace host {
namespace {

// Turns the bytes of a stream into a picture placed in a layout. The work is split over two
// commands: ImportItemCmd adds an image node without content under a parent and hands out its UID
// in the item list, then ImportStreamCmd reads a stream into such an item, setting its content,
// inner bounds and position. Each command reads its arguments from a data interface on its own
// boss, so these must be set before it runs. A command that cannot go on sets the global error
// code and leaves the item list unset.
class ImageContent final : public CPMUnknown<IImageContent> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetContentBounds() const override { return fBounds; }
    PictureKind GetPictureKind() const override { return fKind; }
    void SetPicture(PictureKind kind, const PMRect& bounds) override {
        // Announces the change while the fields still hold their old values, so it has to stay
        // ahead of both assignments.
        PreDirty();
        fKind = kind;
        fBounds = bounds;
    }

    // Serves reading and writing alike, so the order of the calls is the stored format: version,
    // kind, bounds. A version of 0 ends the transfer with the fields as they were.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        auto kind = static_cast<int32>(fKind);
        XferInt32(stream, kind);
        XferRect(stream, fBounds);
        // A number from a stream is checked before it becomes an enumerator. kPDF counts as the
        // highest kind, so one added after it would be refused on reading until this limit moves.
        if (stream->IsReading() && (kind < 0 || kind > static_cast<int32>(PictureKind::kPDF))) {
            FailTransfer(stream);
            kind = 0;
        }
        fKind = static_cast<PictureKind>(kind);
    }

private:
    PictureKind fKind = PictureKind::kUnknown;
    PMRect fBounds;
};

class NewPageItemCmdData final : public CPMUnknown<INewPageItemCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* db, ClassID itemKind, int32 options, UID parent) override {
        fDataBase = db;
        fKind = itemKind;
        fOptions = options;
        fParent = parent;
    }
    // Accepts two opposite corners in either order and sorts each axis. Corners (30, 10) and (5,
    // 40) give left 5, top 10, right 30, bottom 40. The content type is kept where Set keeps its
    // options.
    void SetWithPoints(IDataBase* db, ClassID itemKind, int32 contentType, UID parent, const PMPoint& first,
                       const PMPoint& second) override {
        Set(db, itemKind, contentType, parent);
        fBounds = {std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
                   std::max(first.y, second.y)};
    }
    IDataBase* GetDataBase() const override { return fDataBase; }
    ClassID GetItemKind() const override { return fKind; }
    UID GetParent() const override { return fParent; }
    int32 GetOptions() const override { return fOptions; }
    PMRect GetBounds() const override { return fBounds; }

private:
    IDataBase* fDataBase = nullptr;
    ClassID fKind{};
    int32 fOptions = 0;
    UID fParent = kInvalidUID;
    PMRect fBounds;
};

class ImportItemCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<INewPageItemCmdData> data(this, UseDefaultIID());
        IDataBase* db = data->GetDataBase();
        const UID parent = data->GetParent();
        // The database is tested first, so the parent is looked up only when there is one. The
        // temporary pointer serves just to show that the parent has a hierarchy to hang a child
        // on.
        if (!db || data->GetItemKind() != kStreamImageItemKind ||
            !InterfacePtr<IHierarchy>(db, parent, UseDefaultIID())) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // The new UID reaches the caller through the item list; the picture's size comes later,
        // from ImportStreamCmd.
        SetItemList(UIDList(db, NewLayoutNode(db, parent, kImageItemBoss, {})));
    }
    std::string Describe() const override {
        InterfacePtr<INewPageItemCmdData> data(this, UseDefaultIID());
        return "kind=" + std::to_string(static_cast<uint32>(data->GetItemKind())) +
               " parent=" + std::to_string(data->GetParent());
    }
};

class ImportStreamCmdData final : public CPMUnknown<IImportStreamCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Keeps the item, the stream and the stamp; the four unnamed options have no effect here,
    // whichever setter passes them.
    void Set(const UIDRef& item, IPMStream* stream, int32, int32, uint32 stamp, int32, int32) override {
        fItem = item;
        fStream = stream;
        fStamp = stamp;
    }
    void SetWithContext(const UIDRef& item, IPMStream* stream, int32 option1, int32 option2, uint32 stamp,
                        int32 option3, int32 option4, int32) override {
        Set(item, stream, option1, option2, stamp, option3, option4);
    }
    UIDRef GetItem() const override { return fItem; }
    IPMStream* GetStream() const override { return fStream; }
    uint32 GetContextStamp() const override { return fStamp; }

private:
    UIDRef fItem;
    // Held as a plain pointer without a reference of its own, so the stream has to live until the
    // command has run.
    IPMStream* fStream = nullptr;
    uint32 fStamp = 0;
};

class UIFlagData final : public CPMUnknown<IUIFlagData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetUIFlags(int32 flags) override { fFlags = flags; }
    int32 GetUIFlags() const override { return fFlags; }

private:
    int32 fFlags = 0;
};

// Reads the stream into the image: the picture's kind and bounds; the image's top-left goes to
// the top-left of its parent.
class ImportStreamCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IImportStreamCmdData> data(this, UseDefaultIID());
        const UIDRef item = data->GetItem();
        InterfacePtr<IImageContent> content(item, UseDefaultIID());
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        // The parent is found through the item's hierarchy. The conditional keeps an item without
        // one from being dereferenced before the test below.
        InterfacePtr<IGeometry> parent(item.GetDataBase(),
                                       hierarchy ? hierarchy->GetParentUID() : kInvalidUID, UseDefaultIID());
        if (!content || !parent || !data->GetStream()) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        std::vector<uint8> bytes;
        ReadStreamToEnd(data->GetStream(), bytes);
        PictureKind kind = PictureKind::kUnknown;
        PMRect bounds;
        // No preferences are passed, so the session's decide the page and crop of a PDF. Nothing
        // of the item has changed yet, and a failure here or in the next check leaves it as it
        // was.
        if (!ReadPictureBounds(bytes, kind, bounds)) {
            ErrorUtils::PMSetGlobalErrorCode(kUnknownFileKindError);
            return;
        }
        // A header can be complete while the data after it is not. A PNG that stops before its
        // IEND chunk passes the step above and ends here, with an error of its own that tells a
        // broken file from an unknown kind.
        if (!PictureEndsWhole(bytes.data(), bytes.size(), kind)) {
            ErrorUtils::PMSetGlobalErrorCode(kPictureCutShortError);
            return;
        }
        content->SetPicture(kind, bounds);
        InterfacePtr<IGeometry>(item, UseDefaultIID())->SetInnerBounds(bounds);
        // The translation takes the image's inner origin to the parent's top-left, in the parent's
        // inner coordinates. With a parent area starting at (36, 48), the image's point (10, 10)
        // lands on (46, 58).
        const PMRect area = parent->GetInnerBounds();
        InterfacePtr<ITransform>(item, UseDefaultIID())
            ->SetInnerToParentMatrix(PMMatrix::Translation(area.left, area.top));
        SetItemList(UIDList(item));
    }
    std::string Describe() const override {
        InterfacePtr<IImportStreamCmdData> data(this, UseDefaultIID());
        return "item=" + std::to_string(data->GetItem().GetUID()) +
               " stamp=" + std::to_string(data->GetContextStamp());
    }
};

}  // namespace

bool ReadPictureBounds(const std::vector<uint8>& bytes, PictureKind& kind, PMRect& bounds,
                       const IPDFPlacePrefs* pdf) {
    PictureHeader header;
    if (!ReadPictureHeader(bytes.data(), bytes.size(), header))
        return false;
    // Set before a PDF's page is looked up, so the kind may be filled in even when the result is
    // false; use it only after true.
    kind = header.kind;
    if (kind != PictureKind::kPDF) {
        bounds = PMRect{0, 0, static_cast<PMReal>(header.width), static_cast<PMReal>(header.height)};
        return true;
    }
    // This pointer must stay in scope until the call below is done, because `prefs` merely borrows
    // from it.
    InterfacePtr<IPDFPlacePrefs> session(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    const IPDFPlacePrefs* prefs = pdf ? pdf : session.get();
    return ReadPDFPageBounds(bytes.data(), bytes.size(), prefs->GetPageNumber(), prefs->GetCrop(), bounds);
}

void RegisterPictureImportClasses() {
    // ImageContent alone has stream and copy functions here, being the content of an item; the
    // others carry out a command or hold its arguments.
    static const ImplementationInfo kImplementations[] = {
        {kImageContentImpl, &MakeImplementation<ImageContent>, &ReadWriteImplementation<ImageContent>,
         &CopyImplementation<ImageContent>},
        {kNewPageItemCmdDataImpl, &MakeImplementation<NewPageItemCmdData>},
        {kImportItemCmdImpl, &MakeImplementation<ImportItemCmd>},
        {kImportStreamCmdDataImpl, &MakeImplementation<ImportStreamCmdData>},
        {kImportStreamCmdImpl, &MakeImplementation<ImportStreamCmd>},
        {kUIFlagDataImpl, &MakeImplementation<UIFlagData>},
    };
    const PMIID command{ICommand::kDefaultIID};
    static const ClassDescription kClasses[] = {
        {kImportItemCmdBoss,
         ClassID{},
         {{command, kImportItemCmdImpl}, {PMIID{INewPageItemCmdData::kDefaultIID}, kNewPageItemCmdDataImpl}}},
        {kImportStreamCmdBoss,
         ClassID{},
         {{command, kImportStreamCmdImpl},
          {PMIID{IImportStreamCmdData::kDefaultIID}, kImportStreamCmdDataImpl},
          {PMIID{IUIFlagData::kDefaultIID}, kUIFlagDataImpl}}},
    };
    // The image content joins the image item's boss, which is how ImportStreamCmd finds it by
    // querying the item.
    static const AddIn kAddIns[] = {
        {kImageItemBoss, {{PMIID{IImageContent::kDefaultIID}, kImageContentImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
