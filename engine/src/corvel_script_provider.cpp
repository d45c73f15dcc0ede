// The script provider's methods: scripted imports and the header update.

#include "corvel_script_provider.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/corvel_errors.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_suite.h"
#include "engine/corvel_utils.h"
#include "engine/data_import_preferences.h"
#include "engine/prototype_lock.h"
#include "foundation/alert_handler.h"
#include "foundation/host_selection.h"
#include "foundation/resource_context.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/pm_stream.h"
#include "host/selection.h"
#include "host/session.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"
#include "script_callbacks.h"
#include "script_properties.h"

namespace {

// The list ID that Refuse posts with; each ScriptMessage value is the entry number within it, so
// the enum and the list's resource must change together.
constexpr int16 kImportMessagesList = 21000;

// The import message list's entries that the methods post.
enum ScriptMessage : int32 {
    kEmptyPrototype = 5,
    kBadFirstRecord = 11,
    kBadLastRecord = 12,
    kLastBeforeFirst = 13,
    kNoDataFile = 35,
    kNoPrototype = 36,
    kPrototypeNotAStory = 37,
    kNoTarget = 38,
    kTargetNotAStory = 39,
    kDataFileMissing = 40,
    kNoDocument = 41,
    kNoSubStory = 42,
    kNoDataText = 53,
    kNothingToUpdate = 54,
    kCannotUpdate = 55,
    kSheetNumberOutOfRange = 58,
    kEmptySheetName = 59,
    kBadSheet = 60,
    kNoSuchSheet = 61,
};

// The parameters.
constexpr ScriptID kShowProgress = "OVdl"_sid;
// Read only when the document has no locked prototype; otherwise an import ignores it.
constexpr ScriptID kPrototype = "OVpr"_sid;
// Required by the imports, optional for the header update, which falls back to the selection.
constexpr ScriptID kTarget = "OVta"_sid;
constexpr ScriptID kSubStory = "OVst"_sid;
constexpr ScriptID kFirstRecord = "OVfr"_sid;
// 0 is accepted here and skips the comparison with the first record, while kFirstRecord must be at
// least 1.
constexpr ScriptID kLastRecord = "OVlr"_sid;
constexpr ScriptID kFormat = "OVfm"_sid;
constexpr ScriptID kCharacterSet = "OVcs"_sid;
// Has two readings: a string is the data itself, and a value of another kind is tried as a file.
constexpr ScriptID kDataText = "OVfs"_sid;
constexpr ScriptID kDataFile = "OVff"_sid;
constexpr ScriptID kSheet = "OVws"_sid;
constexpr ScriptID kKeepFormatting = "OVpf"_sid;

// Serves both as the list registered with the host and as the filter in HandleMethod, so a method
// missing here goes to the base class.
constexpr ScriptID kMethods[] = {kScriptImportText, kScriptImportFile, kScriptImportWorkbook,
                                 kScriptImportAny, kScriptUpdateHeaders};

// Posts the message, which the script's interceptor keeps as the error text, and answers the
// code whose text that is.
ErrorCode Refuse(ScriptMessage message) {
    // The message reaches the script only while HandleMethod's interceptor is alive. Refuse does
    // not stop the caller, which has to return the code itself.
    PostWarningString(kImportMessagesList, message);
    return kCorvelCustomErrorCode;
}

// A story and a range of it, with the extra value text ranges carry.
struct StoryRange {
    UIDRef story;
    int32 start = 0;
    int32 end = 0;
};

// The whole text of a story, its closing paragraph end left out.
std::optional<StoryRange> WholeStory(const UIDRef& story) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model)
        return std::nullopt;
    // A span of 12 gives the range 0 to 11. A story with only its closing paragraph end has span 1
    // and gives 0 to 0, and the clamp keeps a span of 0 from giving -1.
    return StoryRange{story, 0, std::max(model->GetPrimaryStoryThreadSpan() - 1, 0)};
}

// The story of a frame's text frame.
UIDRef StoryOfFrame(const ScriptObjectRef& object) {
    InterfacePtr<IGraphicFrameData> frame(
        static_cast<IGraphicFrameData*>(object.QueryInterface(PMIID{IGraphicFrameData::kDefaultIID})));
    InterfacePtr<IMultiColumnTextFrame> text(
        frame ? static_cast<IMultiColumnTextFrame*>(frame->QueryTextFrame()) : nullptr);
    // A step that finds nothing leaves the next pointer null, so an object without a text frame
    // ends as an empty reference.
    return text ? text->GetTextModelRef() : UIDRef();
}

