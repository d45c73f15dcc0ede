#pragma once
// Runs prototypes over delimited data through the core's facade, as corvel-host does, in a
// document of its own: each import writes into a new story shown in a frame, and gives back
// that story's text, its tagged text and the commands the import ran. The core plug-in (the one
// linked into the program) is loaded while the harness lives.

#include <string>
#include <string_view>
#include <vector>

#include "engine/import_callbacks.h"
#include "foundation/import_options.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"

namespace engine_testing {

struct ImportResult {
    // What the facade answered: 0, 2 cancelled, or a CorvelErrorCode; -1 when the core is not
    // loaded.
    int32 status = 0;
    // The story the import wrote, its text without the closing paragraph end, and the whole
    // story as the host writes tagged text.
    UID target = kInvalidUID;
    std::u16string text;
    std::u16string taggedText;
    // The journal's entries from the import's start (empty while the journal keeps counts only).
    std::vector<host::testing::JournalEntry> journal;
};

class ImportHarness {
public:
    // In a new document.
    ImportHarness();
    ~ImportHarness();
    ImportHarness(const ImportHarness&) = delete;
    ImportHarness& operator=(const ImportHarness&) = delete;

    IDataBase* GetDataBase() const { return builder.GetDataBase(); }

    // A new story holding the prototype's text.
    UID AddPrototype(std::u16string_view text) { return builder.AddStory(text); }

    // Runs the prototype story over the data (the options' character set reads it) into a new
    // story in a 400 x 600 frame; the agent and the progress may be null.
    ImportResult Import(UID prototype, std::string_view data, IDataImportAgent* agent = nullptr,
                        IDataImportProgress* progress = nullptr);
    // The same with a new prototype story of the text.
    ImportResult Import(std::u16string_view prototype, std::string_view data,
                        IDataImportAgent* agent = nullptr, IDataImportProgress* progress = nullptr) {
        return Import(AddPrototype(prototype), data, agent, progress);
    }

    host::testing::DocumentBuilder builder;
    // The options of every import; QuietImportOptions() to begin with.
    ImportOptions options;
};

}  // namespace engine_testing
