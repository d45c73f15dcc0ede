#include "engine_testing/quiet_import.h"

#include "engine_testing/text_files.h"
#include "host/testing/temp_folder.h"

namespace engine_testing {

bool16 QuietImportAgent::ChooseDataFile(IDFile* file, int16*, ImportOptions*) {
    if (fDataFile.empty())
        return kFalse;
    *file = host::testing::FileAtPath(fDataFile);
    return kTrue;
}

void QuietImportAgent::ShowError(const PMString& text) { errors.push_back(PrintUTF8(text.View())); }

}  // namespace engine_testing