// Where a script object leads: a story's whole text, a text's range, a frame's story.
std::optional<StoryRange> StoryOfObject(const ScriptObjectRef& object) {
    if (!object.IsUsable())
        return std::nullopt;
    // Asked before the text range, so an object that answers as a text model stands for its whole
    // story.
    if (object.Answers(PMIID{ITextModel::kDefaultIID}))
        return WholeStory(object.GetRef());
    StoryRange range;
    if (object.GetTextRange(range.story, range.start, range.end))
        return range;
    if (object.Answers(PMIID{IGraphicFrameData::kDefaultIID}))
        return WholeStory(StoryOfFrame(object));
    return std::nullopt;
}

// A story reference of the document: a script object, or a story's name. Stories of another
// document lead nowhere: the method works on one document.
std::optional<StoryRange> StoryOfReference(IDocument* document, const ScriptValue& value) {
    // Stays empty for a value that is neither an object nor a string, which the callers report as
    // not being a story.
    std::optional<StoryRange> found;
    if (value.kind == ScriptValue::kObject) {
        found = StoryOfObject(value.object);
    } else if (value.kind == ScriptValue::kString) {
        const UIDRef story =
            ResolveStoryName(document, PMString(value.text.GrabUTF16Buffer(), value.text.Length()));
        if (story.GetDataBase())
            found = WholeStory(story);
    }
    // Positions and UIDs mean something only within their own database, so the two databases are
    // compared before the range is handed on.
    if (found && found->story.GetDataBase() != document->GetDocDataBase())
        return std::nullopt;
    return found;
}

// The document a method works on: the object itself when it is one, else the active context's.
InterfacePtr<IDocument> DocumentOf(const ScriptObjectRef& object) {
    // Stays null when there is no active context or the context has no document. The empty pointer
    // that results makes the methods refuse with kNoDocument.
    IDataBase* db = nullptr;
    if (object.GetKind() == ScriptObjectKind::kDocument && object.IsUsable()) {
        db = object.GetDataBase();
    } else {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession()->QueryActiveContext());
        db = context ? context->GetContextDocument() : nullptr;
    }
    return db ? InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID()) : InterfacePtr<IDocument>();
}

// Whether the method may show a progress bar: not when "OVdl" is false, else as the engine says.
bool16 ShowsProgress(const ScriptRequestData& request, bool16 engineAllows) {
    // Starts true, so a parameter that is absent or cannot be read leaves the decision to the
    // engine. A script can switch the bar off but cannot force it on.
    bool show = true;
    if (request.Extract(kShowProgress, show) == ScriptExtraction::kRead && !show)
        return kFalse;
    return engineAllows;
}

