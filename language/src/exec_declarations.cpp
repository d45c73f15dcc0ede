// The declarations (open, fields and the option sets at the top of the prototype) and the set
// statement with every option, setting and property it accepts.

#include <algorithm>
#include <array>
#include <string_view>

#include "builtin_functions.h"
#include "docmodel/document.h"
#include "docmodel/layout_settings.h"
#include "exec_state.h"
#include "foundation/alert_handler.h"
#include "foundation/ascii.h"
#include "foundation/delimited_text.h"
#include "foundation/measurement.h"
#include "foundation/unicode_codec.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language/output_context.h"
#include "language/parse_context.h"
#include "language/run_survey.h"
#include "language/xstory.h"

namespace {

// The message list Separator posts from; the callers at the end pass entries 21 to 24, one for
// each kind of separator.
constexpr int16 kImportMessagesList = 21000;

// The view points into the symbol's own name, so it is valid only as long as the symbol. A null
// symbol gives an empty view, which lets the error paths name a missing object or property without
// a check of their own.
std::u16string_view NameOf(const Symbol* symbol) {
    return symbol ? std::u16string_view(symbol->Name(), static_cast<std::size_t>(symbol->nameLength))
                  : std::u16string_view();
}

// Flags a statement whose effect is settled by the declaration pass. Settings that belong to the
// run itself are left unmarked, see the end of SetOption.
void MarkDone(ParseNode* node) { node->flags |= kNodeSkip; }

// A measurement in the unit, clamped; error 49 when the value is none.
bool Measurement(std::u16string_view value, ZqMeasureUnit unit, double low, double high, double* result) {
    double number = 0;
    if (!ParseMeasurement(number, value.data(), static_cast<int32>(value.size()), unit)) {
        execerror(kExecNotMeasurement, value);
        return false;
    }
    *result = std::clamp(number, low, high);
    return true;
}

bool Integer32(std::u16string_view value, int32* result) {
    int64 number = 0;
    // On failure the target keeps its former value, so a box or option is never left half set by a
    // bad number.
    if (!execintegervalue(value, &number))
        return false;
    *result = static_cast<int32>(number);
    return true;
}

// A picture position: its number, which the position words (fit, center, ...) hold as their
// values; any other text is named with the words allowed.
bool PicturePosition(std::u16string_view value, int32* result) {
    // The text is tried without the shared integer check in execintegervalue, because a bad
    // position has its own message.
    const std::optional<int64> number = execinteger(value, false);
    if (!number) {
        execerror(kExecNotPicturePosition, value);
        return false;
    }
    *result = static_cast<int32>(*number);
    return true;
}

// A separator option: stored when ParseSeparatorSpec reads it, else the message of its entry,
// with the statement's place kept as a run-time error's is.
bool Separator(const U16String& value, int32* field, int32 message) {
    const int32 spec = ParseSeparatorSpec(value.data(), static_cast<int32>(value.size()));
    // Results from -1 up are stored as they are, -1 included; only values below -1 mean that the
    // text could not be read. The field is untouched in that case.
    if (spec < -1) {
        execnoteerrorplace();
        PostErrorString(kImportMessagesList, message);
        return false;
    }
    *field = spec;
    return true;
}

// The file or URL a picture or text frame is to show: resolved now, placed with the level.
int32 SetFile(BoxNode* box, std::u16string_view value) {
    LanguageRunState& state = CurrentRun();
    BoxRunState& run = box->run;
    // The level is kept with the text so that the placing, which happens later, knows the level
    // this statement ran at.
    run.fileLevel = state.exec.level;
    run.fileText.assign(value.data(), value.size());
    // Drops bytes left by an earlier contents setting, so of a file and a contents value the one
    // set last counts. SetContent does the reverse by clearing the missing mark.
    run.hasContent = false;
    run.content.clear();
    run.missing = false;
    // Without download a URL passes when it is well formed; whether it can be fetched shows only
    // later.
    if (resolvefile(run.uri, value, false))
        return 0;
    run.missing = true;
    // With missing pictures ignored the statement succeeds and is only counted, but the missing
    // mark stays on the box, so the later placing can still tell this case from a resolved file.
    if (state.exec.ignoreMissingPictures) {
        ++state.exec.skippedMissing;
        return 0;
    }
    execerror(kExecPictureNotFound, value);
    return -1;
}

// A content value for the item: its bytes are imported with the level.
int32 SetContent(BoxNode* box, std::u16string_view number, std::u16string_view value, int32 memoryError,
                 int32 otherError) {
    BoxRunState& run = box->run;
    run.fileLevel = CurrentRun().exec.level;
    // What is kept as the text is the number of the item, not its content, which may be long
    // binary data; the messages below name the item the same way.
    run.fileText.assign(number.data(), number.size());
    run.missing = false;
    run.hasContent = true;
    const int32 status = setcontentvalue(run.content, value);
    if (status != 0) {
        // Status 12 is the one result reported as lack of memory; other failures get the caller's
        // message for bad content. The two callers pass different messages for pictures and text
        // frames.
        execerror(status == 12 ? memoryError : otherError, number);
        return -1;
    }
    return 0;
}

// Only fills in the run state of the box; nothing is placed here. The `number` is the evaluated
// number of the picture, used to name it in messages, and `value` is the text to convert. Each
// case gives 0, or -1 after a failed conversion, and the setters write to the field only when the
// conversion worked.
int32 SetPictureProperty(BoxNode* box, SymbolKind property, std::u16string_view number,
                         std::u16string_view value, const Symbol* propertySymbol) {
    BoxRunState& run = box->run;
    // Measurements are clamped to the largest coordinates instead of being refused. Sizes have a
    // lower limit of 0.25 points, so a width of 0 is stored as 0.25, while offsets and margins may
    // be negative and run from minus the limit to the limit.
    const double maxX = GetMaxHorizontalCoordinate();
    const double maxY = GetMaxVerticalCoordinate();
    switch (property) {
    case kSymbolFilename:
    case kSymbolFn:
    case kSymbolUrl:
        return SetFile(box, value);
    case kSymbolPictureposition:
    case kSymbolPicpos:
        return PicturePosition(value, &run.position) ? 0 : -1;
    case kSymbolWidth:
        return Measurement(value, kZqMeasurePoints, 0.25, maxX, &run.width) ? 0 : -1;
    case kSymbolHeight:
        return Measurement(value, kZqMeasurePoints, 0.25, maxY, &run.height) ? 0 : -1;
    case kSymbolXscale:
        return Measurement(value, kZqMeasurePercent, 0.001, 10, &run.xScale) ? 0 : -1;
    case kSymbolYscale:
        return Measurement(value, kZqMeasurePercent, 0.001, 10, &run.yScale) ? 0 : -1;
    case kSymbolXoffset:
        return Measurement(value, kZqMeasurePoints, -maxX, maxX, &run.xOffset) ? 0 : -1;
    case kSymbolXmargin:
        return Measurement(value, kZqMeasurePoints, -maxX, maxX, &run.xMargin) ? 0 : -1;
    case kSymbolYoffset:
        return Measurement(value, kZqMeasurePoints, -maxY, maxY, &run.yOffset) ? 0 : -1;
    case kSymbolYmargin:
        return Measurement(value, kZqMeasurePoints, -maxY, maxY, &run.yMargin) ? 0 : -1;
    case kSymbolPictureimportoptions:
        return Integer32(value, &run.importOptions) ? 0 : -1;
    case kSymbolPictureimportpage:
        return Integer32(value, &run.pdfPage) ? 0 : -1;
    case kSymbolPictureimportcrop:
        return Integer32(value, &run.pdfCrop) ? 0 : -1;
    case kSymbolContents: {
        if (SetContent(box, number, value, kExecPictureContentMemory, kExecPictureContentBad) != 0)
            return -1;
        // Content that converts to no bytes is an error for a picture unless missing pictures are
        // ignored. A text frame accepts empty content, which is why this check is here and not in
        // SetContent.
        if (run.content.empty() && !CurrentRun().exec.ignoreMissingPictures) {
            execerror(kExecPictureContentEmpty, number);
            return -1;
        }
        return 0;
    }
    default:
        execerror(kExecCannotSet, NameOf(propertySymbol));
        return -1;
    }
}

// The counterpart of SetPictureProperty for text frames, with the same file and contents handling
// but far fewer properties: a frame has no measurements to set here, only its fit.
int32 SetTextFrameProperty(BoxNode* box, SymbolKind property, std::u16string_view number,
                           std::u16string_view value, const Symbol* propertySymbol) {
    switch (property) {
    case kSymbolContents:
        return SetContent(box, number, value, kExecTextContentMemory, kExecTextContentBad);
    case kSymbolFilename:
    case kSymbolFn:
    case kSymbolUrl:
        return SetFile(box, value);
    case kSymbolFit: {
        int64 fit = 0;
        if (!execintegervalue(value, &fit))
            return -1;
        // The range is checked on the 64-bit number, before it is narrowed, so a huge value cannot
        // wrap round into 0 to 3.
        if (fit > 3 || fit < 0) {
            execerror(kExecBadFit, number);
            return -1;
        }
        box->run.fit = static_cast<int32>(fit);
        return 0;
    }
    default:
        execerror(kExecCannotSet, NameOf(propertySymbol));
        return -1;
    }
}

// The master of the page or spread that shows the insertion point.
int32 SetMaster(bool page, SymbolKind property, std::u16string_view value) {
    LanguageRunState& state = CurrentRun();
    ZqDocument* document = state.run.document;
    // Without a document the count is 0, so the range check below refuses every value with the
    // message for a missing master.
    const int32 count = document ? document->GetMasterSpreadCount() : 0;
    int32 index = -1;
    // A value that reads as a number is taken as a position and is not looked up by name.
    // Positions count from 1: with three masters, 2 gives index 1, while 0 and 4 give -1. The
    // range is tested on the double, since converting an oversized one to an integer would be
    // undefined.
    if (const std::optional<double> number = execnumber(value, true, false, false)) {
        index = *number >= 1 && *number <= count ? static_cast<int32>(*number) - 1 : -1;
    } else if (document) {
        index = document->FindMasterSpread(value.data(), static_cast<int32>(value.size()));
    }
    if (index < 0 || index >= count) {
        execerror(kExecNoMaster, value);
        return -1;
    }
    XStory* story = state.run.output ? state.run.output->GetStory() : nullptr;
    const bool first = property == kSymbolFirstmaster || property == kSymbolFirstparent;
    // Without an output or story the result is set to -3, so it shares the message for a place
    // where no master can be applied. A result of -1 has its own message, and other results count
    // as success.
    const int32 result = story ? story->ApplyMasterAtInsertionPoint(index, page, first) : -3;
    if (result == -2 || result == -3) {
        execerror(kExecMasterNotHere, value);
        return -1;
    }
    if (result == -1) {
        execerror(kExecMasterFailed, value);
        return -1;
    }
    return 0;
}

// Finds the object a set statement names and hands the value to the setter for its kind. It works
// on the current context, so a picture or text frame is looked up among those of the context now
// running. A null object or name counts as an ordinary symbol, which falls to the default cases
// and their messages.
int32 SetObjectProperty(ParseNode* property, std::u16string_view value) {
    LanguageRunState& state = CurrentRun();
    const Symbol* object = property->PropertyObject()->symbol;
    const Symbol* name = property->PropertyName()->symbol;
    ExecValue numberValue;
    if (execexprnode(property->ObjectNumber(), numberValue, false) != 0)
        return -1;
    // The view points into numberValue, which therefore has to live until the setters have
    // returned.
    const std::u16string_view number = numberValue.View();
    const SymbolKind kind = name ? name->kind : kSymbolOrdinary;
    // Turns the object's number into a positive 32-bit sequence number. Text that is no integer,
    // numbers below 1 and numbers above INT32_MAX all become 0: "3" gives 3, while "0", "-2" and
    // "abc" give 0.
    auto sequence = [&](int32* result) {
        const std::optional<int64> n = execinteger(number, false);
        *result = n && *n > 0 && *n <= INT32_MAX ? static_cast<int32>(*n) : 0;
    };
    int32 n = 0;
    switch (object ? object->kind : kSymbolOrdinary) {
    case kSymbolPicture:
    case kSymbolPic:
    case kSymbolPicturebox:
    case kSymbolPictureframe: {
        sequence(&n);
        BoxNode* box = parseFindPicture(state.exec.context, n);
        if (!box) {
            execerror(kExecNoPictureOrTable, number);
            return -1;
        }
        return SetPictureProperty(box, kind, number, value, name);
    }
    case kSymbolTextbox:
    case kSymbolTextframe: {
        sequence(&n);
        BoxNode* box = parseFindTextFrame(state.exec.context, n);
        if (!box) {
            execerror(kExecNoTextFrame, number);
            return -1;
        }
        return SetTextFrameProperty(box, kind, number, value, name);
    }
    case kSymbolTable:
        sequence(&n);
        if (!parseFindTable(state.exec.context, n)) {
            execerror(kExecNoPictureOrTable, number);
            return -1;
        }
        return 0;
    case kSymbolPage:
    case kSymbolSpread:
        switch (kind) {
        case kSymbolMaster:
        case kSymbolParent:
        case kSymbolFirstmaster:
        case kSymbolFirstparent:
            // The object is not null here, because a null one was given the ordinary kind in the
            // switch above.
            return SetMaster(object->kind == kSymbolPage, kind, value);
        default:
            execerror(kExecCannotSet, NameOf(name));
            return -1;
        }
    default:
        execerror(kExecNoSuchObject, NameOf(object));
        return -1;
    }
}

// An option or a run-time setting. `options` is null while records run.
int32 SetOption(ParseNode* node, RunOptions* options, std::u16string_view value) {
    LanguageRunState& state = CurrentRun();
    const Symbol* name = node->SetProperty()->PropertyName()->symbol;
    // While records run there is no import to configure, so the pointer is null. The logical,
    // integer and position options still check their value then, but store nothing.
    ImportOptions* import = options ? &options->options : nullptr;
    bool logical = false;
    int64 integer = 0;
    const U16String text(value.data(), value.size());
    int32 result = 0;
    // Stays true for options that configure the import and is cleared by the settings kept in the
    // interpreter state. It decides at the end whether the statement is marked as done.
    bool option = true;
    switch (name ? name->kind : kSymbolOrdinary) {
    case kSymbolDebugtree:
        if (!execlogicalvalue(value, &logical))
            return -1;
        if (options)
            options->dumpParseTree = logical;
        break;
    case kSymbolDebugterse:
        if (!execlogicalvalue(value, &logical))
            return -1;
        if (options)
            options->dumpFull = !logical;
        break;
    case kSymbolFiletype:
        if (options && !execfiletype(options, text))
            return -1;
        break;
    case kSymbolViewfrequency:
        if (!execintegervalue(value, &integer))
            return -1;
        // The sign chooses the mode and a positive number also gives the frequency: -1 sets mode
        // 0, 0 sets mode 1, and 50 sets mode 2 with a frequency of 50. The first two leave the
        // stored frequency alone. Values above INT32_MAX are cut to it.
        if (import) {
            import->viewMode = integer < 0 ? 0 : integer == 0 ? 1 : 2;
            if (integer > 0)
                import->viewFrequency = static_cast<int32>(std::min<int64>(integer, INT32_MAX));
        }
        break;
    case kSymbolStartrecord:
    case kSymbolEndrecord:
        break;
    case kSymbolAutostart:
    case kSymbolIgnoremissingpictures:
    case kSymbolDefaultisstyled:
    case kSymbolDefaultisxpresstagged:
    case kSymbolFilequoting: {
        // The five options share one check of the value; the inner switch then only picks the
        // field. Its default case is file quoting, the one label left over, which turns the
        // logical into the default quote or none.
        if (!execlogicalvalue(value, &logical))
            return -1;
        if (!import)
            break;
        switch (name->kind) {
        case kSymbolAutostart:
            import->autoStart = logical;
            break;
        case kSymbolIgnoremissingpictures:
            import->ignoreMissingPictures = logical;
            break;
        case kSymbolDefaultisstyled:
            import->defaultIsStyled = logical;
            break;
        case kSymbolDefaultisxpresstagged:
            import->defaultIsXPressTagged = logical;
            break;
        default:
            import->delimited.quote = logical ? kZqDefaultQuote : kZqNoQuote;
            break;
        }
        break;
    }
    case kSymbolPictureposition:
    case kSymbolPicpos: {
        int32 position = 0;
        if (!PicturePosition(value, &position))
            return -1;
        if (import)
            import->picturePosition = static_cast<int16>(position);
        break;
    }
    case kSymbolFieldseparator:
    case kSymbolFldsep:
        if (options && !execfldsep(options, text))
            return -1;
        break;
    case kSymbolSubfieldseparator:
    case kSymbolSubfldsep:
        if (options && !execsubfldsep(options, text))
            return -1;
        break;
    case kSymbolFieldquote:
        if (options && !execfieldquote(options, text))
            return -1;
        break;
    case kSymbolRecordseparator:
    case kSymbolRecsep:
        if (options && !execrecsep(options, text))
            return -1;
        break;
    case kSymbolPicturefolders:
        option = false;
        // Replaces the earlier list. The comma in front makes the first entry of the list an empty
        // one: a value of "Photos,Art" is stored as ",Photos,Art".
        state.interpreter.pictureFolders.assign(u",");
        state.interpreter.pictureFolders.append(value.data(), value.size());
        break;
    case kSymbolWorddelimiters:
    case kSymbolWordcharacters:
        option = false;
        // Both names lead to one call; the flag tells whether the pattern lists the characters
        // that separate words or those that form them.
        if (execwordchars(value.data(), static_cast<int64>(value.size()),
                          name->kind == kSymbolWorddelimiters) != 0) {
            execerror(kExecBadWordPattern, value);
            return -1;
        }
        break;
    case kSymbolItemdelimiter: {
        option = false;
        // Only the first code point of the value counts, so "; " gives a semicolon. A surrogate
        // pair is combined into one code point, as a single unit would be half a character. An
        // empty value, or one starting with an unpaired surrogate, falls back to the comma.
        UTF32TextChar delimiter = u',';
        if (!value.empty()) {
            const UTF16TextChar first = value[0];
            if (!IsSurrogate(first))
                delimiter = first;
            else if (IsHighSurrogate(first) && value.size() > 1 && IsLowSurrogate(value[1]))
                delimiter = CombineSurrogates(first, value[1]);
        }
        state.interpreter.itemDelimiter = delimiter;
        break;
    }
    case kSymbolPictureimportcrop: {
        option = false;
        const std::optional<int64> crop = execinteger(value, true);
        // Numbers outside 0 to 4 do not stop the run: 5, for instance, is stored as -1 and the
        // statement succeeds.
        state.interpreter.pictureImportCrop =
            crop && *crop >= 0 && *crop <= 4 ? static_cast<int32>(*crop) : -1;
        break;
    }
    default:
        execerror(kExecCannotSet, NameOf(name));
        return -1;
    }
    // Interpreter settings stay unmarked because their value may differ from record to record, and
    // they have to take effect again each time the statement is reached. Failed statements have
    // returned before this point.
    if (option)
        MarkDone(node);
    return result;
}

}  // namespace

