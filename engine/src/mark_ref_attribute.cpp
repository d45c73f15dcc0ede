/*
 * Keeps a mark reference's character, four flags, number and name, and converts them to and from
 * stored bytes and tagged text. SetValueBytes and ReadValueText parse into locals and then hand
 * everything to Set, so a failed read leaves the reference unchanged. A reference with a non-zero
 * character also asks for the text adornment that draws its brackets.
 */
#include "mark_ref_attribute.h"

#include "corvel_classes.h"
#include "custom_attribute_base.h"
#include "engine_impl_ids.h"
#include "host/string_utils.h"
#include "host/text_adornments.h"
#include "mark_attribute.h"

void TAMarkRefData::Set(int32 markChar, bool16 first, bool16 onPage, bool16 optionS, int16 occurrence,
                        bool16 continued, const WideString& name) {
    fMarkChar = markChar;
    // Flags are reduced to 0 or 1 because they are kept in single bytes: a plain cast would turn a
    // bool16 of 0x100 into 0. It also makes the flags of two references comparable with ==.
    fFirst = first ? 1 : 0;
    fOnPage = onPage ? 1 : 0;
    fOptionS = optionS ? 1 : 0;
    fOccurrence = occurrence;
    fContinued = continued ? 1 : 0;
    fName = name;
}

std::string TAMarkRefData::GetValueBytes() const {
    AttributeValueBytes bytes;
    bytes.Put(fMarkChar);
    bytes.Put(fFirst);
    bytes.Put(fOnPage);
    bytes.Put(fOptionS);
    // The continued flag is stored before the number, though Set takes them the other way round.
    // SetValueBytes must read in this order, or stored references come back with mixed-up values.
    bytes.Put(fContinued);
    bytes.Put(fOccurrence);
    bytes.PutText(fName);
    return bytes.Bytes();
}

void TAMarkRefData::SetValueBytes(const std::string& bytes) {
    AttributeValueBytes value(bytes);
    int32 markChar = 0;
    uint8 first = 0, onPage = 0, optionS = 0, continued = 0;
    int16 occurrence = 0;
    WideString name;
    // The && chain takes the fields in order and stops at the first that is missing, so Set runs
    // only when all seven were read.
    if (value.Take(&markChar) && value.Take(&first) && value.Take(&onPage) && value.Take(&optionS) &&
        value.Take(&continued) && value.Take(&occurrence) && value.TakeText(&name))
        Set(markChar, first, onPage, optionS, occurrence, continued, name);
}

void TAMarkRefData::AppendValueText(std::u16string& text, bool punctuation) const {
    if (fMarkChar < 0x20 || fMarkChar > 0x10FFFF)
        return;
    const ValueTextEscapes escapes{.commas = true, .punctuation = punctuation};
    AppendValueField(text, static_cast<UTF32TextChar>(fMarkChar), escapes);
    // The commas are written even around empty fields, because the reader finds fields by them.
    // Character 0x41 with first and onPage set, number 3 and name x gives A,fp,3,x; with no flags,
    // number or name it gives A and three commas.
    text += u',';
    if (fFirst)
        text += u'f';
    if (fOnPage)
        text += u'p';
    if (fOptionS)
        text += u's';
    if (fContinued)
        text += u'c';
    text += u',';
    // A zero is left as an empty field, which ReadValueText reads back as 0.
    if (fOccurrence != 0) {
        const std::string limit = std::to_string(fOccurrence);
        text.append(limit.begin(), limit.end());
    }
    text += u',';
    AppendValueField(text, fName.View(), escapes);
}