// Script text as the data of an import: a byte-order mark in machine order, unless the text
// starts with one, then the text's UTF-16 units, read in place.
class ScriptTextBytes final : public IXferBytes {
public:
    // Keeps a view and copies nothing, so the script's text must outlive this object. Empty text
    // also gets the mark and is therefore a stream of two bytes.
    explicit ScriptTextBytes(std::u16string_view text) : fText(text) {
        if (text.empty() || text.front() != u'\uFEFF')
            fMarkSize = sizeof(char16_t);
    }
    // For the text "AB" the stream has 2 + 4 = 6 bytes. Read(3) delivers the mark and the first
    // text byte; a following Read(8) copies the 3 bytes left, starting at text byte 1, and returns
    // 3 with the end-of-file state.
    uint32 Read(void* buffer, uint32 count) override {
        auto* out = static_cast<uint8*>(buffer);
        uint32 moved = 0;
        // Goes byte by byte because a read may begin or end in the middle of the mark.
        for (; moved < count && fPosition < fMarkSize; ++moved, ++fPosition)
            out[moved] = reinterpret_cast<const uint8*>(&kMark)[fPosition];
        // Room left in the buffer means the loop above ended by passing the mark, so fPosition is
        // at least fMarkSize and the unsigned subtraction below cannot wrap.
        if (moved < count && fPosition < Size()) {
            const uint64 n = std::min<uint64>(count - moved, Size() - fPosition);
            std::memcpy(out + moved, reinterpret_cast<const uint8*>(fText.data()) + (fPosition - fMarkSize),
                        n);
            moved += static_cast<uint32>(n);
            fPosition += n;
        }
        // Only a short read reports the end. A read that stops exactly on the last byte stays
        // good, and the next one returns 0 with the end-of-file state.
        fState = moved < count ? kStreamStateEOF : kStreamStateGood;
        return moved;
    }
    uint32 Write(const void*, uint32) override {
        fState = kStreamStateFailure;
        return 0;
    }
    uint64 Seek(int64 offset, SeekFromWhere from) override {
        const int64 base = from == kSeekFromCurrent ? static_cast<int64>(fPosition)
                           : from == kSeekFromEnd   ? static_cast<int64>(Size())
                                                    : 0;
        // An offset from the end counts backwards: with 6 bytes, offset 2 leads to position 4.
        // Targets outside the stream are clamped to its ends, and the state becomes good again
        // after an earlier end or failure.
        const int64 to = from == kSeekFromEnd ? base - offset : base + offset;
        fPosition = static_cast<uint64>(std::clamp<int64>(to, 0, static_cast<int64>(Size())));
        fState = kStreamStateGood;
        return fPosition;
    }
    void Flush() override {}
    StreamState GetStreamState() override { return fState; }
    void SetEndOfStream() override {}

private:
    static constexpr char16_t kMark = u'\uFEFF';
    // In bytes, mark included, which is the unit fPosition counts in too.
    uint64 Size() const { return fMarkSize + fText.size() * sizeof(char16_t); }

    std::u16string_view fText;
    uint64 fMarkSize = 0;
    uint64 fPosition = 0;
    StreamState fState = kStreamStateGood;
};

// There is no value for kScriptImportAny, because HandleMethod settles on file or text before Run
// is called.
enum class ImportMode { kText, kFile, kWorkbook };

// One scripted import: the checks in their order, then the facade's import.
class ScriptedImport {
public:
    // Borrows the request and the document; HandleMethod holds both until Run has returned.
    ScriptedImport(ScriptID method, ScriptRequestData& request, IDocument* document)
        : fMethod(method), fRequest(request), fDocument(document) {}

