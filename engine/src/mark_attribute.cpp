/*
 * Keeps a mark's kind, name and 64-bit stamp, and converts them to and from stored bytes and
 * tagged text. Set and ReadValueText both end in SetUnits, which gives a mark of non-zero kind a
 * new stamp from the clock and the file's counter. SetValueBytes is the exception: it restores the
 * stamp that was stored. The counter is shared by all marks and goes back to 0 only through
 * ResetMarkStampCounter or by wrapping.
 */
#include "mark_attribute.h"

#include "corvel_classes.h"
#include "custom_attribute_base.h"
#include "engine_impl_ids.h"
#include "host/clock.h"
#include "host/unicode_translator.h"

namespace {

// Tells apart marks stamped within one tick of the clock.
uint16 gStampCounter = 0;

}  // namespace

void ResetMarkStampCounter() { gStampCounter = 0; }

void TAMarkData::Set(int32 kind, const WideString& name) {
    SetUnits(kind, name.GrabUTF16Buffer(), name.Length());
}

void TAMarkData::SetUnits(int32 kind, const UTF16TextChar* units, int32 count) {
    fKind = kind;
    // Kind 0 clears the mark: the name passed in is ignored and no counter value is used up.
    if (kind == 0) {
        fName.clear();
        fStampHigh = 0;
        fStampLow = 0;
        return;
    }
    // Null units or a count of 0 or less give an empty name instead of a read through the pointer.
    fName = units && count > 0 ? WideString(units, count) : WideString();
    IDTime now;
    now.CurrentTime();
    const auto time = static_cast<uint64>(now.GetTime());
    fStampHigh = static_cast<uint32>(time >> 32);
    // The counter replaces the clock's low 16 bits: low word 0x12345678 with counter 3 becomes
    // 0x12340003. After 65535 the counter wraps to 0.
    fStampLow = (static_cast<uint32>(time) & 0xFFFF0000u) | gStampCounter++;
}

std::string TAMarkData::GetValueBytes() const {
    AttributeValueBytes bytes;
    // SetValueBytes takes the fields in this same order, so any change has to be made in both.
    bytes.Put(fKind);
    bytes.Put(fStampHigh);
    bytes.Put(fStampLow);
    bytes.PutText(fName);
    return bytes.Bytes();
}

void TAMarkData::SetValueBytes(const std::string& bytes) {
    AttributeValueBytes value(bytes);
    int32 kind = 0;
    uint32 high = 0, low = 0;
    WideString name;
    // Everything is read into locals first, so bytes that end early leave the mark as it was.
    if (!value.Take(&kind) || !value.Take(&high) || !value.Take(&low) || !value.TakeText(&name))
        return;
    fKind = kind;
    fStampHigh = high;
    fStampLow = low;
    fName = name;
}

void TAMarkData::AppendValueText(std::u16string& text, bool punctuation) const {
    if (fKind < 0x20 || fKind > 0x10FFFF)
        return;
    const ValueTextEscapes escapes{.commas = true, .punctuation = punctuation};
    AppendValueField(text, static_cast<UTF32TextChar>(fKind), escapes);
    // Without a name the comma is left out too, unlike a mark reference, which writes its commas
    // even around empty fields.
    if (fName.empty())
        return;
    text += u',';
    AppendValueField(text, fName.View(), escapes);
}

int32 TAMarkData::ReadValueText(std::u16string_view text, TAMarkData* value) {
    std::size_t at = 0;
    std::u16string kind, name;
    if (!ReadValueField(text, &at, true, &kind))
        return IAttrImportExport::kValueBelowRange;
    const int32 character = SingleCharacterOf(kind);
    if (character < 0)
        return IAttrImportExport::kValueAboveRange;
    // What follows a further comma is not the mark's.
    if (!ReadValueField(text, &at, true, &name))
        return IAttrImportExport::kValueBelowRange;
    // Tested after the text, so a call without a value still reports errors in the text first.
    if (!value)
        return IAttrImportExport::kValueRefused;
    value->Set(character, WideString(name));
    return IAttrImportExport::kValueTaken;
}

void TAMarkData::AppendDescription(PMString* description) const {
    description->Append(PMString("+ Corvel Mark: '"));
    description->Append(EightBitCharacter(fKind));
    description->Append(PMString("' \""));
    description->Append(PMString(fName.GrabUTF16Buffer(), fName.Length()));
    description->Append(PMString("\""));
}

// Codes above 255 lose their upper bits: 0x2020 is shown as the byte 0x20.
PMString EightBitCharacter(int32 code) {
    // The low byte as a character of the host's 8-bit encoding.
    const char byte = static_cast<char>(code & 0xFF);
    UTF16TextChar unit = 0;
    CTUnicodeTranslator::Instance()->CharToTextChar(&byte, 1, &unit, 1);
    return PMString(&unit, 1);
}

// The attribute's report and tagged-text form, under the names the host registers them by.
using TAMarkReport = CustomAttrReport<TAMarkData>;
using TAMarkImportExport = CustomAttrImportExport<TAMarkData>;

std::span<const ImplementationInfo> MarkAttributeImplementations() {
    // Static because the returned span only points at the entries, which must outlive the call.
    static const auto kImplementations = CustomAttributeImplementations<TAMarkData>(
        kTAMarkDataImpl, kTAMarkReportImpl, kTAMarkImportExportImpl, kTAMarkIdentityImpl);
    return kImplementations;
}