// Adds the message to the plain conversion in execlogical. The result is written only on success,
// so callers can pass a variable that already holds a default.
bool execlogicalvalue(std::u16string_view value, bool* result) {
    const std::optional<bool> logical = execlogical(value);
    if (!logical) {
        execerror(kExecNotLogical, value);
        return false;
    }
    *result = *logical;
    return true;
}

// Keeps the full 64 bits, which lets callers check a range before they narrow the number. On
// failure the result is untouched.
bool execintegervalue(std::u16string_view value, int64* result) {
    const std::optional<int64> integer = execinteger(value, true);
    if (!integer)
        return false;
    *result = *integer;
    return true;
}

// Sets all the delimited text options at once from a word for the file type. Since it also resets
// the subfield and record separators and the quote, it undoes separator options set before it;
// those that follow it in the prototype refine the type.
bool execfiletype(RunOptions* options, const U16String& value) {
    struct FileType {
        std::u16string_view word;
        int32 header;
        int32 separator;
    };
    // The separators are character codes, 9 for the tab and 44 for the comma; a header of 1 means
    // the first record is skipped as names. No word is the beginning of another, so the order of
    // the entries does not affect which one matches.
    static constexpr std::array<FileType, 6> kTypes{{{u"tab", 0, 9},
                                                     {u"tsv", 0, 9},
                                                     {u"works", 1, 9},
                                                     {u"comma", 0, 44},
                                                     {u"csv", 0, 44},
                                                     {u"merge", 1, 44}}};
    for (const FileType& type : kTypes) {
        // Only the beginning of the value has to match, without regard to ASCII case: "CSV file"
        // is taken as csv. This length test also keeps value[n] below within the text.
        if (value.size() < type.word.size())
            continue;
        bool match = true;
        for (std::size_t n = 0; n < type.word.size() && match; ++n)
            match = ToAsciiLower(value[n]) == type.word[n];
        if (!match)
            continue;
        ZqDelimitedTextOptions& delimited = options->options.delimited;
        delimited.SetSkipsHeader(type.header != 0);
        delimited.fieldSeparator = type.separator;
        delimited.subfieldSeparator = kZqDefaultSubfieldSeparator;
        delimited.recordSeparator = kZqDefaultRecordSeparator;
        delimited.quote = kZqDefaultQuote;
        return true;
    }
    // Reached when no word matched, with the options still as they were, because they are written
    // only after a match.
    execerror(kExecBadFileType, std::u16string_view(value.data(), value.size()));
    return false;
}

