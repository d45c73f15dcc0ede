// The ICML filter on any bytes, written whole and in pieces: it never fails and never reads or
// writes outside its buffer. The first two bytes choose the piece size and the UID the bytes'
// hyperlinks may name is one of a document whose hyperlink leads to a file by a relative path.

#include <cstddef>
#include <cstdint>
#include <string>

#include "docmodel/icml.h"
#include "host/document.h"
#include "host/files.h"
#include "host/hyperlink_files.h"
#include "host/text_model.h"

namespace {

struct Fixture {
    IDataBase* db = host::NewDocument();
    UID story = host::NewStory(db, u"link text");
    Fixture() {
        const IDFile file{
            adobe::afl::APath(adobe::afl::AString(std::u16string_view(u"/tmp/linked & file.pdf")))};
        host::NewFileHyperlink(db, story, 0, 4, PMString("linked.pdf"), &file);
    }
};

void Filter(const Fixture& fixture, const uint8_t* data, size_t size, size_t piece) {
    ZqICMLXferBytes sink(UIDRef(fixture.db, fixture.story));
    for (size_t at = 0; at < size;) {
        const size_t n = piece == 0 ? size - at : std::min(piece, size - at);
        sink.Write(data + at, static_cast<uint32>(n));
        at += n;
    }
    sink.SetEndOfStream();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const Fixture fixture;
    Filter(fixture, data + 1, size - 1, 0);
    Filter(fixture, data + 1, size - 1, 1 + data[0] % 17);
    return 0;
}
