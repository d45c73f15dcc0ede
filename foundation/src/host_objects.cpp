/*
 * Helpers that work on database objects through the host's interfaces: deleting and copying by
 * command, looking up service providers, moving an object's persistent data to and from bytes, and
 * finding the text frame that holds a text index. Objects are named by UIDRef and their interfaces
 * are queried on each call. Raw interface pointers that are returned carry a reference which the
 * caller must release.
 */
#include "foundation/host_objects.h"

#include "host/cmd_utils.h"
#include "host/persistence.h"
#include "host/services.h"
#include "host/session.h"
#include "host/stream_xfer.h"
#include "host/utils_boss.h"

ErrorCode DeleteObject(const UIDRef& object) {
    InterfacePtr<IItemCommands> source(object, UseDefaultIID());
    // The object supplies its own delete command, so one without IItemCommands can't be deleted
    // here and reports kFailure.
    if (!source || !object.GetDataBase())
        return kFailure;
    InterfacePtr<ICommand> cmd(source->GetDeleteCmd(kTrue));
    if (!cmd)
        return kFailure;
    return CmdUtils::ProcessCommand(cmd.get());
}

bool DuplicatePageItem(const UIDRef& source, const UIDRef& target, UIDRef* newItem,
                       ICommand::Undoability undo) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    // The data interface is queried from the command, so having it implies that the command exists
    // too.
    if (!data)
        return false;
    cmd->SetUndoability(undo);
    InterfacePtr<IPMUnknown> targetData(target, PMIID{5127});
    InterfacePtr<IPlacementUtils> placement = UtilsBoss::QueryUtils<IPlacementUtils>();
    data->Set(UIDList(source), UIDList(target),
              placement ? placement->GetPlacement(targetData.get(), nullptr) : -1);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess)
        return false;
    // The list belongs to the command, so this reference is valid only while `cmd` is alive. It is
    // read after processing, when it names the copies.
    const UIDList& copies = cmd->GetItemList();
    // Command success alone is not enough: the first copy must exist and lie in the source's
    // database before it is reported.
    if (copies.IsEmpty() || copies.GetDataBase() != source.GetDataBase() || !copies.GetRef(0).ExistsInDB())
        return false;
    if (newItem)
        *newItem = copies.GetRef(0);
    return true;
}

IPMUnknown* QueryServiceInterface(ServiceID service, ClassID provider, PMIID iid) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    if (!registry)
        return nullptr;
    InterfacePtr<IPMUnknown> found(registry->QueryServiceProviderByClassID(service, provider));
    // `found` releases the provider on return, while the interface queried from it holds its own
    // reference.
    return found ? found->QueryInterface(iid) : nullptr;
}

bool SaveObjectToBytes(IXferBytes* bytes, const UIDRef& object, PMIID iid) {
    InterfacePtr<IPMUnknown> target(object, iid);
    InterfacePtr<IPMPersist> persist(target.get(), UseDefaultIID());
    InterfacePtr<IImplementationIDs> ids(target.get(), UseDefaultIID());
    if (!persist || !ids)
        return false;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(bytes, 0, 1);
    if (!stream)
        return false;
    // The implementation ID is looked up for the same `iid` the target was queried with, so the
    // data written matches that interface.
    persist->WriteImplementation(stream.get(), ids->GetImplementationID(iid));
    stream->Flush();
    stream->Close();
    return true;
}

bool LoadObjectFromBytes(const UIDRef& object, IXferBytes* bytes, PMIID iid, int32 flags) {
    InterfacePtr<IPMUnknown> target(object, iid);
    if (!target)
        return false;
    InterfacePtr<IPMPersist> persist(target.get(), UseDefaultIID());
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamRead(bytes, 0, 1);
    if (persist && stream) {
        uint32 impl = 0;
        XferUInt32(stream.get(), impl);
        // An ID of zero or a bad stream state means there is nothing usable to read, so the object
        // is left as it is.
        if (impl != 0 && stream->GetStreamState() == kStreamStateGood)
            persist->ReadImplementation(stream.get(), ImplementationID{impl}, flags);
        stream->Close();
    }
    // True says that the target interface was found, not that data was read into it.
    return true;
}

namespace {

// The frames of the story's frame list with their text spans.
class FrameSource {
public:
    explicit FrameSource(const UIDRef& story) : fStory(story), fFrames(story, UseDefaultIID()) {}
    int32 Count() const { return fFrames ? fFrames->GetFrameCount() : 0; }
    // Uses fFrames unchecked, so Frame, Start and Span may be called only when Count() is above
    // zero.
    InterfacePtr<ITextFrameColumn> Frame(int32 n) const {
        return InterfacePtr<ITextFrameColumn>(fStory.GetDataBase(), fFrames->GetNthFrameUID(n),
                                              UseDefaultIID());
    }
    int32 Start(int32 n) const { return Frame(n) ? Frame(n)->TextStart() : 0; }
    int32 Span(int32 n) const { return Frame(n) ? Frame(n)->TextSpan() : 0; }

private:
    UIDRef fStory;
    InterfacePtr<IFrameList> fFrames;
};

}  // namespace

ITextFrameColumn* FindTextFrameForIndex(const UIDRef& story, int32 index, bool16* overset) {
    const FrameSource frames(story);
    const int32 count = frames.Count();
    *overset = kFalse;
    if (count == 0) {
        *overset = kTrue;
        return nullptr;
    }
    const int32 last = count - 1;
    // The last frame is handled apart from the search because it also takes indexes past the end
    // of the placed text. A frame covers [start, start + span): with start 0 and span 10, index 10
    // is already overset.
    if (count == 1 || index >= frames.Start(last)) {
        if (count == 1 || frames.Span(last) > 0) {
            *overset = index >= frames.Start(last) + frames.Span(last) ? kTrue : kFalse;
            return frames.Frame(last).forget();
        }
        // The first of the trailing empty frames.
        int32 first = last;
        // With spans 5, 0, 0 and index 5, this walks back from frame 2 to frame 1, the first frame
        // after the text.
        while (first > 0 && frames.Span(first - 1) == 0)
            --first;
        return frames.Frame(first).forget();
    }
    int32 low = 0;
    // The last frame is already ruled out, so the search covers the frames before it.
    int32 high = count - 2;
    int32 examined = 0;
    while (low <= high) {
        examined = (low + high) / 2;
        const int32 start = frames.Start(examined);
        const int32 span = frames.Span(examined);
        if (start > index)
            high = examined - 1;
        else if (start == index && span == 0)
            low = examined + 1;
        else if (index < start + span)
            return frames.Frame(examined).forget();
        else
            low = examined + 1;
    }
    // If no frame contains the index, the last one examined is returned.
    return frames.Frame(examined).forget();
}
