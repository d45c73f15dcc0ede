#pragma once
// Runs a prototype over delimited data into a target story as the import does: parseInit,
// parseStory, execinit, execdecls, execprep, execrecord until it answers non-zero, execfinish,
// execplacedmarks, execfree, parseFree; the status is 0 or the import's failure 0xA6700 (a step
// failed, or warnings were posted during the run). The agent records what the run told it.

#include <functional>
#include <string>
#include <vector>

#include "docmodel/page_item.h"
#include "host/text_model.h"
#include "language/exec.h"
#include "language/xstory.h"
#include "parse_fixture.h"

constexpr int32 kImportFailed = 0xA6700;

class TestExecAgent final : public IExecAgent {
public:
    int32 NextRecord(int32 recordNumber, int32 position) override;
    int32 Ask(const U16String& prompt, U16String& answer) override;
    void BeginPlacePicture(int32 pdfPage, int32 pdfCrop) override;
    void EndPlacePicture() override { ++placesEnded; }
    void ItemProcessed(const XPageItem& item) override;

    int32 cancelAt = 0;       // the record number whose report cancels; 0 never
    bool declineAsk = false;  // every ask is cancelled
    std::u16string answer;    // the answer to every ask; none keeps the default
    bool answers = false;
    std::vector<int32> records;  // the record numbers reported
    std::vector<int32> positions;
    std::vector<std::u16string> prompts;
    std::vector<std::pair<int32, int32>> places;  // PDF page and crop
    int32 placesEnded = 0;
    std::vector<UID> itemsProcessed;
};

struct RunDriver : ParseFixture {
    RunDriver();
    ~RunDriver() override;

    // The whole import of the prototype's story text over the UTF-8 data.
    int32 Import(std::u16string_view prototype, std::string_view data);
    // The target story's text.
    std::u16string Output() const;
    // The frames anchored in the target story, in story order.
    std::vector<ZqPageItem> InlineFrames() const;
    // The posted warnings joined by " | ".
    std::string Warnings() const;

    ImportOptions options{};
    RunOptions runOptions;  // as the declarations left them
    bool placedMarks = false;
    int32 recordCalls = 0;
    TestExecAgent agent;
    bool withAgent = true;
    UID targetUID = kInvalidUID;
    UID targetFrame = kInvalidUID;
    // What the test adds to the prototype story (storyUID) before it is parsed.
    std::function<void()> beforeParse;
    // What the test wants to look at after the records ran, before execfree.
    std::function<void()> afterRun;
};