// This and the next three differ only in the field they fill and the message entry; the text
// format and the accepted results are those of Separator.
bool execfldsep(RunOptions* options, const U16String& value) {
    return Separator(value, &options->options.delimited.fieldSeparator, 21);
}

bool execsubfldsep(RunOptions* options, const U16String& value) {
    return Separator(value, &options->options.delimited.subfieldSeparator, 22);
}

bool execrecsep(RunOptions* options, const U16String& value) {
    return Separator(value, &options->options.delimited.recordSeparator, 23);
}

bool execfieldquote(RunOptions* options, const U16String& value) {
    return Separator(value, &options->options.delimited.quote, 24);
}

// Runs a set statement in either of two passes. In the declaration pass, with options, only
// settable names without an object are handled; while records run, options is null and objects can
// be set too. The value is evaluated first, then goes to SetObjectProperty or SetOption.
int32 execsetnode(ParseNode* node, RunOptions* options) {
    ParseNode* property = node->SetProperty();
    const Symbol* name = property && property->PropertyName() ? property->PropertyName()->symbol : nullptr;
    if (!name) {
        execinternalerror("execsetnode");
        return -1;
    }
    const bool hasObject = property->PropertyObject() != nullptr;
    // Leaving with 0 and without a mark keeps the statement for the time the records run. Objects
    // depend on the boxes of the running context, and this comes before the value is evaluated, so
    // an expression that needs record data is not touched too early.
    if (options && (hasObject || !(name->flags & kSymbolIsSettable)))
        return 0;
    ExecValue value;
    if (execexprnode(node->SetValue(), value, options != nullptr) != 0)
        return -1;
    // The value may live in a temporary that the object's number overwrites.
    const U16String copy(value.Units(), static_cast<std::size_t>(value.Length()));
    const std::u16string_view text(copy.data(), copy.size());
    if (hasObject)
        return SetObjectProperty(property, text);
    return SetOption(node, options, text);
}

