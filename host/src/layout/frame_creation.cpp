// New frames: rectangles, ovals and lines for the path utility, the create-frame command (612)
// that also makes text frames with a new story, and the replace-path command (25110).

#include "frame_creation.h"

#include <string>

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/frame_commands.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/page_items.h"
#include "host/picture_import.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"

namespace host {
namespace {

// Content kinds as they arrive in the command data's options. 1 makes NewFrame set the
// not-graphic-frame flag, 3 sends CreateFrameCmd to NewTextFrame, and other values give a graphic
// frame.
constexpr int32 kUnassignedContent = 1;
constexpr int32 kTextContent = 3;

// Tells a create-frame command where to work, by story or by document. The document is held as a
// bare pointer without a reference, so it must stay alive until the command has run.
class TargetDocumentData final : public CPMUnknown<ITargetDocumentData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetStory(const UIDRef& story) override { fStory = story; }
    void SetDocument(IDocument* document) override { fDocument = document; }
    UIDRef GetStory() const override { return fStory; }
    IDocument* GetDocument() const override { return fDocument; }

private:
    UIDRef fStory;
    IDocument* fDocument = nullptr;
};

// The defaults are borrowed like the document above: setting them takes no reference.
class StoryDefaultsData final : public CPMUnknown<IStoryDefaultsData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetDefaults(IStoryDefaults* defaults) override { fDefaults = defaults; }
    IStoryDefaults* GetDefaults() const override { return fDefaults; }

private:
    IStoryDefaults* fDefaults = nullptr;
};

// Adds no members to its interface; its use is that a query for IStoryDefaults on the document
// workspace finds an object.
class StoryDefaults final : public CPMUnknown<IStoryDefaults> {
public:
    using CPMUnknown::CPMUnknown;
};

class PathCmdOptions final : public CPMUnknown<IPathCmdOptions> {
public:
    using CPMUnknown::CPMUnknown;
    void SetOpenPathOption(int32 value) override { fOpenPath = value; }
    void SetShapeHint(int32 value) override { fShapeHint = value; }
    void SetHandleOption(int32 value) override { fHandles = value; }
    int32 GetShapeHint() const override { return fShapeHint; }

private:
    int32 fOpenPath = 0;
    int32 fShapeHint = 0;
    int32 fHandles = 0;
};

// Makes one frame and leaves it as the command's item list, which is where a caller finds the new
// UID. The checks come before the frame or a story is made, so a refused request leaves neither
// behind.
class CreateFrameCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<INewPageItemCmdData> data(this, UseDefaultIID());
        InterfacePtr<ITargetDocumentData> target(this, UseDefaultIID());
        IDataBase* db = data->GetDataBase();
        IDocument* document = target->GetDocument();
        const UIDRef story = target->GetStory();
        // Resolved before the checks because an invalid parent UID is allowed and means the first
        // spread's layer. A UID that names something other than a layout node comes back as
        // kInvalidUID and fails below.
        const UID parent = db ? FrameParent(UIDRef(db, data->GetParent())) : kInvalidUID;
        // A story named must be one of the data's database; a document only counts without one.
        const bool storyFits = story.GetDataBase() == db && InterfacePtr<ITextModel>(story, UseDefaultIID());
        const bool documentFits = document && document->GetDocDataBase() == db;
        // Either half of the reference counts as naming a story. A database with an invalid UID
        // therefore has to pass storyFits and does not fall back to the document.
        const bool hasStory = story.GetDataBase() || story.GetUID() != kInvalidUID;
        if (!db || (hasStory ? !storyFits : !documentFits) || data->GetItemKind() != kSplineItemBoss ||
            parent == kInvalidUID) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        UID frame = kInvalidUID;
        // Only content 3 takes the text branch. The new empty story is made here, after the
        // checks, and only when no story was named.
        if (data->GetOptions() != kTextContent)
            frame = NewFrame(db, parent, data->GetBounds(), IPathGeometry::kRectangle, data->GetOptions());
        else
            frame =
                NewTextFrame(db, parent, data->GetBounds(), hasStory ? story.GetUID() : NewStory(db, u""));
        SetItemList(UIDList(db, frame));
    }
    std::string Describe() const override {
        // A text frame gives "content=3".
        InterfacePtr<INewPageItemCmdData> data(this, UseDefaultIID());
        return "content=" + std::to_string(data->GetOptions());
    }
};