    // The first failed check decides the message, so reordering them changes what a script with
    // several bad parameters is told. The facade's import and the change of selection come only
    // after the last check, so a refusal there leaves both document and selection as they were.
    ErrorCode Run(ImportMode mode) {
        const bool16 showProgress = ShowsProgress(fRequest, host::ScriptEngineAllowsImportProgress());
        if (!fDocument)
            return Refuse(kNoDocument);
        // A locked prototype is the one the import runs: the script names none.
        if (!IsLockedPrototype(fDocument)) {
            const ScriptValue* prototype = fRequest.FindValue(kPrototype);
            // Separates a parameter that was not given from one that leads to no story; the two
            // have different messages.
            if (!fRequest.IsPresent(kPrototype))
                return Refuse(kNoPrototype);
            fPrototype = prototype ? StoryOfReference(fDocument, *prototype) : std::nullopt;
            if (!fPrototype)
                return Refuse(kPrototypeNotAStory);
            // Catches both a story with no text, whose range is 0 to 0, and an insertion point
            // such as 7 to 7. The target has no such test, since data may go into an empty story.
            if (fPrototype->end == 0 || fPrototype->end == fPrototype->start)
                return Refuse(kEmptyPrototype);
        }
        const ScriptValue* target = fRequest.FindValue(kTarget);
        if (!fRequest.IsPresent(kTarget))
            return Refuse(kNoTarget);
        fTarget = target ? StoryOfReference(fDocument, *target) : std::nullopt;
        if (!fTarget)
            return Refuse(kTargetNotAStory);
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        // Unlike the refusals, this answers a plain failure and posts no message.
        if (!facade)
            return kFailure;
        WideString subStory;
        // An empty name counts as none given. A name that is found replaces the target's range,
        // and since the search gets only the story, the result may lie outside the text range the
        // script passed.
        if (fRequest.Extract(kSubStory, subStory) == ScriptExtraction::kRead && !subStory.empty()) {
            TextRange found;
            if (!facade->FindSubStory(fTarget->story, subStory, &found))
                return Refuse(kNoSubStory);
            fTarget->start = found.start;
            fTarget->end = found.end;
        }
        ImportOptions options;
        // The options are layered: defaults, then the document's preferences, then the script's
        // parameters in Override. Each layer writes over the one before, so their order matters.
        SetImportOptionsDefaults(&options);
        InterfacePtr<IDataImportPreferences> preferences(fDocument->GetDocWorkSpace(), UseDefaultIID());
        if (!preferences)
            return kFailure;
        preferences->GetOptions(&options);
        if (const ErrorCode refused = Override(options))
            return refused;
        if (const ErrorCode refused = ChooseData(mode, options))
            return refused;
        return Import(*facade.get(), options, mode == ImportMode::kWorkbook, showProgress);
    }

private:
    // The record range, then the format and the character set, over the document's options.
    ErrorCode Override(ImportOptions& options) const {
        int32 first = 0;
        if (fRequest.IsPresent(kFirstRecord)) {
            // An absent parameter keeps the preference; one that is present but unreadable or
            // below 1 is refused, not ignored.
            if (fRequest.Extract(kFirstRecord, first) != ScriptExtraction::kRead || first < 1)
                return Refuse(kBadFirstRecord);
            // Stored before the last record is checked, because that check compares with the value
            // in force, whether it came from the script or from the preferences.
            options.firstRecord = first;
        }
        int32 last = 0;
        if (fRequest.IsPresent(kLastRecord)) {
            if (fRequest.Extract(kLastRecord, last) != ScriptExtraction::kRead || last < 0)
                return Refuse(kBadLastRecord);
            // With first record 5, a last record of 3 is refused and 5 is accepted as a single
            // record; 0 passes whatever the first record is.
            if (last > 0 && last < options.firstRecord)
                return Refuse(kLastBeforeFirst);
            options.lastRecord = last;
        }
        // Set for each scripted import, whatever the document's preferences hold.
        options.autoStart = 1;
        static constexpr struct {
            ScriptID format;
            int32 fieldSeparator;
            int32 headerFlag;
        } kFormats[] = {
            {"ovCd"_sid, ',', 0}, {"ovWm"_sid, ',', 1}, {"ovTd"_sid, '\t', 0}, {"ovWk"_sid, '\t', 1}};
        ScriptID format = 0;
        // A known format replaces the separators, the quote and the header setting of the
        // preferences together. The four formats differ only in field separator and header flag,
        // and an ID outside the table changes nothing.
        if (fRequest.Extract(kFormat, format) == ScriptExtraction::kRead) {
            for (const auto& known : kFormats) {
                if (known.format != format)
                    continue;
                ZqDelimitedTextOptions& delimited = options.delimited;
                delimited.fieldSeparator = known.fieldSeparator;
                delimited.subfieldSeparator = 29;
                delimited.recordSeparator = 13;
                delimited.quote = '"';
                delimited.SetSkipsHeader(known.headerFlag != 0);
            }
        }
        static constexpr std::pair<ScriptID, int32> kCharacterSets[] = {
            {"Juni"_sid, kZqCharacterSetUTF8}, {"csWl"_sid, kZqCharacterSetWindows1252}, {"MAcs"_sid, 0}};
        ScriptID characterSet = 0;
        if (fRequest.Extract(kCharacterSet, characterSet) == ScriptExtraction::kRead) {
            for (const auto& [set, value] : kCharacterSets) {
                if (set == characterSet) {
                    // A 16-bit value in the word's low half.
                    int32& word = options.delimited.characterSet;
                    // Clears the low 16 bits and puts the new value there, leaving the high half
                    // as it was: 0x00050001 with the value 0 becomes 0x00050000. A table value
                    // must fit in 16 bits, or it would spill into the high half.
                    word = static_cast<int32>((static_cast<uint32>(word) & 0xFFFF0000u) |
                                              static_cast<uint32>(value));
                }
            }
        }
        return kSuccess;
    }

