#pragma once
// Reading a story's text as the host hands it out: the text strand's pieces, offsets in
// characters within a piece, a thread's overset, and what a symbol font's private-use
// characters stand for.

#include "host/database.h"
#include "host/host_ids.h"

class IPMFont;

// A piece of a story's text: at most 256 units, never ending inside a surrogate pair.
struct TextChunk {
    const UTF16TextChar* units = nullptr;
    int32 length = 0;  // in units
    int32 start = 0;   // the text index of its first unit
    bool16 hasPairs = kFalse;
};

// The story's text strand (the text model's strand 564, as 521).
class ITextStrand : public IPMUnknown {
public:
    enum { kDefaultIID = 521 };
    // 3: the piece holding `index`, and through `charOffset` the characters (a surrogate pair
    // counting once) from its start to `index`; an empty piece for an index outside the text.
    // The units stay valid until the text changes.
    virtual TextChunk FindChunk(int32 index, int32* charOffset) const = 0;
};

// The units that `charOffset` characters of `units` take (a surrogate pair is one character);
// at most `length`.
int32 CharOffsetToUTF16Offset(const UTF16TextChar* units, int32 length, int32 charOffset);

// One thread of a story (the text model's method 25 hands it out).
class IStoryThread : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(800) };
    // 17: text of the thread remains after its last column (`which` is not used); a table
    // cell's thread is when its text does not fit its row's fixed height.
    virtual bool16 IsOverset(int32 which) const = 0;
};

// The font utility: the codes of symbol fonts.
class IFontUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 16925 };
    // 22: the character a code stands for in the standard encoding (`encoding` 0): the Latin-1
    // character of a code from 0x20 to 0xFF; 0 for any other.
    virtual UTF32TextChar GetUnicodeForCode(int32 code, int32 encoding) const = 0;
    // 23: the code a symbol font gives a private-use character U+F020..U+F0FF (the character
    // less 0xF000), when it is not above `largest`; 0 for any other character or font.
    virtual int32 GetCodeForCharacter(UTF32TextChar character, const IPMFont* font, int32 largest) const = 0;
    // 24: whether a line may break after the character: white space, a hyphen or dash
    // (U+2010 to U+2015), or a character of Chinese, Japanese or Korean writing.
    virtual bool16 CanBreakAfter(UTF32TextChar character) const = 0;
};

namespace host {
constexpr ClassID kTextStrandBoss{564};
constexpr ClassID kStoryThreadBoss = HostClass(800);
}  // namespace host

namespace host {
// The thread object of the thread with that ID in the story (a reference for the caller).
IStoryThread* NewStoryThread(const UIDRef& story, int32 threadID);
}  // namespace host
