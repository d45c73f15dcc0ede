#pragma once
// What drawing needs of each character's attributes, read run by run through the story's
// scanner: each attribute keeps the run it last read and asks again only outside it.

#include <string>

#include "host/attributes.h"
#include "host/text_commands.h"

namespace host_drawing {

struct CharStyle {
    PMReal size = 12;
    PMReal scale = 1;
    std::u16string typeface = u"Regular";
    UID colour = kInvalidUID;  // none: black
    PMReal tint = 100;
    bool underline = false;
    bool strikethrough = false;
    PMReal shift = 0;  // up from the baseline

    friend bool operator==(const CharStyle&, const CharStyle&) = default;
};

class StyleReader {
public:
    explicit StyleReader(const ITextScanner* scanner) : fScanner(scanner) {}
    CharStyle At(int32 index);

private:
    struct Run {
        int32 from = 0;
        int32 to = 0;
    };
    // Reads the attribute of `cls` at `index` as `iid` into `read` when outside its run.
    template <class Value, class Store>
    void Refresh(Run& run, int32 index, ClassID cls, Store store);

    const ITextScanner* fScanner;
    CharStyle fStyle;
    Run fRuns[8];
};

}  // namespace host_drawing
