#pragma once
// Tagged text as stories: recognising the encoding header tagged text may start with, and the
// session's tagged-text import setting held at a value for the length of one import. The story
// itself comes from ZqDocument::NewStoryFromTaggedText; ZqStory::InsertTaggedText puts tagged
// text into a story.

#include "host/ids.h"

// Past a leading encoding header ("<UNICODE-", "<ASCII-", "<ANSI-", "<BIG5-" or "<SJIS-", any
// text up to '>', then an optional CR, LF or CR LF); the units themselves when there is none.
const UTF16TextChar* SkipTaggedTextHeader(const UTF16TextChar* units, int32 count);

// Sets the session's tagged-text import setting (35338) to a value, through the host's command,
// and puts the kept value back at the end; nothing happens when the setting already holds it.
class ImportPreferenceGuard {
public:
    ImportPreferenceGuard() = default;
    ImportPreferenceGuard(const ImportPreferenceGuard&) = delete;
    ImportPreferenceGuard& operator=(const ImportPreferenceGuard&) = delete;
    // Ends the guard when it was begun and not ended.
    ~ImportPreferenceGuard();

    void Begin(int16 value);
    void End();

private:
    bool fBegun = false;
    int16 fKept = 0;
};
