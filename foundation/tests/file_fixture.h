#pragma once
// A real folder tree for file and URI tests: the boot volume "Disk" is the root file system,
// and the temporary folder's Volumes folder holds the further volume "Work".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/u16_string.h"
#include "host/folders.h"
#include "host/testing/temp_folder.h"
#include "host/volumes.h"

// A text for failure messages: ASCII as it is, anything else as '?'.
inline std::string ASCIIOf(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text)
        bytes += unit < 0x80 ? static_cast<char>(unit) : '?';
    return bytes;
}

class FileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fTemp.MakeFile("Jobs/proto.indd");
        fTemp.MakeFile("Jobs/data.txt", "data");
        fTemp.MakeFile("data.txt");
        fTemp.MakeFile("data/x.csv");
        fTemp.MakeFolder("home/Documents");
        fTemp.MakeFile("Volumes/Work/Jobs/proto.indd");
        host::SetVolumesFolder(fTemp.Path("Volumes"));
        host::SetHomeFolder(fTemp.Path("home"));
    }

    // A real path inside the temporary folder.
    std::string Real(std::string_view relative = {}) const { return fTemp.Path(relative); }
    U16String RealU16(std::string_view relative = {}) const { return Wide(Real(relative)); }
    // The colon path of a real path on the boot volume: Disk:tmp:...
    U16String Colon(std::string_view relative = {}) const {
        U16String path = u"Disk" + Wide(Real(relative));
        std::replace(path.begin(), path.end(), u'/', u':');
        return path;
    }

    static U16String Wide(std::string_view text) { return U16String(text.begin(), text.end()); }

    host::testing::TempFolder fTemp;
};
