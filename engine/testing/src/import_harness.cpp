/*
 * Each import writes into a new empty story shown in a frame: the facade reads the data from
 * memory, and the finished story is then read back as plain and as tagged text. The harness loads
 * the plug-in when built and unloads it when destroyed, so imports have to run while it lives.
 */
#include "engine_testing/import_harness.h"

#include <memory>

#include "engine/corvel_facade.h"
#include "engine_testing/quiet_import.h"
#include "engine_testing/text_files.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/tagged_text.h"
#include "host/utils_boss.h"

namespace engine_testing {

ImportHarness::ImportHarness() : options(QuietImportOptions()) { GetPlugIn()->Load(nullptr); }

ImportHarness::~ImportHarness() { GetPlugIn()->Unload(); }

ImportResult ImportHarness::Import(UID prototype, std::string_view data, IDataImportAgent* agent,
                                   IDataImportProgress* progress) {
    IDataBase* db = GetDataBase();
    ImportResult result;
    result.target = builder.AddStory(u"");
    builder.AddTextFrame(result.target, {0, 0, 400, 600});
    // Counted after the story and frame are made, so their commands stay out of the result: with 5
    // entries here and 8 after the import, entries 5 to 7 are copied.
    const std::size_t journalStart = host::testing::CommandJournal().Entries().size();
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(data.data(), data.size());
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade) {
        result.status = -1;
        return result;
    }
    result.status = facade->Import(UIDRef(db, result.target), {}, UIDRef(db, prototype), {}, stream.get(),
                                   options, 0, agent, progress);
    const std::vector<host::testing::JournalEntry>& entries = host::testing::CommandJournal().Entries();
    if (entries.size() > journalStart)
        result.journal.assign(entries.begin() + static_cast<std::ptrdiff_t>(journalStart), entries.end());
    result.text = StoryText(db, result.target);
    host::WriteTaggedText(UIDRef(db, result.target), &result.taggedText);
    return result;
}

}  // namespace engine_testing