    // The data file of "OVff", which must exist.
    ErrorCode DataFileOf(ScriptID id, ScriptMessage notAFile) {
        // The caller chooses the message for a parameter that gives no file, since both kDataFile
        // and kDataText are read here. A file that is named but does not exist has its own
        // message.
        if (fRequest.Extract(id, fFile) != ScriptExtraction::kRead)
            return Refuse(notAFile);
        fHasFile = true;
        return fFile.Exists() ? kSuccess : Refuse(kDataFileMissing);
    }

    // Leaves the source in the members for Import: either fFile with fHasFile set, or fTextStream.
    // A workbook also settles the sheet and the formatting option.
    ErrorCode ChooseData(ImportMode mode, ImportOptions& options) {
        if (mode == ImportMode::kWorkbook) {
            // Without this parameter the members keep their initial values, an empty name and
            // sheet number 1.
            if (fRequest.IsPresent(kSheet)) {
                const ScriptValue* sheet = fRequest.FindValue(kSheet);
                if (sheet && sheet->kind == ScriptValue::kInt32) {
                    if (sheet->integer < 1 || sheet->integer > 999)
                        return Refuse(kSheetNumberOutOfRange);
                    fSheetNumber = sheet->integer;
                } else if (sheet && sheet->kind == ScriptValue::kString) {
                    if (sheet->text.empty())
                        return Refuse(kEmptySheetName);
                    fSheetName = PMString(sheet->text.GrabUTF16Buffer(), sheet->text.Length());
                    // Explicit numbers run from 1 to 999, so 0 cannot be mistaken for one and
                    // leaves the name as the only choice of sheet.
                    fSheetNumber = 0;
                } else {
                    return Refuse(kBadSheet);
                }
            }
            bool keep = false;
            // The script's value wins; without one the preference is kept but reduced to 0 or 1,
            // so a stored 2 becomes 1.
            if (fRequest.Extract(kKeepFormatting, keep) == ScriptExtraction::kRead)
                options.keepCellFormatting = keep ? 1 : 0;
            else
                options.keepCellFormatting = options.keepCellFormatting != 0 ? 1 : 0;
            return DataFileOf(kDataFile, kNoDataFile);
        }
        if (mode == ImportMode::kFile)
            return DataFileOf(kDataFile, kNoDataFile);
        const ScriptValue* data = fRequest.FindValue(kDataText);
        if (data && data->kind == ScriptValue::kString) {
            // The stream is created over a raw pointer to these bytes, so they are kept in a
            // member that lives as long as the stream.
            fTextBytes = std::make_unique<ScriptTextBytes>(data->text.View());
            fTextStream = StreamUtil::CreateMemoryStreamRead(fTextBytes.get());
            return fTextStream ? kSuccess : Refuse(kNoDataText);
        }
        // Also reached when the parameter is missing; the extraction then fails and the script
        // gets kNoDataText.
        return DataFileOf(kDataText, kNoDataText);
    }

    ErrorCode Import(ICorvelFacade& facade, const ImportOptions& options, bool workbook,
                     bool16 showProgress) {
        ScriptImportAgent agent(fFile, workbook ? kTrue : kFalse, fSheetName, fSheetNumber, showProgress);
        SelectTextRange(fTarget->story, fTarget->start, fTarget->end, kTrue);
        ScriptImportProgress progress(showProgress, fHasFile ? &fFile : nullptr);
        // An empty fPrototype can only mean a locked prototype here, as Run has refused the other
        // cases. The import then receives an empty range and an empty reference.
        const TextRange prototypeRange =
            fPrototype ? TextRange{fPrototype->start, fPrototype->end} : TextRange{};
        int32 result = facade.Import(fTarget->story, {fTarget->start, fTarget->end},
                                     fPrototype ? fPrototype->story : UIDRef(), prototypeRange,
                                     fTextStream.get(), options, 0, &agent, &progress);
        // A missing sheet arrives as a cancelled import with a flag on the agent. It must be
        // tested before the cancelled code is turned into success below, or the script would never
        // hear of it.
        if (result == kCorvelCancelledCode && agent.IsSheetMissing())
            return Refuse(kNoSuchSheet);
        // A bar the user cancelled cancels an import that would have succeeded; a failure stays.
        if (progress.HasBar() && progress.IsCancelled() && (result == 0 || result == kCorvelCancelledCode))
            result = kCorvelCancelledCode;
        progress.Close();
        fTextStream.reset();
        // Cancelling is no error for the script, but no record count is returned, which tells it
        // apart from a finished import that handled 0 records.
        if (result == kCorvelCancelledCode)
            return kSuccess;
        if (result == 0)
            fRequest.AppendReturnData(fMethod, ScriptValue::Int32(agent.GetRecordCount()));
        return result;
    }

