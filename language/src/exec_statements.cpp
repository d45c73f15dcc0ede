// The statement runner: one node of the statement tree per call, its result an ExecStatus.

#include <cstring>
#include <string_view>

#include "docmodel/attribute_set.h"
#include "docmodel/page_item_iterators.h"
#include "docmodel/story.h"
#include "exec_state.h"
#include "foundation/pm_string_helpers.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language/labels.h"
#include "language/output_context.h"
#include "language/parse_context.h"
#include "language/run_survey.h"

namespace {

// Byte offset of the label's text inside LabelRecord::bytes. execlabeltext clears 256 UTF-16 units
// from here, so the record must hold at least 514 + 512 = 1026 bytes.
constexpr std::size_t kLabelTextOffset = 514;
// The longest text in units, without the terminating zero: 255 units fit, 256 are refused.
constexpr std::size_t kLabelTextUnits = 255;

// A view of the symbol's own name, not a copy: it is usable only as long as the symbol is.
std::u16string_view NameOf(const Symbol* symbol) {
    return {symbol->Name(), static_cast<std::size_t>(symbol->nameLength)};
}

// Null when the run has no output. execnode refuses every node but a statement list in that case,
// so the helpers it calls may use the result unchecked.
OutputContext* Output() { return CurrentRun().run.output; }

// A put without style words: the run's default mode, its tags read and its quotes made
// typographic when that mode is tagged.
PutOptions DefaultPutOptions() {
    const bool tagged = CurrentRun().exec.defaultPutMode != kPutPlain;
    return {CurrentRun().exec.defaultPutMode, tagged, tagged, false};
}

// The value's units copied: a value may view a temporary that the next evaluation reuses.
U16String Copy(const ExecValue& value) {
    return U16String(value.Units(), static_cast<std::size_t>(value.Length()));
}

// Checks the output again although execnode has done so, and answers -1 with an internal error
// rather than calling through null.
int32 PutText(std::u16string_view text, const PutOptions& options) {
    OutputContext* output = Output();
    if (!output) {
        execinternalerror("execnode output");
        return -1;
    }
    return output->PutText(text, options);
}

// Applies a character attribute change. When the change names a field or a variable, the character
// label in the node's attributes is first given that symbol's current value, so one node can set
// another label for each record. The new label goes into the node's own attributes and stays there
// until the next execution overwrites it.
int32 SetChar(ParseNode* node) {
    auto* change = static_cast<AttributeChangeNode*>(node);
    const Symbol* symbol = node->symbol;
    // The label record is large: it is made only for a change that takes a value.
    if (symbol && (symbol->flags & (kSymbolIsDataField | kSymbolOwnsValue))) {
        LabelRecord record;
        // Attributes without a character label have nothing to fill in and are applied as they
        // stand.
        if (GetCharacterLabel(change->attributes, &record)) {
            if (!execlabeltext(&record, execsymbolvalue(symbol)))
                return -1;
            ApplyLabelToAttributeSet(change->attributes, record);
        }
    }
    return Output()->SetCharacterAttributes(change->attributes);
}

// Puts a copy of the node's box into the text. The copy is filled before it is inserted, and until
// the insertion succeeds it belongs to this function: both later failure paths delete it, or it
// would stay behind in the document.
int32 InlineItem(ParseNode* node) {
    auto* box = static_cast<BoxNode*>(node);
    if (!box->item.GetDocument() || box->item.GetUID() == kInvalidUID) {
        execinternalerror("execputboxnode 1");
        return -1;
    }
    XPageItem duplicate(execduplicateitem(box));
    if (duplicate.GetUID() == kInvalidUID) {
        execinternalerror("execputboxnode 1");
        return -1;
    }
    // The result of the update is passed on unchanged, so a code other than -1 reaches the caller
    // of execnode too.
    if (const int32 result = execupdateitem(duplicate, box); result != 0) {
        duplicate.Delete();
        return result;
    }
    if (Output()->InsertInlineItem(duplicate, &box->anchored) == kInvalidUID) {
        duplicate.Delete();
        execinternalerror("execputboxnode");
        return -1;
    }
    return 0;
}

// Fills one group of table rows. BeginTable supplies the table that receives them, and the node's
// children are then matched to the cells of those rows in iteration order.
int32 TableRows(ParseNode* node) {
    auto* table = static_cast<TableNode*>(node);
    // A copy, because BeginTable gets its address: the node's own range stays as it was for the
    // next execution, while the area below uses what the call left in the copy.
    RowRange rows = table->rows;
    const ZqTableModel filled = Output()->BeginTable(table->copy.table, &rows);
    if (!filled.GetDocument() || filled.GetUID() == kInvalidUID) {
        execerror(kExecNoTable);
        return -1;
    }
    // The end row and end column are start plus count: a start of 2 and a count of 3 give rows 2
    // to 5 with 5 as the end, across all columns.
    const GridArea area{rows.start, 0, rows.start + rows.count, filled.GetColumnCount()};
    IZqPageItemIterator* cells =
        ZqPageItem(filled.GetDocument(), filled.GetUID()).CreateCellIterator(&area, true);
    if (!cells)
        return 0;
    int32 result = 0;
    // Cells and nodes advance together and the shorter sequence ends the loop, so surplus cells
    // stay untouched and surplus nodes are ignored. The first nonzero result also stops it.
    ParseNode* cellNode = node->First();
    for (ZqPageItem* cell = cells->First(); cell && cellNode && result == 0;
         cell = cells->Next(), cellNode = cellNode->next) {
        XPageItem item(*cell);
        result = execupdateitem(item, static_cast<BoxNode*>(cellNode));
    }
    // The iterator is owned here. The loop leaves through its condition and never returns from
    // inside, so that this line is always reached.
    delete cells;
    return result;
}

// Places a text anchor named by the symbol's current value. Without a symbol the name is empty,
// and the output decides whether it accepts that.
int32 TextAnchor(ParseNode* node) {
    std::u16string_view name;
    if (const Symbol* symbol = node->symbol)
        name = execsymbolvalue(symbol);
    TextAnchorSpec spec;
    spec.name = MakePMStringFromUTF16(name.data(), static_cast<int32>(name.size()));
    spec.flag = static_cast<AnchorNode*>(node)->destinationFlag;
    if (Output()->PlaceTextAnchor(spec) != 0) {
        execerror(kExecAnchorNotPlaced, name);
        return -1;
    }
    return 0;
}

// Only marker code 7 comes with a HyperlinkNode, so the code must be tested before the cast; any
// other code hands the node's plain text to the output.
int32 Hyperlink(ParseNode* node) {
    if (node->markerCode != 7) {
        Output()->PutOtherHyperlink(node->text, static_cast<int32>(node->textLength));
        return 0;
    }
    const HyperlinkSpec& spec = static_cast<HyperlinkNode*>(node)->spec;
    // A URL link without a name is passed over silently and counts as success.
    if (spec.destinationKind == HyperlinkSpec::kURL && spec.name.IsEmpty())
        return 0;
    // The values of this record go into a copy. The node's spec remains the pattern from which the
    // next execution starts.
    HyperlinkSpec copy(spec);
    ParseNode* elements[kHyperlinkElementCount] = {};
    for (int32 element = 0; element < kHyperlinkElementCount; ++element)
        elements[element] = node->HyperlinkText(element);
    fillhyperlinkspec(copy, elements);
    Output()->AddHyperlink(copy);
    return 0;
}

// Asks the user and stores the answer in the variable that the interpreter holds as it. Without an
// agent nobody is asked, and the default answer, or an empty text, is stored instead.
int32 Ask(ParseNode* node) {
    LanguageRunState& state = CurrentRun();
    ExecValue value;
    if (execexprnode(node->Prompt(), value, false) != 0)
        return -1;
    // Copied before the default answer is evaluated, because that evaluation reuses the same
    // ExecValue.
    const U16String prompt = Copy(value);
    U16String answer;
    if (node->DefaultAnswer()) {
        if (execexprnode(node->DefaultAnswer(), value, false) != 0)
            return -1;
        answer = Copy(value);
    }
    // A nonzero result from the agent ends the run through kExecExit, and no error is posted.
    if (state.exec.agent && state.exec.agent->Ask(prompt, answer) != 0)
        return kExecExit;
    Symbol* it = state.interpreter.it;
    if (it) {
        namegrowvalue(it, static_cast<int64>(answer.size()));
        // The answer is cut to the capacity that the variable has after the attempt to grow, so a
        // failed growth shortens the text instead of writing past the buffer.
        const int64 count = std::min<int64>(static_cast<int64>(answer.size()), it->valueCapacity);
        if (count > 0)
            std::memmove(it->value, answer.data(), static_cast<std::size_t>(count) * sizeof(UTF16TextChar));
        it->valueLength = count;
    }
    // The flag is set in the statement tree itself, so execnode passes over this question from now
    // on and the variable keeps its answer.
    if (node->OnceWord())
        node->flags |= kNodeSkip;
    return 0;
}

// Evaluates the condition of an if or a repeat. An expression that is nothing but a data field
// asks whether the field has content: a field holding the text false makes the condition true, and
// only an empty one makes it false. Everything else must convert to a logical, or the result is
// -1.
int32 Condition(ParseNode* expression, bool* result) {
    ExecValue value;
    if (execexprnode(expression, value, false) != 0)
        return -1;
    if (expression && expression->kind == kNodeToken && expression->symbol &&
        (expression->symbol->flags & kSymbolIsDataField)) {
        *result = !value.Empty();
        return 0;
    }
    return execlogicalvalue(value.View(), result) ? 0 : -1;
}

// The counter's value becomes the decimal text of k, grown as needed.
void SetCounter(Symbol* counter, int64 k) {
    ExecValue number;
    number.SetInteger(k);
    const std::u16string_view text = number.View();
    // Growth comes first because it may move the buffer that the copy below writes to.
    if (!namegrowvalue(counter, static_cast<int64>(text.size())))
        return;
    std::memcpy(counter->value, text.data(), text.size() * sizeof(UTF16TextChar));
    counter->valueLength = static_cast<int64>(text.size());
}

// Runs the passes of one loop in all its forms: until or while a condition, from one value to
// another with a counter, a number of times, or endlessly until the body leaves it. The bounds are
// evaluated once, before the first pass; a condition is evaluated before each pass.
int32 RepeatLoop(ParseNode* node) {
    const uint32 flags = node->flags;
    const bool counting = flags & (kNodeRepeatWithCounter | kNodeRepeatCounted);
    const bool down = flags & kNodeRepeatDown;
    int64 k = 0;
    int64 limit = 0;
    Symbol* counter = nullptr;
    if (flags & kNodeRepeatWithCounter) {
        counter = node->Counter() ? node->Counter()->symbol : nullptr;
        // A data field cannot serve as the counter, since the loop would have to write to the
        // record.
        if (!counter || (counter->flags & kSymbolIsDataField)) {
            execerror(kExecFieldChanged, counter ? NameOf(counter) : std::u16string_view());
            return -1;
        }
        ExecValue value;
        if (execexprnode(node->LoopControl(), value, false) != 0 || !execintegervalue(value.View(), &k))
            return -1;
        if (execexprnode(node->CounterEnd(), value, false) != 0 || !execintegervalue(value.View(), &limit))
            return -1;
        // The counter gets its start value even when no pass follows: from 5 up to 3 leaves it at
        // 5.
        SetCounter(counter, k);
    } else if (flags & kNodeRepeatCounted) {
        ExecValue value;
        if (execexprnode(node->LoopControl(), value, false) != 0 || !execintegervalue(value.View(), &limit))
            return -1;
        // A counted loop runs from 1 to the limit, so a limit of 0 or less gives no pass.
        k = 1;
    }
    while (true) {
        if (flags & (kNodeRepeatUntil | kNodeRepeatWhile)) {
            bool condition = false;
            if (Condition(node->LoopControl(), &condition) != 0)
                return -1;
            // Until stops once the condition is true, while once it is false. Both are tested
            // ahead of the body, which may therefore never run.
            if ((flags & kNodeRepeatUntil) ? condition : !condition)
                return 0;
        } else if (counting && (down ? k < limit : k > limit)) {
            return 0;
        }
        // Written anew for each pass from k, which alone steers the loop: a body that puts 99 into
        // the counter in pass 2 still gets 3 in the next pass of an upward loop.
        if (counter)
            SetCounter(counter, k);
        const int32 result = execnode(node->Body());
        // Pending boxes of this level are placed after every pass, before the result is looked at,
        // so leaving the loop early does not skip them.
        execplacepending(CurrentRun().exec.level);
        if (result == kExecExitRepeat)
            return 0;
        // Anything other than going on or the next pass, such as an error, the next record or the
        // end of the run, is not this loop's to handle and goes outward.
        if (result != kExecContinue && result != kExecNextRepeat)
            return result;
        if (counting) {
            // The pass with the limit is the last, also at the ends of the 64-bit range.
            if (k == limit)
                return 0;
            const uint64 moved = down ? static_cast<uint64>(k) - 1 : static_cast<uint64>(k) + 1;
            k = static_cast<int64>(moved);
        }
    }
}

// Wraps the loop in a nesting level of its own. The boxes are reset while the level still names
// this loop, and only then is it lowered; since RepeatLoop returns here on every path, the level
// stays balanced after errors too.
int32 Repeat(ParseNode* node) {
    LanguageRunState& state = CurrentRun();
    ++state.exec.level;
    const int32 result = RepeatLoop(node);
    execresetboxes(state.exec.context, state.exec.level);
    --state.exec.level;
    return result;
}

// Writes the text of a put that is not into a variable, in its style: nothing for an empty text.
// Inlined into the put of every field value.
[[gnu::always_inline]] inline int32 PutValue(ParseNode* node, std::u16string_view text) {
    if (text.empty())
        return 0;
    const uint32 flags = node->flags;
    PutOptions options = DefaultPutOptions();
    // A style word replaces all the defaults, not just the mode: quotes, for instance, are
    // converted only if the put itself carries that flag.
    if (flags & kNodePutStyleWord) {
        options.mode = (flags & kNodePutXpresstagged)     ? kPutXPressTags
                       : (flags & kNodePutIndesigntagged) ? kPutHostTagged
                                                          : CurrentRun().exec.styleWordMode;
        options.styled = !(flags & kNodePutUnstyled);
        options.quoted = flags & kNodePutQuoted;
        options.nonstyled = flags & kNodePutNonstyled;
    }
    return PutText(text, options);
}

// A marked put evaluates its kind before writing, so its value is copied first; without a kind
// it is put as any other.
int32 PutMarked(ParseNode* node, const ExecValue& value) {
    const U16String copy = Copy(value);
    const std::u16string_view text(copy.data(), copy.size());
    ExecValue kindValue;
    if (execexprnode(node->MarkKind(), kindValue, false) != 0)
        return -1;
    const U16String kind = Copy(kindValue);
    // Tested only after the kind has been evaluated, so an error in the kind is reported even when
    // there is nothing to mark.
    if (text.empty())
        return 0;
    if (kind.empty())
        return PutValue(node, text);
    // Only the first unit of the kind is used; the rest of its text has no effect.
    if (Output()->PutMarked(text.data(), static_cast<int32>(text.size()), kind[0],
                            node->flags & kNodePutHidden) != 0) {
        execerror(kExecNotMarked, text);
        return -1;
    }
    return 0;
}

// The value becomes the value of the put's variable.
int32 PutInto(ParseNode* node, const ExecValue& value) {
    Symbol* target = node->IntoVariable() ? node->IntoVariable()->symbol : nullptr;
    // Writing to a data field is a mistake in the prototype and gets its own message, while a
    // target that owns no value is treated as an internal error.
    if (target && (target->flags & kSymbolIsDataField)) {
        execerror(kExecFieldChanged, NameOf(target));
        return -1;
    }
    if (!target || !(target->flags & kSymbolOwnsValue)) {
        execinternalerror("execputnode into");
        return -1;
    }
    // The value may be a piece of the target itself: the copy survives its growth.
    const U16String copy = Copy(value);
    if (!namegrowvalue(target, static_cast<int64>(copy.size()))) {
        execerror(kExecValueTooLong, NameOf(target));
        return -1;
    }
    if (!copy.empty())
        std::memmove(target->value, copy.data(), copy.size() * sizeof(UTF16TextChar));
    // Set after the copy, and for an empty value too, which empties the variable but keeps its
    // buffer.
    target->valueLength = static_cast<int64>(copy.size());
    return 0;
}

// Evaluates the value once, then chooses the destination. A put into a variable branches off
// before the survey, so the survey counts only puts that are meant for the text.
int32 Put(ParseNode* node) {
    const uint32 flags = node->flags;
    ExecValue value;
    if (execexprnode(node->Value(), value, false) != 0)
        return -1;
    if (flags & kNodePutInto)
        return PutInto(node, value);
    execsurveyput(node->Value());
    if (flags & kNodePutMarked)
        return PutMarked(node, value);
    // Any put but a marked one writes the value where it is.
    return PutValue(node, value.View());
}

// Tells which statements end an open table because they add something to the text. A table node is
// not among them, so consecutive ones do not close the table between them. If and repeat are
// absent as well: the statements inside them pass through execnode and decide for themselves.
bool ClosesTable(const ParseNode* node) {
    switch (node->kind) {
    case kNodePutChars:
    case kNodePutExprChars:
    case kNodePutBox:
    case kNodePutPicture:
    case kNodePutText:
    case kNodeTextAnchor:
    case kNodeSpecialMarker:
    case kNodeHyperlink:
        return true;
    case kNodePut:
        return !(node->flags & kNodePutInto);
    default:
        return false;
    }
}

}  // namespace