// Binds the names of a fields statement to the columns of the data by their position, then makes
// sure that records already read have that many fields. It is allowed only as a declaration, so a
// call without options is an error.
int32 execfieldsnode(ParseNode* node, RunOptions* options) {
    LanguageRunState& state = CurrentRun();
    if (!options) {
        execerror(kExecFieldsNotDeclaration);
        return -1;
    }
    MarkDone(node);
    int32 index = 0;
    // The index counts every entry, placeholders included, because each stands for a column: with
    // a placeholder between two names, the names get the indexes 0 and 2.
    for (ParseNode* entry = node->First(); entry; entry = entry->next, ++index) {
        Symbol* symbol = entry->kind == kNodeToken ? entry->symbol : nullptr;
        if (!symbol) {
            execinternalerror("execfieldsnode");
            return -1;
        }
        if (symbol->flags & kSymbolIsPlaceholder)
            continue;
        // A symbol that already holds a value of its own is a variable and cannot become a field
        // as well.
        if (symbol->flags & kSymbolOwnsValue) {
            execerror(kExecFieldsVariable, NameOf(symbol));
            return -1;
        }
        // A name that is already a field may be declared again only at the same position; one
        // bound to index 0 that appears as the third entry is refused.
        if ((symbol->flags & kSymbolIsDataField) && execfieldindex(symbol) != index) {
            execerror(kExecFieldMoved, NameOf(symbol));
            return -1;
        }
        execsetfield(symbol, index);
    }
    execsurveyfields(node);
    // Fields are only ever added here. With three fields read and five declared, each record gets
    // two empty ones, so that the declared indexes exist in all records. The common count is
    // raised last, after every record has been extended.
    if (index > state.interpreter.fieldCount) {
        for (ZqDelimitedRecord* record : state.interpreter.records) {
            if (!record->SetFieldCount(static_cast<uint32>(index), U16String())) {
                execerror(kExecFieldsNoMemory);
                return -1;
            }
        }
        state.interpreter.fieldCount = index;
    }
    return 0;
}

