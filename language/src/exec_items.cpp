// Page items at run time: a duplicate of a prototype's item filled from its box node, the
// nested prototypes of its text run into its own story, and the files, URLs and contents the
// record's set statements named placed level by level.

#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "docmodel/hyperlink_record.h"
#include "docmodel/ref_counted.h"
#include "exec_state.h"
#include "foundation/file_uri.h"
#include "foundation/host_strings.h"
#include "foundation/path_text.h"
#include "foundation/pm_string_helpers.h"
#include "language/action_texts.h"
#include "language/builtins.h"
#include "language/destination_url.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language/labels.h"
#include "language/output_context.h"
#include "language/parse_context.h"
#include "language/xstory.h"

namespace {

constexpr int16 kMissingPictureResource = 15600;

enum PicturePosition : int32 {
    kTopLeft = 0,
    kCenter = 1,
    kFit = 2,
    kAspectRatioFit = 3,
    kBoxFit = 4,
    kFitHBoxV = 5,
    kAspectRatioFill = 6,
    kAspectRatioFitLeft = 7,
};

bool IsSet(double value) { return value != BoxRunState::kUnset; }

// The value of a text that the prototype's item or hyperlink holds as a name; false when the
// text stays as it stands: its expression failed (posted), or it names a built-in word without
// a value of its own, so that a text such as "Contents" is not emptied. A data field or a
// variable is always read, whatever built-in word shares its name.
bool EvaluateTextName(ParseNode* element, U16String* text) {
    // A word is looked up only when it can yield a value: a symbol that is neither a data field
    // nor the owner of a value, is not ordinary and has no value of its own is turned away before
    // evaluation. An element without a symbol goes straight to evaluation.
    const Symbol* symbol = element->symbol;
    if (symbol && !(symbol->flags & (kSymbolIsDataField | kSymbolOwnsValue)) &&
        symbol->kind != kSymbolOrdinary && !HasValueOfItsOwn(symbol->kind))
        return false;
    ExecValue value;
    if (execexprnode(element, value, false) != 0)
        return false;
    text->assign(value.Units(), static_cast<std::size_t>(value.Length()));
    return true;
}

// Gives the duplicate a label made from the value of the node's symbol. It returns 0 when there is
// nothing to update and -1 when the label text cannot be made, which makes execupdateitem give up
// on the item.
int32 UpdateLabel(XPageItem& item, BoxNode* node) {
    const Symbol* symbol = node->symbol;
    if (!symbol || !(symbol->flags & (kSymbolIsDataField | kSymbolOwnsValue)) || !node->hasLabel ||
        !IsLabelPresent(node->label))
        return 0;
    // The text is put into a copy, so the node keeps the prototype's label for the next duplicate.
    LabelRecord record = node->label;
    if (!execlabeltext(&record, execsymbolvalue(symbol)))
        return -1;
    item.SetLabel(record);
    return 0;
}

// Reads the texts from the prototype's item and writes them to the duplicate, so each duplicate
// starts from the prototype's wording and not from the values of an earlier record.
void UpdateActionTexts(const XPageItem& item, BoxNode* node) {
    if (!node->actionElements)
        return;
    std::vector<PMString> texts;
    GetActionTexts(node->item.GetRef(), &texts);
    // The loop below indexes by actionCount, so the list is brought to exactly that length,
    // whatever number of texts the item gave.
    texts.resize(static_cast<std::size_t>(node->actionCount));
    for (int32 i = 0; i < node->actionCount; ++i) {
        U16String value;
        // A text whose expression failed stays as the prototype has it.
        if (node->actionElements[i] && EvaluateTextName(node->actionElements[i], &value))
            texts[static_cast<std::size_t>(i)] =
                MakePMStringFromUTF16(value.data(), static_cast<int32>(value.size()));
    }
    SetActionTexts(item.GetRef(), texts);
}

void UpdateContentTexts(const XPageItem& item, BoxNode* node) {
    ContentObjectInfo& content = node->contentObject;
    if (content.kind == ContentObjectInfo::kNone)
        return;
    bool changed = false;
    for (int32 i = content.textCount - 1; i >= 0; --i) {
        U16String value;
        if (!node->contentElements[i] || !EvaluateTextName(node->contentElements[i], &value))
            continue;
        if (content.texts[i].View() == std::u16string_view(value.data(), value.size()))
            continue;
        content.texts[i] = MakePMStringFromUTF16(value.data(), static_cast<int32>(value.size()));
        changed = true;
    }
    if (changed)
        item.SetContentObject(content);
}

// Error 32 with the URI's path and the reason.
void ReportMissingFile(const URI& uri, const U16String& reason) {
    U16String path;
    GetURIPath(uri, path, false);
    execerror(kExecPlaceFailed, std::u16string_view(path.data(), path.size()),
              std::u16string_view(reason.data(), reason.size()));
}

// Turns the result of PlaceFile into the codes used here: 0 for placed, -2 for a result of 2,
// which posts nothing, and -1 for any other result, after an error with the path and the reason is
// posted. Both placing loops end at the first code that is not 0.
int32 PlaceURI(const ZqPageItem& item, const URI& uri) {
    LanguageRunState& state = CurrentRun();
    U16String message;
    const int32 result = item.PlaceFile(uri, &message, state.run.linkDownloads ? 1 : 0,
                                        state.run.downloadsFolder, state.run.downloadsLimit);
    if (result == 0)
        return 0;
    if (result == 2)
        return -2;
    ReportMissingFile(uri, message);
    return -1;
}

void Resize(const ZqPageItem& item, const BoxRunState& run) {
    // One measure may be set alone; the other is then passed as kUnsetDimension. With neither set,
    // the frame is not touched at all.
    if (IsSet(run.width) || IsSet(run.height))
        item.SetSize(false, IsSet(run.width) ? run.width : kUnsetDimension,
                     IsSet(run.height) ? run.height : kUnsetDimension);
}

// Applies the chosen position to a picture that is already in its frame. kTopLeft and unknown
// values reach the default and leave the picture as it was placed, while kAspectRatioFitLeft fits
// it like kAspectRatioFit but skips the centering.
void PositionPicture(const ZqPageItem& item, const BoxRunState& run) {
    switch (run.position) {
    case kCenter:
        item.CenterContent();
        break;
    case kFit:
        item.FitContentToFrame(false);
        item.CenterContent();
        break;
    case kAspectRatioFit:
        item.FitContentToFrame(true);
        item.CenterContent();
        break;
    case kBoxFit:
    case kFitHBoxV: {
        // The two cases differ only in the first two arguments: kBoxFit passes true and false,
        // kFitHBoxV passes false and true. The margins are used in these cases alone.
        const bool box = run.position == kBoxFit;
        const int32 result =
            item.FitByDimension(box, !box, true, false, false, run.xMargin, 0, run.yMargin, 0);
        // A result of -2 is centered just like success; after any other result the picture stays
        // where it is.
        if (result == 0 || result == -2)
            item.CenterContent();
        break;
    }
    case kAspectRatioFill:
        item.ApplyFitting(kFillFrameProportionallyMode);
        break;
    case kAspectRatioFitLeft:
        item.FitContentToFrame(true);
        break;
    default:
        break;
    }
}

// Resizes and fills the text frames of one context that were created at the given level. Text held
// in memory is imported directly, anything else is placed from its URI. Frames of nested
// prototypes are not visited, since execboxrun places those while their own context is current.
int32 PlaceTextFrames(ParseContext* context, int32 level) {
    bool placed = false;
    int32 result = 0;
    for (auto* node = static_cast<BoxNode*>(context->textFrameList); node && result == 0;
         node = node->listNext) {
        BoxRunState& run = node->run;
        // A node that was reset has no created item and level 0, so it is passed by until
        // execupdateitem has filled it again.
        if (node->created.GetUID() == kInvalidUID || run.level != level)
            continue;
        Resize(node->created, run);
        // The frame has been resized by now, so a size set without a file at this level still
        // takes effect.
        if (run.fileLevel != level || run.missing)
            continue;
        if (run.hasContent) {
            if (run.content.empty())
                continue;
            U16String message;
            const int32 status = node->created.ImportText(run.content.data(),
                                                          static_cast<int32>(run.content.size()), &message);
            if (status == 2) {
                result = -2;
            } else if (status != 0) {
                execerror(kExecTextImportFailed,
                          std::u16string_view(run.fileText.data(), run.fileText.size()),
                          std::u16string_view(message.data(), message.size()));
                result = -1;
            }
        } else {
            result = PlaceURI(node->created, run.uri);
        }
        placed = placed || result == 0;
    }
    // The selection is shown once after the whole list, and also when a later frame failed after
    // an earlier one was filled.
    if (placed && CurrentRun().run.output)
        CurrentRun().run.output->ShowSelection();
    return result;
}

// Puts the picture that the node's created item was duplicated without back into it, as the
// duplicate would have had it; nothing when none is owed.
void PutPictureBack(BoxNode* node) {
    host::LeftOutPicture& leftOut = node->run.leftOut;
    if (leftOut.reserved == kInvalidUID)
        return;
    ZqPageItem(node->item.GetDocument(), leftOut.frame).PutPictureBack(leftOut);
    // Clearing the record marks the debt as paid, so a second call for the same node does nothing.
    leftOut = host::LeftOutPicture();
}

// Whether the level's placing puts a file into the node's item, replacing the picture it holds.
bool PlacesFile(const BoxNode* node, int32 level) {
    const BoxRunState& run = node->run;
    return node->kind == kNodePutPicture && run.fileLevel == level && !run.missing && !run.hasContent;
}

// Does for pictures what PlaceTextFrames does for text, with three sources: a proxy for a missing
// file, content held in memory, or a URI. Scale, offset and position follow once the picture is
// in. The first failure ends the loop; pictures still owed to later nodes are put back when their
// nodes are reset.
int32 PlacePictures(ParseContext* context, int32 level) {
    LanguageRunState& state = CurrentRun();
    bool placed = false;
    int32 result = 0;
    for (auto* node = static_cast<BoxNode*>(context->pictureList); node && result == 0;
         node = node->listNext) {
        BoxRunState& run = node->run;
        const ZqPageItem& item = node->created;
        if (item.GetUID() == kInvalidUID || run.level != level)
            continue;
        // Only a file placed as it is replaces the picture left out; a frame resized first or
        // given anything else gets it back before.
        if (!PlacesFile(node, level) || IsSet(run.width) || IsSet(run.height))
            PutPictureBack(node);
        Resize(item, run);
        if (run.fileLevel != level)
            continue;
        // A proxy counts as placed, but scale, offset and position are skipped for it.
        if (run.missing) {
            item.PlaceMissingPictureProxy(
                kMissingPictureResource, run.fileText.data(), static_cast<int32>(run.fileText.size()),
                GetFileTypeOfPath(run.fileText.data(), static_cast<int32>(run.fileText.size())), nullptr);
            placed = true;
            continue;
        }
        if (run.hasContent) {
            // Empty content imports nothing and is no error; the steps after placing still apply
            // to whatever the frame holds.
            if (!run.content.empty()) {
                U16String message;
                const int32 status =
                    item.ImportPicture(run.content.data(), static_cast<int32>(run.content.size()), &message);
                if (status == 2) {
                    result = -2;
                } else if (status != 0) {
                    execerror(kExecPictureImportFailed,
                              std::u16string_view(run.fileText.data(), run.fileText.size()),
                              std::u16string_view(message.data(), message.size()));
                    result = -1;
                }
            }
        } else {
            // The agent is told the page and crop before the file is placed, and told of the end
            // on failure too, because the loop is left only after both calls.
            if (state.exec.agent)
                state.exec.agent->BeginPlacePicture(run.pdfPage, run.pdfCrop);
            result = PlaceURI(item, run.uri);
            // Once the new file is in, the picture left out must be forgotten, or the next reset
            // would put the old one back over it. If placing failed, the frame gets the old one
            // back at once.
            if (result == 0)
                run.leftOut = host::LeftOutPicture();
            else
                PutPictureBack(node);
            if (state.exec.agent)
                state.exec.agent->EndPlacePicture();
        }
        if (result != 0)
            break;
        placed = true;
        // Scale comes first, then the offset, then the position, so that fitting and centering
        // work on the result of the other two. An axis that was not set is passed as
        // kUnsetDimension for the scale and as 0 for the offset.
        if (IsSet(run.xScale) || IsSet(run.yScale))
            item.SetContentScale(IsSet(run.xScale) ? run.xScale : kUnsetDimension,
                                 IsSet(run.yScale) ? run.yScale : kUnsetDimension);
        if (IsSet(run.xOffset) || IsSet(run.yOffset))
            item.OffsetContent(IsSet(run.xOffset) ? run.xOffset : 0, IsSet(run.yOffset) ? run.yOffset : 0);
        PositionPicture(item, run);
    }
    if (placed && state.run.output)
        state.run.output->ShowSelection();
    return result;
}

// Brings a picture node back to the defaults of the run. The position and the crop come from the
// run state, which is why execprep stores the default position before it resets the boxes.
void ResetPicture(BoxNode* node) {
    resetboxstate(node);
    BoxRunState& run = node->run;
    run.importOptions = run.pdfPage = 0;
    run.xMargin = run.yMargin = 0;
    run.xScale = run.yScale = run.xOffset = run.yOffset = BoxRunState::kUnset;
    run.position = CurrentRun().exec.defaultPicturePosition;
    run.pdfCrop = CurrentRun().interpreter.pictureImportCrop;
}

}  // namespace

