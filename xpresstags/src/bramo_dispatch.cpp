// The tag dispatcher: one tag of a tag group at a time, recognised by its first character.

#include "xpresstags/bramo_scanner.h"

namespace {

constexpr int32 kCR = 0x0D;
constexpr int32 kLF = 0x0A;

}  // namespace

void BramoScanner::DispatchTag() {
    if (fDefinitionKind == kSkippedDefinition || fDefinitionKind == kSkippedHeaderDefinition) {
        SkipDefinitionTagGroup();
        return;
    }
    fTagName[0] = 0;
    fElement = 0;
    fStatus = kTagScanOK;
    const int32 c = NextChar();
    switch (c) {
    case -1:
        fEvent = kEventEndOfInput;
        return;
    case '>':
        fLexState = kLexText;
        return;
    case '\t':
    case ' ':
    case 'x':
        return;
    case '<':
        fLexState = kLexText;
        PutTextCharacter('<');
        return;
    case kCR:
        LineEndInTag();
        return;
    case ':': {
        // Drops the next character; after a CR also a LF, so a group can go on in the next line.
        SetTagName(":");
        const int32 next = NextChar();
        if (next == kCR) {
            const int32 lineFeed = NextChar();
            if (lineFeed != kLF)
                PutBack(lineFeed);
        } else if (next == '>') {
            SetStatus(kTagScanSyntaxError);
            fLexState = kLexText;
        }
        return;
    }
    case '\'':
        SkipComment();
        return;
    case '\\':
        ReadEscape();
        return;
    case 'e':
        ReadEncodingTag();
        return;
    case 'v':
        ReadVersionTag();
        return;
    default:
        AppendTagName(static_cast<UTF32TextChar>(c));
        SetStatus(kTagScanUnknownTag);
        return;
    }
}

// A comment runs to the next "'"; a backslash keeps the "'" after it from ending it.
void BramoScanner::SkipComment() {
    SetTagName("'");
    for (;;) {
        const int32 c = NextChar();
        if (c == '\'')
            return;
        if (c < 0) {
            SetStatus(kTagScanEndInTag);
            fEvent = kEventEndOfInput;
            return;
        }
        if (c == kCR) {
            LineEndInTag();
            return;
        }
        if (c == '\\') {
            const int32 next = NextChar();
            if (next != '\'')
                PutBack(next);
        }
    }
}

// The tags of a skipped definition are read and ignored.
void BramoScanner::SkipDefinitionTagGroup() {
    for (int32 c = NextChar(); c >= 0 && c != '>'; c = NextChar()) {
    }
    fLexState = kLexText;
}
