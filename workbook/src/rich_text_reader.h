#pragma once
// Collects the content of a string element (a shared string's "si", an inline string's "is"):
// plain "t" texts and "r" runs with their run properties. Phonetic runs ("rPh") are passed
// over, and the texts' _xHHHH_ escapes are decoded.

#include <deque>
#include <string>
#include <vector>

#include "workbook/rich_text.h"
#include "xml_part.h"

class RichTextReader {
public:
    // Runs are added to `runs` with offsets from `text`'s size at Begin, and point into `fonts`.
    RichTextReader(std::string& text, std::vector<ZqTextRun>& runs, std::deque<ZqWorkbookFont>& fonts)
        : fText(text), fRuns(runs), fFonts(fonts) {}

    // Starts a string at the current end of the text.
    void Begin();
    // The elements inside the string element; EndElement is false when the string element
    // itself ended.
    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes);
    bool EndElement();
    void Characters(std::string_view text);

    // Where the string starts in the text, its length and its runs.
    std::size_t TextStart() const { return fTextStart; }
    std::size_t TextLength() const { return fText.size() - fTextStart; }
    std::size_t FirstRun() const { return fFirstRun; }
    std::size_t RunCount() const { return fRuns.size() - fFirstRun; }

private:
    enum class State : uint8 { kString, kRun, kRunProperties, kText };

    void EndText();

    std::string& fText;
    std::vector<ZqTextRun>& fRuns;
    std::deque<ZqWorkbookFont>& fFonts;
    std::string fPiece;  // the text of the current "t", escapes not yet decoded
    std::size_t fTextStart = 0;
    std::size_t fFirstRun = 0;
    State fState = State::kString;
    bool fInRun = false;  // the current "t" is a run's
    int fSkipDepth = 0;   // inside an element passed over
    ZqWorkbookFont* fRunFont = nullptr;
};
