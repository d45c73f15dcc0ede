#pragma once
// A scanner over a fresh document, and scans of UTF-16 or 8-bit text through a recording agent.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../src/bramo_scanner.h"
#include "docmodel/document.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "foundation/utf16_text_source.h"
#include "host/attributes.h"
#include "host/testing/document_builder.h"
#include "recording_tags_agent.h"

struct ScannerFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    std::unique_ptr<BramoScanner> scanner = std::make_unique<BramoScanner>(document.get());

    // A header line read alone with the do-nothing agent; what it sets holds for later scans.
    void Prime(const std::u16string& header = u"<v2.0><e1>\r") {
        CTagScannerAgent quiet;
        ScanWith(header, &quiet, 1);
    }

    // As the output path reads a field: through a view of its UTF-16 units.
    int32 ScanWith(const std::u16string& text, ITagScannerAgent* agent, uint32 flags) {
        ZqUTF16TextSource source(text);
        scanner->Reset();
        scanner->SetFlags(flags);
        return scanner->Scan(&source, agent);
    }

    // The calls of one scan of the text, with mode word `flags`.
    std::vector<std::string> Scan(const std::u16string& text, uint32 flags = 1) {
        RecordingTagsAgent agent;
        agent.watched = watched;
        agent.describe = describe;
        agent.describeSheet = describeSheet;
        EXPECT_EQ(ScanWith(text, &agent, flags), 0);
        return agent.calls;
    }

    // The same for bytes in an 8-bit encoding.
    std::vector<std::string> ScanBytes(const std::string& bytes, ZqTextEncoding encoding, uint32 flags = 1) {
        RecordingTagsAgent agent;
        agent.watched = watched;
        ZqMemoryStreamAgent source(bytes.data(), bytes.data() + bytes.size(), encoding);
        ZqTextStream stream(&source, encoding, 0);
        scanner->Reset();
        scanner->SetFlags(flags);
        EXPECT_EQ(scanner->Scan(&stream, &agent), 0);
        return agent.calls;
    }

    std::vector<ClassID> watched;
    std::function<std::string(ZqTextAttributeMgr&)> describe;
    std::function<std::string(ZqCharacterStyleInfo&)> describeSheet;
};

using Calls = std::vector<std::string>;

// The text runs of the calls joined (each run up to its first space, where the formatting shown
// after it starts), with each status as "{n}".
inline std::string TextAndStatuses(const Calls& calls) {
    std::string shown;
    for (const std::string& call : calls) {
        if (call.rfind("text ", 0) == 0)
            shown += call.substr(5, call.find(' ', 5) - 5);
        else if (call.rfind("status ", 0) == 0)
            shown += "{" + call.substr(7, call.find(' ', 7) - 7) + "}";
    }
    return shown;
}