XPageItem execduplicateitem(BoxNode* node) {
    // A duplicate still owed its picture gets it before the next is made.
    PutPictureBack(node);
    // The picture is left out only if a file is already named for this level when the duplicate is
    // made, so the statement naming it must have run before. An item with a content object is
    // duplicated whole in any case.
    const bool replaced =
        PlacesFile(node, CurrentRun().exec.level) && node->contentObject.kind == ContentObjectInfo::kNone;
    if (!replaced)
        return XPageItem(ZqPageItem::MakeDuplicate(node->item, kInvalidUID));
    return XPageItem(ZqPageItem::MakeDuplicateWithoutPicture(node->item, &node->run.leftOut));
}

void resetboxstate(BoxNode* node) {
    // This has to come first: it needs the record of the picture left out and the frame that is
    // still waiting for it.
    PutPictureBack(node);
    node->created = ZqPageItem();
    BoxRunState& run = node->run;
    run.level = 0;
    run.width = run.height = BoxRunState::kUnset;
    run.fileLevel = 0;
    run.missing = false;
    run.fileText.clear();
    run.uri = URI();
    run.hasContent = false;
    run.content.clear();
}

// Resets the nodes of one level, or of every level when level is 0, and goes down into nested
// contents and texts on paths. The descent does not depend on the node's own level, so nested
// nodes are reached even under a parent that is kept. A null context ends the recursion.
void execresetboxes(ParseContext* context, int32 level) {
    if (!context)
        return;
    for (auto* node = static_cast<BoxNode*>(context->textFrameList); node; node = node->listNext) {
        if (level == 0 || node->run.level == level) {
            resetboxstate(node);
            node->run.fit = 0;
        }
        execresetboxes(node->content, level);
        execresetboxes(node->textOnPath, level);
    }
    for (auto* node = static_cast<BoxNode*>(context->pictureList); node; node = node->listNext) {
        if (level == 0 || node->run.level == level)
            ResetPicture(node);
        execresetboxes(node->content, level);
        execresetboxes(node->textOnPath, level);
    }
    for (auto* node = static_cast<BoxNode*>(context->boxList); node; node = node->listNext) {
        // Boxes carry no file, and PlacesFile accepts picture nodes alone, so a box never owes a
        // picture and needs only its item, level and size cleared.
        if (level == 0 || node->run.level == level) {
            node->created = ZqPageItem();
            node->run.level = 0;
            node->run.width = node->run.height = BoxRunState::kUnset;
        }
        execresetboxes(node->content, level);
        execresetboxes(node->textOnPath, level);
    }
}