    ScriptID fMethod;
    ScriptRequestData& fRequest;
    IDocument* fDocument;
    // Empty while the document has a locked prototype; otherwise set before Import runs.
    std::optional<StoryRange> fPrototype;
    // Import dereferences this without a test, relying on Run having refused an unusable target.
    std::optional<StoryRange> fTarget;
    IDFile fFile;
    bool fHasFile = false;
    PMString fSheetName;
    int32 fSheetNumber = 1;
    // Declared before fTextStream: members are destroyed in reverse order, so the stream goes
    // before the bytes it reads.
    std::unique_ptr<ScriptTextBytes> fTextBytes;
    std::unique_ptr<IPMStream> fTextStream;
};

// The header update of the story "OVta" leads to, else of the selection. Messages 54 and 55
// leave the result 0; the update's own failure is answered.
ErrorCode UpdateHeaders(ScriptRequestData& request, IDocument* document) {
    const bool16 showProgress = ShowsProgress(request, host::ScriptEngineAllowsHeadersProgress());
    if (!document)
        return Refuse(kNoDocument);
    // Stays null when no bar may be shown, and both update calls below are then given a null
    // progress.
    std::unique_ptr<ScriptHeadersProgress> progress;
    int32 status = 0;
    // Only an absent target falls back to the selection. One that is present but leads to no story
    // is refused, so a mistaken reference never updates whatever happens to be selected.
    if (!request.IsPresent(kTarget)) {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession()->QueryActiveContext());
        InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
        // An empty selection is no selection: nothing is selected whose headers could be updated.
        const bool selected = selection && selection->GetSelection().kind != SelectionState::kNone;
        InterfacePtr<ICorvelSuite> suite(selected ? selection.get() : nullptr, IID_ICORVELSUITE);
        // No suite means there is nothing to update; a suite that declines means the selection
        // cannot be updated. The two cases post different messages.
        if (!suite || !suite->CanUpdate()) {
            // A success that says why nothing was updated.
            Refuse(suite ? kCannotUpdate : kNothingToUpdate);
            // Refuse is called for its message alone. Its code is not returned, so the text is put
            // on the request here.
            request.SetErrorText(ErrorUtils::PMGetErrorString(kCorvelCustomErrorCode));
            return kSuccess;
        }
        if (showProgress)
            progress = std::make_unique<ScriptHeadersProgress>();
        status = suite->Update(progress.get());
    } else {
        const ScriptValue* target = request.FindValue(kTarget);
        const std::optional<StoryRange> story = target ? StoryOfReference(document, *target) : std::nullopt;
        if (!story)
            return Refuse(kTargetNotAStory);
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!facade)
            return kFailure;
        if (showProgress)
            progress = std::make_unique<ScriptHeadersProgress>();
        // Only the story is passed on, so a target given as a text range selects its story and the
        // range itself plays no part.
        status = facade->Update(story->story, progress.get());
    }
    if (progress)
        progress->Close();
    return status == kCorvelCancelledCode ? kSuccess : status;
}

}  // namespace

ErrorCode CorvelScriptProvider::HandleMethod(ScriptID methodID, ScriptRequestData* request,
                                             const ScriptObjectRef& object) {
    // A null request goes to the base as well, which allows the code below to dereference it
    // freely.
    if (std::find(std::begin(kMethods), std::end(kMethods), methodID) == std::end(kMethods) || !request)
        return CScriptProvider::HandleMethod(methodID, request, object);
    // The core's messages, kept as the script's error text while the method runs.
    const ZqResourceContext resources;
    // Must exist before the first Refuse can run and lasts until the result has been computed. It
    // is destroyed before the resource context declared above it.
    const ScriptAlertInterceptor interceptor;
    const InterfacePtr<IDocument> document = DocumentOf(object);
    if (methodID == kScriptUpdateHeaders)
        return UpdateHeaders(*request, document.get());
    // kScriptImportAny becomes a file import when "OVff" is present and a text import otherwise;
    // it never opens a workbook. The original method ID still goes to ScriptedImport, which
    // returns the record count under it.
    const ImportMode mode = methodID == kScriptImportFile       ? ImportMode::kFile
                            : methodID == kScriptImportWorkbook ? ImportMode::kWorkbook
                            : methodID == kScriptImportAny && request->IsPresent(kDataFile)
                                ? ImportMode::kFile
                                : ImportMode::kText;
    return ScriptedImport(methodID, *request, document.get()).Run(mode);
}

