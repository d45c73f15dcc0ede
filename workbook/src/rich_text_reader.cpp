/*
 * Gathers one string at a time from the parser events its caller forwards between Begin and the
 * EndElement that returns false. A small state machine tells plain texts from runs, and each
 * finished text is appended to the caller's buffers, where the string is then a range of text and
 * a range of runs.
 */
#include "rich_text_reader.h"

#include <cstring>

#include "font_properties.h"
#include "foundation/spreadsheet_escapes.h"

void RichTextReader::Begin() {
    fTextStart = fText.size();
    fFirstRun = fRuns.size();
    fState = State::kString;
    fSkipDepth = 0;
}

void RichTextReader::StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) {
    if (fSkipDepth > 0) {
        ++fSkipDepth;
        return;
    }
    const bool spreadsheet = space == XmlSpace::kSpreadsheet;
    switch (fState) {
    case State::kString:
        if (spreadsheet && local == "t") {
            fState = State::kText;
            fInRun = false;
            fRunFont = nullptr;
            fPiece.clear();
            return;
        }
        if (spreadsheet && local == "r") {
            fState = State::kRun;
            fRunFont = nullptr;
            return;
        }
        break;
    case State::kRun:
        if (spreadsheet && local == "rPr") {
            fState = State::kRunProperties;
            // A deque keeps its elements in place as it grows, so the font pointers held by
            // earlier runs stay valid.
            fRunFont = &fFonts.emplace_back();
            return;
        }
        if (spreadsheet && local == "t") {
            fState = State::kText;
            fInRun = true;
            fPiece.clear();
            return;
        }
        break;
    case State::kRunProperties:
        // The property elements hold nothing of use inside; their ends are passed over.
        ApplyFontProperty(*fRunFont, local, attributes);
        break;
    case State::kText:
        break;
    }
    // An element not recognised in this state is skipped with its children, while fState stays put
    // for its siblings.
    fSkipDepth = 1;
}

void RichTextReader::EndText() {
    if (std::memchr(fPiece.data(), '_', fPiece.size()))
        DecodeSpreadsheetEscapes(fPiece);
    // Taken before the append and counted from the string's start: with fTextStart 100 and 105
    // characters held, the offset is 5.
    const std::size_t offset = fText.size() - fTextStart;
    fText += fPiece;
    fRuns.push_back({static_cast<uint32>(offset), static_cast<uint32>(fPiece.size()), fRunFont});
}

bool RichTextReader::EndElement() {
    if (fSkipDepth > 0) {
        --fSkipDepth;
        return true;
    }
    switch (fState) {
    case State::kString:
        // With nothing skipped and no inner element open, this end belongs to the string element
        // itself.
        return false;
    case State::kRun:
        fState = State::kString;
        return true;
    case State::kRunProperties:
        fState = State::kRun;
        return true;
    case State::kText:
        EndText();
        fState = fInRun ? State::kRun : State::kString;
        return true;
    }
    return true;
}

void RichTextReader::Characters(std::string_view text) {
    if (fState == State::kText && fSkipDepth == 0)
        fPiece += text;
}