bool execlabeltext(LabelRecord* record, std::u16string_view value) {
    // Checked before anything is written, so a refused value leaves the record unchanged and the
    // error can still show its current name.
    if (value.size() > kLabelTextUnits) {
        const U16String current = GetLabelName(*record);
        execerror(kExecLabelTooLong, std::u16string_view(current.data(), current.size()));
        return false;
    }
    uint8* text = record->bytes.data() + kLabelTextOffset;
    // All 256 units are cleared first. That terminates the new text and removes the tail of a
    // longer earlier one: Intro written over Chapter would otherwise end in er.
    std::memset(text, 0, (kLabelTextUnits + 1) * sizeof(UTF16TextChar));
    if (!value.empty())
        std::memcpy(text, value.data(), value.size() * sizeof(UTF16TextChar));
    return true;
}

// The tests go from the most specific to the least. An empty variable yields an empty text and not
// its name, because owning a value is enough for the third test. The result is a view into the
// record or the symbol and must be used before either changes.
std::u16string_view execsymbolvalue(const Symbol* symbol) {
    if (symbol->flags & kSymbolIsDataField)
        return execrecordfield(kCurrentRecord, execfieldindex(symbol));
    if (symbol->flags & kSymbolIsKeyword)
        return NameOf(symbol);
    if ((symbol->flags & kSymbolOwnsValue) || symbol->value)
        return {symbol->value, static_cast<std::size_t>(symbol->valueLength)};
    return NameOf(symbol);
}

