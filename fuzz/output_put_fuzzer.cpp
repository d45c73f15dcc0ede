// Puts any field value into a story through the run's output, as a prototype's put statement
// does, inside a language run of its own: host tagged text or XPress Tags read by the output's
// own readers, with the agent writing into the story, then plain text after it. The first byte picks the mode
// and the flags (XPress Tags always keeps the story's formatting, so that no box can reach for files or the
// network); the rest are UTF-16 units, little-endian. Every put must answer 0 or -1 after one message.

#include <cstddef>
#include <cstdint>
#include <string>

#include "docmodel/host_tag_scanner.h"
#include "foundation/alert_handler.h"
#include "host/document.h"
#include "host/plug_in.h"
#include "host/text_model.h"
#include "language/interpreter.h"
#include "language/language_run.h"
#include "language/output_context.h"
#include "language/xdocument.h"
#include "language/xstory.h"
#include "quiet_alert_handler.h"
#include "xpresstags/bramo_registration.h"

// The document model reaches its plug-in only to place the picture of a missing file, which
// these puts never do.
extern "C" PlugIn* GetPlugIn() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static QuietAlertHandler quiet;
    SetAlertHandler(&quiet);
    static const bool registered = (RegisterBramoScanner(), true);
    (void)registered;

    const uint8_t control = data[0];
    std::u16string value;
    for (size_t i = 1; i + 1 < size; i += 2)
        value.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const bool xpressTags = (control & 0x08) != 0;

    IDataBase* db = host::NewDocument();
    {
        // What a put reports (a refused value once per run) is kept in the current run.
        const LanguageRun run;
        ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
        const UID storyUID = host::NewStory(db, u"");
        const TextRange start{0, 0};
        ZqCounted<XStory> story = ZqCounted<XStory>::Adopt(new XStory(document.get(), storyUID, &start));
        OutputContext output;
        output.InitForRun(story.get(), (control >> 4) & 1);
        const PutOptions options{xpressTags ? kPutXPressTags : kPutHostTagged, (control & 0x01) != 0,
                                 (control & 0x02) != 0, xpressTags || (control & 0x04) != 0};
        for (int32 pass = 0; pass < 2; ++pass) {
            const int32 result = output.PutText(value, options);
            if (result != 0 && result != -1)
                __builtin_trap();
        }
        if (output.PutText(u"end\r", PutOptions{}) != 0)
            __builtin_trap();
        output.Release();
    }
    host::CloseDocument(db);
    // Unknown tag names would pile up from one input to the next.
    FreeHostTagNames();
    ResetAlertCounts();
    return 0;
}
