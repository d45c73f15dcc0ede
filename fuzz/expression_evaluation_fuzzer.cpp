// Evaluates a fixed set of expressions over arbitrary field values: number conversions,
// arithmetic, comparisons, chunks, counts, dec2frac, format, case, trim and replace functions.
// The bytes are UTF-16 units (little-endian); U+0000 separates the fields of the current
// record, and the previous and next records hold the same fields shifted by one. Every
// expression must answer with a value or with one reported error, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "docmodel/story.h"
#include "foundation/alert_handler.h"
#include "host/document.h"
#include "host/plug_in.h"
#include "host/text_model.h"
#include "language/evaluation.h"
#include "language/interpreter.h"
#include "language/language_run.h"
#include "language/parse_context.h"
#include "language/story_reader.h"
#include "language/xdocument.h"
#include "quiet_alert_handler.h"

namespace {

// One expression per block of code.
constexpr const char16_t* kExpressions[] = {
    u"a + b",
    u"a - b * c",
    u"a / b",
    u"a mod b",
    u"-a",
    u"a < b",
    u"a = b",
    u"a <> b",
    u"a >= b",
    u"a is a number",
    u"a is an integer",
    u"a is a logical",
    u"a and b",
    u"not a or b",
    u"a & b && c",
    u"b is in a",
    u"a contains b",
    u"character b to c of a",
    u"word b to c of a",
    u"item b to c of a",
    u"line b of a",
    u"subfield b of a",
    u"the number of words in a",
    u"the number of items in a",
    u"the number of lines in a",
    u"the number of chars in a",
    u"length(a)",
    u"offset(b, a, c)",
    u"dec2frac(a)",
    u"format(a, b)",
    u"fmt(a, \"#,##0.00;(#);zero\")",
    u"upcase(a)",
    u"downcase(a)",
    u"wordcase(a)",
    u"trim(a, b)",
    u"replace(a, b, c)",
    u"replaceall(a, b, c)",
    u"replace(a, b, c, d)",
    u"numtochar(a)",
    u"chartonum(a)",
    u"fieldvalue(a, b)",
    u"fieldindex(a)",
    u"previous a & next b",
};

// The language's run, made once and kept to the process's end with the parse it holds, whose
// nodes every input evaluates.
LanguageRun& Run() {
    static LanguageRun* const run = new LanguageRun;
    return *run;
}

// The prototype, parsed once in the run with the interpreter's state over it; the expressions of
// its blocks in order.
std::vector<ParseNode*> Prepare() {
    Run();
    std::u16string prototype;
    for (const char16_t* expression : kExpressions)
        prototype += u"\u00AB" + std::u16string(expression) + u"\u00BB\r";
    IDataBase* db = host::NewDocument();
    const UID storyUID = host::NewStory(db, prototype);
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
    static ParseContext context{};
    std::vector<ParseNode*> expressions;
    if (parseInit(&context) != 0 || parseStory(&context, story.get(), 0, story->GetLength()) != 0 ||
        execinit() != 0)
        __builtin_trap();
    for (ParseNode* statement = context.root->First(); statement; statement = statement->next) {
        if (statement->kind == kNodePutExprChars)
            expressions.push_back(statement->Value());
    }
    if (expressions.size() != std::size(kExpressions))
        __builtin_trap();
    return expressions;
}

void Fill(RecordSlot slot, const std::vector<std::u16string>& fields, std::size_t shift) {
    ZqDelimitedRecord* record = Run().GetInterpreter().records[slot];
    record->ClearFields();
    for (std::size_t n = 0; n < fields.size() && n + shift < record->GetFieldCount(); ++n)
        const_cast<U16String&>(record->GetField(static_cast<uint32>(n + shift)))
            .assign(fields[n].data(), fields[n].size());
}

}  // namespace

// The document model reaches its plug-in only to place the picture of a missing file, which
// evaluating never does.
extern "C" PlugIn* GetPlugIn() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietAlertHandler quiet;
    SetAlertHandler(&quiet);
    static const std::vector<ParseNode*> expressions = Prepare();

    std::vector<std::u16string> fields(1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            fields.emplace_back();
        else
            fields.back().push_back(unit);
    }
    Fill(kCurrentRecord, fields, 0);
    Fill(kPreviousRecord, fields, 1);
    Fill(kNextRecord, fields, 0);
    Run().GetInterpreter().recordNumber = static_cast<int32>(size % 5);
    uint32 checksum = 0;
    for (ParseNode* expression : expressions) {
        ExecValue value;
        if (execexprnode(expression, value, false) != 0)
            continue;
        // Every unit of a result must be readable.
        for (const char16_t unit : value.View())
            checksum += unit;
    }
    asm volatile("" : : "r"(checksum) : "memory");
    ResetAlertCounts();
    return 0;
}
