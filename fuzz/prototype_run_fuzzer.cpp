// Runs a small prototype over arbitrary data: the bytes are UTF-8 delimited text, read record
// by record, and every record is written in each put mode (plain, host tagged and XPress Tags,
// styled, unstyled, nonstyled, quoted, marked, hidden, into a variable) into a story of its
// own document. Every run must end with the data or with one reported error, never a crash
// or a hang.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "docmodel/story.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/alert_handler.h"
#include "foundation/delimited_text.h"
#include "foundation/import_options.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/document.h"
#include "host/plug_in.h"
#include "host/text_model.h"
#include "language/exec.h"
#include "language/interpreter.h"
#include "language/language_run.h"
#include "language/parse_context.h"
#include "language/story_reader.h"
#include "language/xdocument.h"
#include "language/xstory.h"
#include "quiet_alert_handler.h"
#include "xpresstags/bramo_registration.h"

namespace {

constexpr const char16_t* kStatements[] = {
    u"put a",
    u"put styled b",
    u"put unstyled c",
    u"put nonstyled a",
    u"put styled unquoted b",
    u"put xpresstagged c",
    u"put indesigntagged a",
    u"put xpresstagged quoted b & c",
    u"put a marked b",
    u"put hidden c marked \"H\"",
    u"put a & b into vv",
    u"put char 2 to 5 of vv into vv",
    u"put vv",
    u"if b then",
    u"put previous a & next c",
    u"end if",
    u"repeat with cnt = 1 to 5",
    u"put styled subfield cnt of c",
    u"if cnt > 3 then",
    u"exit repeat",
    u"end if",
    u"end repeat",
};

std::u16string Prototype() {
    std::u16string prototype;
    for (const char16_t* statement : kStatements)
        prototype += u"\u00AB" + std::u16string(statement) + u"\u00BB";
    return prototype + u"\r";
}

}  // namespace

// The document model reaches its plug-in only for the picture of a missing file and the mark
// attributes, which a run without the plug-in reports as errors.
extern "C" PlugIn* GetPlugIn() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietAlertHandler quiet;
    SetAlertHandler(&quiet);
    static const std::u16string prototype = Prototype();
    RegisterBramoScanner();
    IDataBase* db = host::NewDocument();
    {
        ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
        ZqCounted<ZqStory> source =
            ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), host::NewStory(db, prototype)));
        const LanguageRun run;
        ParseContext context{};
        if (parseInit(&context) != 0 || parseStory(&context, source.get(), 0, source->GetLength()) != 0)
            __builtin_trap();
        if (execinit() != 0)
            __builtin_trap();
        RunOptions options;
        SetImportOptionsDefaults(&options.options);
        options.options.delimited.characterSet = kZqCharacterSetUTF8;
        options.options.defaultIsStyled = static_cast<int16>(size % 2);
        options.options.defaultIsXPressTagged = static_cast<int16>(size / 2 % 2);
        if (execdecls(&context, &options) != 0)
            __builtin_trap();
        ZqMemoryStreamAgent bytes(data, data + size, kZqEncodingUTF8);
        ZqDelimitedTextStream records(std::make_unique<ZqTextStream>(&bytes, kZqEncodingUTF8, 1),
                                      options.options.delimited);
        const TextRange start{0, 0};
        ZqCounted<XStory> target =
            ZqCounted<XStory>::Adopt(new XStory(document.get(), host::NewStory(db, u""), &start));
        if (execprep(target.get(), &context, options.options, nullptr, &records) != 0)
            __builtin_trap();
        // A record is at least one byte of data: a run never takes more calls than that.
        size_t calls = 0;
        while (execrecord() == 0) {
            if (++calls > size + 1)
                __builtin_trap();
        }
        execfinish();
        execfree();
        parseFree(&context);
    }
    host::CloseDocument(db);
    ResetAlertCounts();
    return 0;
}
