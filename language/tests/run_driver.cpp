/*
 * Drives one whole import in memory and records what the run told its agent and its alert handler.
 * Import clears what the last import recorded, builds and parses the prototype, runs the
 * declarations, then opens the data and calls execrecord until it answers non-zero. Output,
 * InlineFrames and Warnings read the results afterwards, from the target story and the alerts.
 */
#include "run_driver.h"

#include <memory>

#include "engine_testing/text_files.h"
#include "evaluation_fixture.h"
#include "foundation/alert_handler.h"
#include "foundation/delimited_text.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "host/plug_in.h"
#include "host/testing/resources.h"
#include "interpreter_fixture.h"
#include "language/interpreter.h"
#include "language/xpage_item.h"

int32 TestExecAgent::NextRecord(int32 recordNumber, int32 position) {
    records.push_back(recordNumber);
    positions.push_back(position);
    return cancelAt != 0 && recordNumber == cancelAt ? 1 : 0;
}

int32 TestExecAgent::Ask(const U16String& prompt, U16String& reply) {
    prompts.emplace_back(prompt.data(), prompt.size());
    // The prompt is recorded even when the ask is declined. With neither flag set, reply is left
    // untouched and 0 is returned, so the default stands.
    if (declineAsk)
        return 1;
    if (answers)
        reply.assign(answer.data(), answer.size());
    return 0;
}

void TestExecAgent::BeginPlacePicture(int32 pdfPage, int32 pdfCrop) { places.emplace_back(pdfPage, pdfCrop); }

void TestExecAgent::ItemProcessed(const XPageItem& item) { itemsProcessed.push_back(item.GetUID()); }

RunDriver::RunDriver() {
    EXPECT_TRUE(GetPlugIn()->Load(nullptr));
    SetImportOptionsDefaults(&options);
    options.delimited.characterSet = kZqCharacterSetUTF8;
    InstallRunMessages();
    // Entry n of the list, counted from 1, reads S and its number from 4 on: three fixed texts and
    // 21 numbered ones make 24.
    std::vector<std::string> importMessages{"internal ", ".", "no memory"};
    for (int32 entry = 4; entry <= 24; ++entry)
        importMessages.push_back("S" + std::to_string(entry));
    host::testing::InstallStringList(21000, importMessages);
}

RunDriver::~RunDriver() = default;

int32 RunDriver::Import(std::u16string_view prototype, std::string_view data) {
    // Every import writes into a story of its own.
    targetUID = builder.AddStory(u"");
    targetFrame = builder.AddTextFrame(targetUID, {0, 0, 400, 600});
    agent.records.clear();
    agent.positions.clear();
    agent.prompts.clear();
    agent.places.clear();
    agent.placesEnded = 0;
    agent.itemsProcessed.clear();
    recordCalls = 0;
    alerts.warnings.clear();
    alerts.internalErrors.clear();
    alerts.errors.clear();
    // The status below rests on GetWarningCount, so warnings counted in an earlier import would
    // fail this one.
    ResetAlertCounts();
    MakeStory(prototype);
    if (beforeParse)
        beforeParse();
    if (Parse() != 0)
        return kImportFailed;
    if (execinit() != 0) {
        parseFree(&context);
        return kImportFailed;
    }
    int32 status = 0;
    // Made anew from options, so declarations of an earlier prototype do not carry over. execdecls
    // may change the delimited settings, which is why the data stream is opened after it.
    runOptions = RunOptions{};
    runOptions.options = options;
    if (execdecls(&context, &runOptions) != 0) {
        status = kImportFailed;
    } else {
        ZqMemoryStreamAgent bytes(data.data(), data.data() + data.size(), kZqEncodingUTF8);
        ZqDelimitedTextStream source(std::make_unique<ZqTextStream>(&bytes, kZqEncodingUTF8, 1),
                                     runOptions.options.delimited);
        const TextRange start{0, 0};
        ZqCounted<XStory> target = ZqCounted<XStory>::Adopt(new XStory(document.get(), targetUID, &start));
        if (execprep(target.get(), &context, runOptions.options, withAgent ? &agent : nullptr, &source) !=
            0) {
            PostInternalError("execprep");
            status = kImportFailed;
        } else {
            // The call that ends the run is counted too, so recordCalls is at least 1 here.
            do
                ++recordCalls;
            while (execrecord() == 0);
            execfinish();
            // Held text has to reach the story before afterRun or Output reads it.
            target->Flush(kFlushHeldText);
            if (GetWarningCount() > 0)
                status = kImportFailed;
            placedMarks = execplacedmarks();
            if (afterRun)
                afterRun();
        }
    }
    execfree();
    parseFree(&context);
    return status;
}

std::u16string RunDriver::Output() const { return engine_testing::StoryText(db, targetUID); }

std::vector<ZqPageItem> RunDriver::InlineFrames() const {
    std::vector<ZqPageItem> frames;
    const std::u16string text = Output();
    ZqCounted<ZqStory> target = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), targetUID));
    for (std::size_t n = 0; n < text.size(); ++n) {
        // An anchored item takes one character of the text, so index n is also its position in the
        // story.
        if (text[n] == kTextChar_ObjectReplacementCharacter)
            frames.push_back(ZqPageItem::FromInlineItem(ZqInlineItem(*target.get(), static_cast<int32>(n))));
    }
    return frames;
}

std::string RunDriver::Warnings() const {
    std::string joined;
    for (const std::u16string& warning : alerts.warnings)
        joined += (joined.empty() ? "" : " | ") + Utf8Of(warning);
    // alerts.errors is left out, so a test that expects one has to read it there.
    for (const std::u16string& error : alerts.internalErrors)
        joined += (joined.empty() ? "internal " : " | internal ") + Utf8Of(error);
    return joined;
}
