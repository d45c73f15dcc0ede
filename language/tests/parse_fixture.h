#pragma once
// A document with a prototype story, parsed as the import parses it, and the parse tree printed
// compactly. The parse messages are installed as their entry numbers, statement and expression
// errors wrapped in angle brackets: "<5>" is entry 5 between entries 17 and 18.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/story.h"
#include "host/testing/document_builder.h"
#include "language/language_run.h"
#include "language/parse_context.h"
#include "language/story_reader.h"
#include "recording_alert_handler.h"

struct SelectedRange {
    int32 start;
    int32 end;
    bool operator==(const SelectedRange&) const = default;
};

// The tree in brackets: statement lists as [..], operators and statements as (kind slots..),
// identifiers by name (prev:a, next:a), literals quoted, literal content in single quotes with
// returns as \r, setpara P and setchar C (with a point-size override: C12), box nodes with their
// kind and sequence number (text#1) and their nested contexts in braces.
std::string PrintNode(const ParseNode* node);

// The units as UTF-8 for messages; units outside ASCII as \u<decimal>.
std::string Printable(std::u16string_view text);

// The code in guillemets: «code».
inline std::u16string Code(std::u16string_view code) { return u"\u00AB" + std::u16string(code) + u"\u00BB"; }

// Installs the parse and lexical messages as their numbers.
void InstallParseMessages();

struct ParseFixture : ::testing::Test {
    ParseFixture();
    ~ParseFixture() override;

    // A story of the text in the document; its UID in storyUID.
    ZqStory* MakeStory(std::u16string_view text);
    // Parses the story made last (or a new one of the text): parseInit, parseStory.
    int32 Parse();
    int32 Parse(std::u16string_view text);
    std::string Tree() const { return PrintNode(context.root); }
    // The selection of the story made last.
    SelectedRange Selection() const;
    // The one warning posted, or "" when none or several were.
    std::u16string Warning() const;

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document;
    UID storyUID = kInvalidUID;
    ZqCounted<ZqStory> story;
    RecordingAlertHandler alerts;
    LanguageRun run;
    ParseContext context{};
};