// Gives every item in the list the shape held by the command's own IPathGeometry.
class ReplacePathCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IPathGeometry> path(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        // The whole list is checked before the first change, so one item without a path fails the
        // command with all the others untouched.
        for (int32 i = 0; i < items.Length(); ++i) {
            if (!InterfacePtr<IPathGeometry>(items.GetRef(i), UseDefaultIID())) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        // The anchors are passed on unconverted, so each item takes the same numbers in its own
        // inner coordinates, wherever it lies on the page.
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPathGeometry>(items.GetRef(i), UseDefaultIID())
                ->SetShape(path->GetShape(), path->GetAnchorPoint(0), path->GetAnchorPoint(1));
        }
    }
};

}  // namespace

UID FrameParent(const UIDRef& parent) {
    IDataBase* db = parent.GetDataBase();
    if (!db)
        return kInvalidUID;
    // The fallback to the first spread is only for a reference that names a database alone. A UID
    // that is given but has no IHierarchy is an error, not a reason to pick another parent.
    if (parent.GetUID() != kInvalidUID)
        return InterfacePtr<IHierarchy>(parent, UseDefaultIID()) ? parent.GetUID() : kInvalidUID;
    // The spread list is asked for on the database's root object; a database without one, or with
    // no spreads, has no default parent.
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    if (!spreads || spreads->GetSpreadCount() == 0)
        return kInvalidUID;
    return GetSpreadLayer(db, spreads->GetNthSpreadUID(0));
}

// Builds the frame around its own origin and lets the matrix carry the position. Bounds of left
// 10, top 20, right 110, bottom 60 have their centre at (60, 40), so the inner rectangle is -50,
// -20, 50, 20 and the matrix moves it by (60, 40).
UID NewFrame(IDataBase* db, UID parent, const PMRect& bounds, int32 shape, int32 contentType) {
    const PMPoint centre = bounds.GetCenter();
    const PMRect inner{bounds.left - centre.x, bounds.top - centre.y, bounds.right - centre.x,
                       bounds.bottom - centre.y};
    const UID frame =
        NewLayoutNode(db, parent, kSplineItemBoss, inner, PMMatrix::Translation(centre.x, centre.y));
    InterfacePtr<IPathGeometry>(db, frame, UseDefaultIID())->SetShape(shape);
    // The flag is negative, so graphic frames need nothing written and only the unassigned kind
    // sets it.
    if (contentType == kUnassignedContent)
        InterfacePtr<IItemFlags>(db, frame, UseDefaultIID())->Set(IItemFlags::kNotGraphicFrame, kTrue);
    return frame;
}

// Anchors are stored relative to the middle of the line. From (10, 10) to (50, 30) the centre is
// (30, 20) and the anchors become (-20, -10) and (20, 10).
UID NewLineFrame(IDataBase* db, UID parent, const PMPoint& start, const PMPoint& end, int32 contentType) {
    const PMPoint centre{(start.x + end.x) / 2, (start.y + end.y) / 2};
    // An empty rectangle at the centre gives the node its matrix; the SetShape below then replaces
    // the rectangle with the line.
    const UID line = NewFrame(db, parent, {centre.x, centre.y, centre.x, centre.y}, IPathGeometry::kRectangle,
                              contentType);
    InterfacePtr<IPathGeometry>(db, line, UseDefaultIID())
        ->SetShape(IPathGeometry::kLine, {start.x - centre.x, start.y - centre.y},
                   {end.x - centre.x, end.y - centre.y});
    return line;
}

void RegisterFrameCommandClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kCreateFrameCmdImpl, &MakeImplementation<CreateFrameCmd>},
        {kTargetDocumentDataImpl, &MakeImplementation<TargetDocumentData>},
        {kStoryDefaultsDataImpl, &MakeImplementation<StoryDefaultsData>},
        {kStoryDefaultsImpl, &MakeImplementation<StoryDefaults>},
        {kReplacePathCmdImpl, &MakeImplementation<ReplacePathCmd>},
        {kPathCmdOptionsImpl, &MakeImplementation<PathCmdOptions>},
    };
    // The data interfaces sit on the same boss as the command, which is why each Do can query them
    // from itself.
    static const ClassDescription kClasses[] = {
        {kCreateFrameCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kCreateFrameCmdImpl},
          {PMIID{INewPageItemCmdData::kDefaultIID}, kNewPageItemCmdDataImpl},
          {PMIID{ITargetDocumentData::kDefaultIID}, kTargetDocumentDataImpl},
          {PMIID{IStoryDefaultsData::kDefaultIID}, kStoryDefaultsDataImpl}}},
        {kReplacePathCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kReplacePathCmdImpl},
          {PMIID{IPathGeometry::kDefaultIID}, kPathGeometryImpl},
          {PMIID{IPathCmdOptions::kDefaultIID}, kPathCmdOptionsImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kDocWorkspaceBoss, {{PMIID{IStoryDefaults::kDefaultIID}, kStoryDefaultsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
