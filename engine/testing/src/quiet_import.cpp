/*
 * Gives imports options that need no user and an agent that answers from the path it was given,
 * collecting messages as UTF-8 for a test to compare.
 */
#include "engine_testing/quiet_import.h"

#include "host/testing/temp_folder.h"
#include "host/testing/utf8.h"

namespace engine_testing {

ImportOptions QuietImportOptions() {
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    options.delimited.characterSet = kZqCharacterSetUTF8;
    options.viewMode = kImportViewHidden;
    return options;
}

bool16 QuietImportAgent::ChooseDataFile(IDFile* file, int16*, ImportOptions*) {
    // Without a path the agent answers false and leaves the caller's file untouched.
    if (fDataFile.empty())
        return kFalse;
    *file = host::testing::FileAtPath(fDataFile);
    return kTrue;
}

void QuietImportAgent::ShowError(const PMString& text) {
    errors.push_back(host::testing::PrintUTF8(text.View()));
}

void QuietImportAgent::ReportDataNotice(int32, int32, int32, const PMString& text) {
    notices.push_back(host::testing::PrintUTF8(text.View()));
}

}  // namespace engine_testing