int32 TAMarkRefData::ReadValueText(std::u16string_view text, TAMarkRefData* value) {
    std::size_t at = 0;
    std::u16string field;
    bool endedAtComma = false;
    if (!ReadValueField(text, &at, true, &field, &endedAtComma))
        return IAttrImportExport::kValueBelowRange;
    const int32 markChar = SingleCharacterOf(field);
    if (markChar < 0)
        return IAttrImportExport::kValueAboveRange;
    // The flags and the line limit are plain text between plain commas.
    const std::size_t flagsEnd = endedAtComma ? text.find(u',', at) : std::u16string_view::npos;
    // In A,fp,3,x the flags start at index 2 and flagsEnd is 4; limitEnd is then 6, and the name
    // starts at 7.
    if (flagsEnd == std::u16string_view::npos)
        return IAttrImportExport::kValueRefused;
    bool first = false, onPage = false, optionS = false, continued = false;
    // Letters may come in any order, in either case and repeatedly: fFP sets first and onPage. An
    // empty field leaves all four flags off.
    for (char16_t letter : text.substr(at, flagsEnd - at)) {
        switch (letter) {
        case u'c':
        case u'C':
            continued = true;
            break;
        case u'f':
        case u'F':
            first = true;
            break;
        case u'p':
        case u'P':
            onPage = true;
            break;
        case u's':
        case u'S':
            optionS = true;
            break;
        default:
            return IAttrImportExport::kValueBelowRange;
        }
    }
    const std::size_t limitEnd = text.find(u',', flagsEnd + 1);
    if (limitEnd == std::u16string_view::npos)
        return IAttrImportExport::kValueBelowRange;
    int32 limit = 0;
    // An empty field skips the number reader and keeps the limit at 0.
    if (limitEnd > flagsEnd + 1) {
        const std::u16string_view digits = text.substr(flagsEnd + 1, limitEnd - flagsEnd - 1);
        int32 error = StringUtils::kNumberRead;
        limit = StringUtils::ReadNumber(PMString(digits.data(), static_cast<int32>(digits.size())), &error);
        if (error == StringUtils::kNotANumber)
            return IAttrImportExport::kValueBelowRange;
        // The range is tested while the number is still an int32, since the cast to int16 further
        // down would turn 40000 into -25536. Reader errors other than kNotANumber are reported as
        // above range too.
        if (error != StringUtils::kNumberRead || limit < INT16_MIN || limit > INT16_MAX)
            return IAttrImportExport::kValueAboveRange;
    }
    at = limitEnd + 1;
    if (!ReadValueField(text, &at, true, &field))
        return IAttrImportExport::kValueBelowRange;
    // Comes after all parsing, so without a value the text's own errors are still reported; only
    // well-formed text gets this far.
    if (!value)
        return IAttrImportExport::kValueRefused;
    // The limit goes before the continued flag. Both are integers, so swapping them would still
    // compile.
    value->Set(markChar, first, onPage, optionS, static_cast<int16>(limit), continued, WideString(field));
    return IAttrImportExport::kValueTaken;
}

void TAMarkRefData::AppendDescription(PMString* description) const {
    description->Append(PMString("+ Corvel MarkRef: '"));
    description->Append(EightBitCharacter(fMarkChar));
    // The leading apostrophe closes the quote opened before the character. The number, the name
    // and the other two flags do not appear in the description.
    description->Append(PMString(fFirst ? "'first on " : "'last on "));
    description->Append(PMString(fOnPage ? "page" : "spread"));
}

void TAMarkRefData::RequestAdornments(TextAdornmentRequests* requests) const {
    // A reference with character 0 asks for nothing; the adornment's Draw returns early for such a
    // reference as well.
    if (fMarkChar != 0)
        requests->Add(kTAMarkRefTextAdornmentBoss, kTAMarkRefBoss, 0);
}

// The attribute's report and tagged-text form, under the names the host registers them by.
using TAMarkRefReport = CustomAttrReport<TAMarkRefData>;
using TAMarkRefImportExport = CustomAttrImportExport<TAMarkRefData>;

std::span<const ImplementationInfo> MarkRefAttributeImplementations() {
    // Built on the first call and kept, because the span handed out refers to this storage.
    static const auto kImplementations = CustomAttributeImplementations<TAMarkRefData>(
        kTAMarkRefDataImpl, kTAMarkRefReportImpl, kTAMarkRefImportExportImpl, kTAMarkRefIdentityImpl);
    return kImplementations;
}
