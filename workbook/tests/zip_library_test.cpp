// libzip is opened when the first workbook is read. A file in its place that cannot serve fails
// every way of opening a workbook with a message saying why, and leaves workbooks already open
// reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "crafted_package.h"
#include "host/testing/temp_folder.h"
#include "zip_library.h"

namespace {

// Owns its copy of the bytes, so reads do not depend on the string it was built from.
class BytesSource final : public ZqWorkbookSource {
public:
    explicit BytesSource(std::string bytes) : fBytes(std::move(bytes)) {}
    uint64 Size() override { return fBytes.size(); }
    int64 ReadAt(uint64 offset, void* into, uint64 count) override {
        // An offset at or past the end yields 0, which keeps the unsigned subtraction from
        // wrapping; otherwise the count is cut to what remains: 10 bytes asked for 8 at offset 6
        // give 4.
        const uint64 taken = offset < fBytes.size() ? std::min<uint64>(count, fBytes.size() - offset) : 0;
        std::memcpy(into, fBytes.data() + offset, taken);
        return static_cast<int64>(taken);
    }

private:
    std::string fBytes;
};

TEST(ZipLibrary, AFileThatCannotServeAsLibzipFailsEveryOpeningSayingWhy) {
    host::testing::TempFolder folder;
    const std::string bytes = workbook_testing::ZipParts(workbook_testing::MinimalWorkbookParts());
    const std::string path = folder.MakeFile("book.xlsx", bytes);
    const std::string text = folder.MakeFile("libzip.so.4", std::string(200, 'x'));
    const std::function<void()> openers[] = {
        [&] { ZqWorkbook::Open(path); },
        [&] { ZqWorkbook::OpenBytes(bytes); },
        [&] {
            // Declared before the call so that it outlives the discarded result of OpenSource.
            BytesSource source(bytes);
            ZqWorkbook::OpenSource(source);
        },
    };
    struct Case {
        std::string name;
        std::string error;
    };
    // Each case fails at a later stage: no file is found, the file found is not an ELF library,
    // and a real library loads but lacks the symbol looked up.
    const Case cases[] = {
        {"libcorvel-missing-zip.so",
         "libzip cannot be loaded (libcorvel-missing-zip.so: cannot open shared object file: No such file or "
         "directory)"},
        {text, "libzip cannot be loaded (" + text + ": invalid ELF header)"},
        {"libc.so.6", "libzip cannot be loaded (zip_open is missing from it)"},
    };
    // Must be opened before the first name is replaced, since every opening inside the loop is
    // expected to fail.
    const std::unique_ptr<ZqWorkbook> open = ZqWorkbook::OpenBytes(bytes);
    for (const Case& c : cases) {
        ReplaceZipLibraryName(c.name.c_str());
        for (std::size_t i = 0; i < std::size(openers); ++i)
            EXPECT_EQ(ErrorOf(openers[i]), c.error) << c.name << ", opener " << i;
        EXPECT_EQ(ErrorOf([&] { ReadAllRows(*open); }), "no error") << c.name;
    }
    // Null is expected to bring back the usual library, so the same openers now succeed. EXPECT_EQ
    // continues after a mismatch, so a failed case above still reaches this reset.
    ReplaceZipLibraryName(nullptr);
    for (std::size_t i = 0; i < std::size(openers); ++i)
        EXPECT_EQ(ErrorOf(openers[i]), "no error") << "opener " << i;
}

}  // namespace