// The test is whether an answer exists, not what it is: an answered kSuccess also ends the call
// here, and only an empty optional passes the property on.
ErrorCode CorvelScriptProvider::AccessProperty(ScriptID propertyID, ScriptRequestData* request,
                                               const ScriptObjectRef& object) {
    // The core's properties first; other IDs are the base's.
    if (const std::optional<ErrorCode> answered = AccessCorvelScriptProperty(propertyID, request, object))
        return *answered;
    return CScriptProvider::AccessProperty(propertyID, request, object);
}

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const ScriptID> CorvelScriptMethodIDs() { return kMethods; }

UIDRef ResolveStoryName(IDocument* document, const PMString& name) {
    if (!document || name.IsEmpty())
        return {};
    UIDRef found;
    InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    // A stored name wins over frame names, even when a frame of another story has the same name.
    if (utils && utils->FindStoryByName(document, WideString(name.View()), &found))
        return found;
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    InterfacePtr<ITextUtils> textUtils = UtilsBoss::QueryUtils<ITextUtils>();
    if (!stories || !textUtils)
        return {};
    // The script names of each story's frames, from the last story on; a frame whose label
    // another item holds goes by that item's name. The host's other names of a script object
    // (11267, 42017) are answered by no object here.
    for (int32 n = stories->GetStoryCount() - 1; n >= 0; --n) {
        const UIDRef story = stories->GetNthStoryRef(n);
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        // Null when the story has no text model; the loop condition below then skips the story.
        InterfacePtr<IFrameList> frames(model ? model->QueryFrameList(0) : nullptr);
        UIDRef previous;
        for (int32 i = 0; frames && i < frames->GetFrameCount(); ++i) {
            InterfacePtr<ITextFrameColumn> column(story.GetDataBase(), frames->GetNthFrameUID(i),
                                                  UseDefaultIID());
            const UIDRef frame = column ? textUtils->GetColumnFrameRef(column.get()) : UIDRef();
            // Neighbouring columns of one text frame lead to the same frame, so a frame with three
            // columns has its name compared once. Only a repeat directly after its predecessor is
            // skipped.
            if (!frame.GetDataBase() || frame == previous)
                continue;
            previous = frame;
            InterfacePtr<ILabelOwner> owner(frame, UseDefaultIID());
            const UIDRef named = owner ? UIDRef(frame.GetDataBase(), owner->GetLabelHolderUID()) : frame;
            // The first match ends the search. If stories 2 and 5 both have a frame of this name,
            // story 5 is returned, as the loop runs downwards.
            if (host::ScriptObjectOf(named).GetName().IsEqual(name, kTrue, kFalse))
                return story;
        }
    }
    return {};
}

namespace {
// Registered by address, so it has static lifetime and outlasts the registration.
CorvelScriptProvider gProvider;
}  // namespace

void RegisterCorvelScriptProvider() {
    const std::span<const ScriptID> methods = CorvelScriptMethodIDs();
    const std::span<const ScriptID> properties = CorvelScriptPropertyIDs();
    // The ID lists are copied into the registration. Of the object kinds listed, only a document
    // supplies itself as the one to work on; for the others DocumentOf takes the active context's.
    host::RegisterScriptProvider(ScriptProviderRegistration{
        .provider = &gProvider,
        .methods = {methods.begin(), methods.end()},
        .properties = {properties.begin(), properties.end()},
        .kinds = {ScriptObjectKind::kDocument, ScriptObjectKind::kStory, ScriptObjectKind::kText,
                  ScriptObjectKind::kFrame, ScriptObjectKind::kItem},
    });
}

// Finds the registration by the same address that was registered. CorvelPlugIn::Unload calls this
// outside its IsLoaded test, so it can run when nothing was registered.
void UnregisterCorvelScriptProvider() { host::UnregisterScriptProvider(&gProvider); }