// Runs one node and, through lists, ifs and repeats, everything below it. A null node is success,
// which is how an if without an else list works. Any nonzero result stops the enclosing lists and
// travels outward: RepeatLoop catches the two repeat codes, and the rest reach the first caller.
int32 execnode(ParseNode* node) {
    if (!node || (node->flags & kNodeSkip))
        return 0;
    OutputContext* output = Output();
    if (!output && node->kind != kNodeStmtList) {
        execinternalerror("execnode");
        return -1;
    }
    // Must come before the statement writes, or its content would arrive while the table is still
    // open.
    if (ClosesTable(node))
        output->CloseTable();
    // A list does not become the error place; the statement around it stays named until one of its
    // own statements takes over.
    const ExecPlace place(node->kind == kNodeStmtList ? nullptr : node);
    switch (node->kind) {
    case kNodeStmtList:
        for (ParseNode* statement = node->First(); statement; statement = statement->next) {
            if (const int32 result = execnode(statement); result != 0)
                return result;
        }
        return 0;
    case kNodeSetPara:
        return output->SetParagraphAttributes(static_cast<AttributeChangeNode*>(node)->attributes);
    case kNodeSetChar:
        return SetChar(node);
    case kNodePutChars:
        if (node->textLength == 0)
            return 0;
        // Literal text is written with default-constructed options, not with the run's default
        // mode, which applies to evaluated values.
        return output->PutText(std::u16string_view(node->text, static_cast<std::size_t>(node->textLength)),
                               PutOptions{});
    case kNodePutExprChars: {
        ExecValue value;
        if (execexprnode(node->Value(), value, false) != 0)
            return -1;
        execsurveyput(node->Value());
        if (value.Empty())
            return 0;
        return PutText(value.View(), DefaultPutOptions());
    }
    case kNodePutBox:
    case kNodePutPicture:
    case kNodePutText:
        return InlineItem(node);
    case kNodeTable:
        return TableRows(node);
    case kNodeTextAnchor:
        return TextAnchor(node);
    case kNodeSpecialMarker:
        return output->PutMarker(node->markerCode);
    case kNodeHyperlink:
        return Hyperlink(node);
    case kNodeAsk:
        return Ask(node);
    case kNodeIf: {
        bool condition = false;
        if (Condition(node->Condition(), &condition) != 0)
            return -1;
        // The chosen list's result is returned as is, so a next or exit inside an if acts on the
        // loop around it.
        return execnode(condition ? node->ThenList() : node->ElseList());
    }
    case kNodeRepeat:
        return Repeat(node);
    case kNodeNext:
        // The repeat word decides the reach: with it only the enclosing loop goes on to its next
        // pass, without it the whole record ends.
        return (node->flags & kNodeRepeatWord) ? kExecNextRepeat : kExecNextRecord;
    case kNodeExit:
        return (node->flags & kNodeRepeatWord) ? kExecExitRepeat : kExecExit;
    case kNodePut:
        return Put(node);
    case kNodeSet:
        return execsetnode(node, nullptr);
    case kNodeFields:
        execerror(kExecFieldsNotDeclaration);
        return -1;
    case kNodeRead:
        return execreadrecord();
    case kNodeOpen:
        execinternalerror("execopennode");
        return -1;
    default:
        execinternalerror("execnode");
        return -1;
    }
}
