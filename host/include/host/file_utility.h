#pragma once
// MFileUtility: a file the host names for its caller, such as a temporary file with a name no
// other item has. The file is not made; the caller opens or creates it.

#include "host/files.h"
#include "host/pm_string.h"

class MFileUtility {
public:
    // A file of that name, in no folder yet (its system file is unset).
    explicit MFileUtility(const PMString& name);

    // Puts the file into the host's temporary folder. The kind of temporary file is accepted
    // and not used. The file stays unset when there is no temporary folder.
    void SetTemporaryFile(int32 kind);
    // Gives the file a name that no item in its folder has: the name, the process's ID and a
    // running number ("zqdf-4711-3").
    void SetUniqueName();

    const IDFile& GetSysFile() const { return fFile; }

private:
    PMString fName;
    IDFile fFile;
};

namespace host {

// Deletes every file that SetUniqueName named, whatever of them is left: safe in a signal
// handler (it neither allocates nor locks), so that a program interrupted in a download leaves
// no temporary file behind.
void RemoveNamedTemporaryFiles();

}  // namespace host
