#pragma once
// The host's tagged text: the tagged-text provider of the text import service (class 35329,
// answering 29441), which reads tagged text into a new story of a document, and the session's
// tagged-text import setting (35338) with the command that changes it (35347)
// (host/src/exchange/README.md, "Tagged text").

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_ids.h"
#include "host/pm_unknown.h"
#include "host/uid_ref.h"

class ITaggedTextImportPrefs : public IPMUnknown {
public:
    enum { kDefaultIID = 35338 };
    // The setting's values: straight quotes in the text stay as they are, or become typographic.
    static constexpr int16 kStraightQuotes = 0;
    static constexpr int16 kTypographicQuotes = 1;
    virtual void SetQuoteSetting(int16 value) = 0;  // 6
    virtual int16 GetQuoteSetting() const = 0;      // 11
    // 13: copies every setting into another object of the interface (a command's data).
    virtual void CopyTo(ITaggedTextImportPrefs* data) const = 0;
};

namespace host {
constexpr ClassID kTaggedTextImportProviderBoss{35329};
// Sets the session's 35338 to its data (a 35338); a value other than 0 and 1 fails (kFailure).
constexpr ClassID kSetTaggedTextImportPrefsCmdBoss{35347};

// The host's own export of a story's main thread as tagged text that its import reads back:
// "<UNICODE-MAC>", each paragraph's style and overrides, character styles and overrides where
// they change, tables as table tags (a merged cell's text at its top-left address), straight
// quotes and control characters as codes. Inline items and text anchors are left out. False
// for no story.
bool WriteTaggedText(const UIDRef& story, std::u16string* text);
// The same text handed to `piece` as it is written, in pieces that end at a paragraph's end (or
// the text's), so that a long story's tagged text is never held whole. False, with nothing
// handed on, for no story.
bool WriteTaggedTextInPieces(const UIDRef& story,
                             const std::function<void(std::u16string_view units)>& piece);
// A tagged-text file is UTF-16 little-endian after this byte-order mark.
inline constexpr std::string_view kTaggedTextByteOrderMark = "\xFF\xFE";
// Appends the units as the file holds them, for a file written a piece at a time.
void AppendTaggedTextFileUnits(std::string& bytes, std::u16string_view units);
// The text as a whole tagged-text file, its byte-order mark first.
std::vector<uint8> TaggedTextFileBytes(std::u16string_view text);
}  // namespace host