// Places what the current context has waiting at this level, text frames before pictures. If a
// text frame fails, the pictures are not tried. Callers must have the right context and output
// set, because both are read from the run state.
int32 execplacepending(int32 level) {
    ParseContext* context = CurrentRun().exec.context;
    if (!context)
        return 0;
    if (const int32 result = PlaceTextFrames(context, level); result != 0)
        return result;
    return PlacePictures(context, level);
}

// Stores a value as bytes, decoding it if its beginning looks like Base64. Returns 0 on success,
// 12 when the conversion to UTF-8 or the allocation fails, and -1 when the text cannot be decoded.
int32 setcontentvalue(std::vector<uint8>& content, std::u16string_view value) {
    std::string utf8;
    if (AppendUTF16AsUTF8(utf8, value.data(), static_cast<int32>(value.size())) != 0)
        return 12;
    if (utf8.empty()) {
        content.clear();
        return 0;
    }
    try {
        // Decoding shrinks the data, four characters giving at most three bytes, so the size of
        // the text is enough for both ways; the decoded case is cut to its true length afterwards.
        content.resize(utf8.size());
    } catch (const std::bad_alloc&) {
        return 12;
    }
    auto base64Like = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/' || c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
               c == '\f';
    };
    bool base64 = true;
    // Only the first 64 bytes are judged. "SGk=" passes and decodes to the two bytes of "Hi",
    // while a text starting with "<" fails at once and is copied as it stands.
    for (std::size_t n = 0; n < utf8.size() && n < 64 && base64; ++n)
        base64 = base64Like(static_cast<unsigned char>(utf8[n]));
    if (base64) {
        std::size_t length = 0;
        // With no end pointer given, the decoder also fails when it stops before the end of the
        // text, so trailing rubbish is an error and not silently dropped.
        if (sodium_base642bin(content.data(), content.size(), utf8.data(), utf8.size(), "\t\r\n ", &length,
                              nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
            return -1;
        content.resize(length);
        return 0;
    }
    std::memcpy(content.data(), utf8.data(), utf8.size());
    return 0;
}

// Replaces the parts of a hyperlink whose elements evaluate to a text. A part without an element,
// or whose evaluation fails, keeps what the spec already holds.
void fillhyperlinkspec(HyperlinkSpec& spec, ParseNode* const* elements) {
    U16String text;
    if (elements[kHyperlinkName] && EvaluateTextName(elements[kHyperlinkName], &text))
        spec.name = MakePMStringFromUTF16(text.data(), static_cast<int32>(text.size()));
    if (elements[kHyperlinkDestination] && EvaluateTextName(elements[kHyperlinkDestination], &text)) {
        spec.destinationName = MakePMStringFromUTF16(text.data(), static_cast<int32>(text.size()));
        // A destination name that was given explicitly must no longer count as an automatic one.
        spec.automaticDestinationName = 0;
    }
    if (!spec.IsURLDestination())
        return;
    U16String main;
    U16String subject;
    const bool hasMain = elements[kHyperlinkURL] && EvaluateTextName(elements[kHyperlinkURL], &main);
    const bool hasSubject =
        elements[kHyperlinkSubject] && EvaluateTextName(elements[kHyperlinkSubject], &subject);
    if (!hasMain && !hasSubject)
        return;
    // The new URL is built on the existing one; a null main or subject tells MakeDestinationURL
    // that this part has no new value.
    U16String url(spec.url.GetUTF16Buffer(), static_cast<std::size_t>(spec.url.NumUTF16TextChars()));
    MakeDestinationURL(url, hasMain ? &main : nullptr, hasSubject ? &subject : nullptr);
    spec.SetURL(url.data(), static_cast<int32>(url.size()));
}

// Runs a nested prototype into the story of the item. Output and context of the run state are
// swapped for nested ones, the prototype is executed, its waiting files are placed, and both are
// restored. Returns 0, -1 for failure, or the code for next repeat, next record or exit, which the
// caller has to pass upwards.
int32 execboxrun(const XPageItem& item, ParseContext* context) {
    LanguageRunState& state = CurrentRun();
    OutputContext* kept = state.run.output;
    const ZqCounted<XStory> story = ZqCounted<XStory>::Adopt(item.GetStory());
    // An item without a story has nothing to run.
    if (!story || !kept) {
        if (state.exec.agent)
            state.exec.agent->ItemProcessed(item);
        return 0;
    }
    auto nested = std::make_unique<OutputContext>();
    nested->InitNested(story.get(), *kept);
    state.run.output = nested.get();
    ParseContext* keptContext = state.exec.context;
    state.exec.context = context;
    const int32 r = execnode(context->root);
    int32 result = -1;
    if (r != kExecStop) {
        // Placing must happen before the context is restored, since execplacepending takes its
        // lists from the current one. After kExecStop nothing more is placed.
        const int32 placed = execplacepending(state.exec.level);
        switch (r) {
        case kExecContinue:
            result = placed != 0 ? -1 : 0;
            break;
        case kExecNextRepeat:
        case kExecNextRecord:
        case kExecExit:
            result = r;
            break;
        case kExecExitRepeat:
            // A repeat outside the frame cannot be left from inside it, so this code ends here as
            // an error and is not passed on.
            execerror(kExecExitRepeatInFrame);
            result = -1;
            break;
        default:
            result = -1;
            break;
        }
    }
    state.exec.context = keptContext;
    // A table the nested prototype ends with loses its unfilled template rows.
    nested->CloseTable();
    if (nested->HasMarkedText())
        state.interpreter.marksPlaced = true;
    // The table is closed and the marks are asked for while the nested output is still alive; the
    // outer output becomes current again only after the nested one is gone.
    nested->Release();
    nested.reset();
    state.run.output = kept;
    if (state.exec.agent)
        state.exec.agent->ItemProcessed(item);
    return result;
}

// Fills one duplicate from its node: label, hyperlink and action texts first, then whatever its
// kind needs, then the text on its path. Boxes call it again for their children. Any status other
// than 0 is handed up unchanged, so a code such as next record from a nested prototype reaches the
// caller.
int32 execupdateitem(XPageItem& item, BoxNode* node) {
    node->created = item;
    if (UpdateLabel(item, node) != 0)
        return -1;
    const HyperlinkSpec& hyperlink = node->hyperlink;
    if (hyperlink.destinationKind != HyperlinkSpec::kURL || !hyperlink.name.IsEmpty()) {
        // The copy takes the values of this record, while the node keeps the prototype's hyperlink
        // for later duplicates.
        HyperlinkSpec copy(hyperlink);
        fillhyperlinkspec(copy, node->hyperlinkElements);
        item.SetHyperlink(copy, kInvalidUID);
    }
    UpdateActionTexts(item, node);
    int32 result = 0;
    switch (node->kind) {
    case kNodePutBox: {
        int32 k = 0;
        // Child nodes and child items are paired by index, so both must be in the same order: the
        // node at k = 2 fills the third child of the item.
        for (ParseNode* child = node->First(); child; child = child->next, ++k) {
            XPageItem childItem(ZqPageItem::FromChild(item, k));
            if (childItem.GetUID() == kInvalidUID) {
                execinternalerror("execupdateitem");
                return -1;
            }
            if (const int32 status = execupdateitem(childItem, static_cast<BoxNode*>(child)); status != 0)
                return status;
        }
        break;
    }
    case kNodePutText:
        if (node->content) {
            if (const int32 status = execboxrun(item, node->content); status != 0)
                return status;
        }
        break;
    case kNodePutPicture:
        UpdateContentTexts(item, node);
        break;
    default:
        break;
    }
    if (node->textOnPath) {
        const XPageItem path(ZqPageItem::FromAssociatedItem(item));
        result = execboxrun(path, node->textOnPath);
    }
    // The level makes the node visible to execplacepending, which runs later. An early return
    // above leaves the level as it was.
    node->run.level = CurrentRun().exec.level;
    return result;
}
