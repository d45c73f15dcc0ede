#include "foundation/delimited_text.h"

#include <utility>

#include "foundation/unicode_codec.h"

namespace {

constexpr UTF16TextChar kSubfieldMark = 0x200B;  // zero-width space between sub-fields

void AppendCodePoint(U16String& field, int32 c) {
    if (c < 0x10000) {
        field.push_back(static_cast<UTF16TextChar>(c));
        return;
    }
    UTF16TextChar pair[2];
    if (EncodeSurrogatePair(pair, 2, static_cast<UTF32TextChar>(c)) == 2)
        field.append(pair, 2);
}

}  // namespace

int32 ParseSeparatorSpec(const UTF16TextChar* text, int32 length) {
    int32 end = 0;
    while (text && end < length && text[end] != u' ')
        ++end;
    if (end == 0)
        return -1;
    if (end == 1)
        return IsSurrogate(text[0]) ? 0 : text[0];
    if (end == 2 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]))
        return static_cast<int32>(CombineSurrogates(text[0], text[1]));
    int32 value = 0;
    for (int32 i = 0; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -2;
        if (value < 256)
            value = value * 10 + (text[i] - u'0');
    }
    return value < 256 ? value : -3;
}

ZqDelimitedTextStream::ZqDelimitedTextStream(std::unique_ptr<ZqTextStream> text,
                                             const ZqDelimitedTextOptions& options)
    : fText(std::move(text)), fOptions(options) {}

void ZqDelimitedTextStream::UpdateAsciiClasses() {
    const ZqDelimitedTextOptions& made = fClassifiedOptions;
    if (fClassified && made.fieldSeparator == fOptions.fieldSeparator &&
        made.subfieldSeparator == fOptions.subfieldSeparator &&
        made.recordSeparator == fOptions.recordSeparator && made.quote == fOptions.quote)
        return;
    fClassifiedOptions = fOptions;
    fClassified = true;
    bool plain[256] = {};
    bool quoted[256] = {};
    for (int32 c = 0; c < 128; ++c) {
        const bool printable = c >= 32 && c != 127;
        fAsciiEnds[c] = EndAt(c);
        plain[c] = printable && fAsciiEnds[c] == SubfieldEnd::kInput;
        quoted[c] = printable && c != fOptions.quote;
    }
    fPlainContent = ZqAsciiRunSet(plain);
    fQuotedContent = ZqAsciiRunSet(quoted);
}

// The content rules shared by plain and quoted sub-fields: noncharacters and most controls are
// dropped, BEL and TAB kept, and CR, LF and VT replaced as the options say.
void ZqDelimitedTextStream::StoreContent(U16String& field, int32 c) const {
    if (c >= 32 && c != 127) {
        if (!IsNoncharacter(c))
            AppendCodePoint(field, c);
        return;
    }
    int32 stored = -1;
    switch (c) {
    case 7:
    case 9:
        stored = c;
        break;
    case '\r':
        stored = fOptions.crReplacement;
        break;
    case '\n':
        stored = fOptions.lfReplacement;
        break;
    case 11:
        stored = fOptions.vtReplacement;
        break;
    default:
        break;
    }
    if (stored > 0)
        AppendCodePoint(field, stored);
}

// What a separator character ends, checked in the options' order; kInput for none.
ZqDelimitedTextStream::SubfieldEnd ZqDelimitedTextStream::EndAt(int32 c) const {
    if (c == fOptions.subfieldSeparator)
        return SubfieldEnd::kSubfield;
    if (c == fOptions.fieldSeparator)
        return SubfieldEnd::kField;
    if (c == fOptions.recordSeparator || (c == '\r' && fOptions.recordSeparator == '\n'))
        return SubfieldEnd::kRecord;
    return SubfieldEnd::kInput;
}

ZqDelimitedTextStream::SubfieldEnd ZqDelimitedTextStream::ReadPlain(U16String& field, int32 c) {
    for (; c != -1; c = fText->GetChar()) {
        if (c < 128) {
            if (fPlainContent.Contains(c)) {
                field.push_back(static_cast<UTF16TextChar>(c));
                fText->TakeAsciiRun(fPlainContent, field);
                continue;
            }
            if (fAsciiEnds[c] != SubfieldEnd::kInput)
                return fAsciiEnds[c];
            StoreContent(field, c);
            continue;
        }
        const SubfieldEnd end = EndAt(c);
        if (end != SubfieldEnd::kInput)
            return end;
        StoreContent(field, c);
    }
    return SubfieldEnd::kInput;
}

ZqDelimitedTextStream::SubfieldEnd ZqDelimitedTextStream::ReadQuoted(U16String& field) {
    const int32 quote = fOptions.quote;
    for (int32 c = fText->GetChar(); c != -1; c = fText->GetChar()) {
        if (c != quote) {
            if (c < 128 && fQuotedContent.Contains(c)) {
                field.push_back(static_cast<UTF16TextChar>(c));
                fText->TakeAsciiRun(fQuotedContent, field);
            } else {
                StoreContent(field, c);
            }
            continue;
        }
        const int32 next = fText->GetChar();
        if (next == -1)
            break;
        if (next == quote) {
            // A doubled quote stands for one quote, unless the options keep both.
            AppendCodePoint(field, quote);
            if (fOptions.KeepsDoubledQuotes())
                AppendCodePoint(field, quote);
            continue;
        }
        const SubfieldEnd end = EndAt(next);
        if (end != SubfieldEnd::kInput)
            return end;
        // A lone quote inside the field is content, and so is what follows it.
        AppendCodePoint(field, quote);
        StoreContent(field, next);
    }
    return SubfieldEnd::kInput;
}

void ZqDelimitedTextStream::ReadField(U16String& field) {
    field.clear();
    fEndOfRecord = false;
    if (!fText || fText->GetState() != ZqStream::kGood)
        return;
    UpdateAsciiClasses();
    for (;;) {
        const int32 first = fText->GetChar();
        if (first == -1)
            return;
        const SubfieldEnd end = first == fOptions.quote ? ReadQuoted(field) : ReadPlain(field, first);
        switch (end) {
        case SubfieldEnd::kSubfield:
            field.push_back(kSubfieldMark);
            break;
        case SubfieldEnd::kRecord:
            fEndOfRecord = true;
            return;
        case SubfieldEnd::kField:
        case SubfieldEnd::kInput:
            return;
        }
    }
}