// Only notes the name of the data file in the options; the file is not opened here. With several
// open statements the last one wins, since each replaces the name.
int32 execopennode(ParseNode* node, RunOptions* options) {
    if (!options) {
        execinternalerror("execopennode");
        return -1;
    }
    MarkDone(node);
    ExecValue value;
    if (execexprnode(node->FileName(), value, true) != 0)
        return -1;
    options->openFile.assign(value.Units(), static_cast<std::size_t>(value.Length()));
    return 0;
}

// The entry point of the declaration pass. It goes through the top-level statements in order and
// stops at the first that fails, which matters because a later option may replace what an earlier
// one set. Statements of other kinds are passed over, and nested ones are not visited.
int32 execdecls(ParseContext* context, RunOptions* options) {
    ParseNode* root = context ? context->root : nullptr;
    if (!root || root->kind != kNodeStmtList) {
        execinternalerror("execdecls");
        return -1;
    }
    // The context has to be in place before any expression is evaluated, and the survey has to be
    // reset before a fields statement reports to it; a later reset would discard those fields.
    CurrentRun().exec.context = context;
    CurrentRun().exec.topContext = context;
    execsurveyreset(context);
    for (ParseNode* statement = root->First(); statement; statement = statement->next) {
        // Holds the place of the statement for messages while it runs; as a local of the loop body
        // it ends with each statement.
        const ExecPlace place(statement);
        int32 result = 0;
        switch (statement->kind) {
        case kNodeOpen:
            result = execopennode(statement, options);
            break;
        case kNodeFields:
            result = execfieldsnode(statement, options);
            break;
        case kNodeSet:
            result = execsetnode(statement, options);
            break;
        default:
            break;
        }
        if (result != 0)
            return -1;
    }
    return 0;
}
