/*
 * Takes the leading and language overrides out of a paragraph, keeps their values, and later
 * writes them back to the paragraph or applies them to text in a model. Extract must come first,
 * since it records the paragraph and the values that the other two methods rely on. Restore writes
 * to that recorded paragraph, which must therefore still exist. ApplyToRange leaves the paragraph
 * alone and works on a text model, widening the given range to whole paragraphs.
 */
#include "docmodel/deferred_leading.h"

#include <algorithm>

#include "docmodel/strand_agent.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace {

// Automatic leading counts as 1.2 times the point size where it holds.
constexpr double kAutoLeadingFactor = 1.2;

// Hands the new attribute on through its IAttributeIdentity interface; the pointer is empty when
// the object cannot be created.
InterfacePtr<IPMUnknown> LeadingAttribute(double value) {
    InterfacePtr<ITextAttrRealNumber> attribute(static_cast<ITextAttrRealNumber*>(
        CreateObject(host::kTextAttrLeadBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
    if (!attribute)
        return {};
    attribute->Set(value);
    return InterfacePtr<IPMUnknown>(attribute.get(), PMIID{IAttributeIdentity::kDefaultIID});
}

// A real value at the index as the scanner answers it, and the length over which it holds.
double RealAt(const ITextScanner* scanner, int32 index, ClassID cls, int32* length) {
    InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
        scanner->QueryAttributeAt(index, cls, PMIID{ITextAttrRealNumber::kDefaultIID}, length)));
    return value ? value->Get() : 0;
}

}  // namespace

void DeferredLeadingAndLanguage::Extract(ZqTextAttributeMgr& manager) {
    paragraph = &manager.Paragraph();
    const AttributeBossList* overrides = paragraph->GetOverrides();
    // Most paragraphs carry no overrides at all: nothing to take out.
    if (!overrides || overrides->CountBossesWithData() == 0) {
        hasLeading = hasLanguage = false;
        language = kInvalidUID;
        return;
    }
    // Each value is read before its override is cleared, because clearing loses it; an override
    // whose value cannot be read stays in the paragraph.
    hasLeading = overrides->ContainsClass(host::kTextAttrLeadBoss);
    if (hasLeading && paragraph->GetLeading(&leading, &leadingIsIncremental))
        paragraph->ClearAttribute(host::kTextAttrLeadBoss);
    hasLanguage = overrides->ContainsClass(host::kTextAttrLanguageBoss);
    // Set to invalid first, so that Restore writes a language only if one was really read here.
    language = kInvalidUID;
    if (hasLanguage && paragraph->GetUIDAttribute(host::kTextAttrLanguageBoss, &language) &&
        language != kInvalidUID)
        paragraph->ClearAttribute(host::kTextAttrLanguageBoss);
}

void DeferredLeadingAndLanguage::Restore() {
    if (!paragraph)
        return;
    if (hasLeading)
        paragraph->SetLeading(leadingIsIncremental, leading);
    if (language != kInvalidUID)
        paragraph->SetLanguage(language);
}

bool DeferredLeadingAndLanguage::ApplyToRange(ITextModel* model, int32 start, int32 length) const {
    // Most paragraphs defer nothing: their paragraphs need not be found.
    if (!hasLeading && !hasLanguage)
        return true;
    InterfacePtr<ITextScanner> scanner(model, UseDefaultIID());
    if (!scanner)
        return !hasLeading && !hasLanguage;
    // Whole paragraphs.
    int32 paragraphLength = 0;
    // With start 12 and length 30, a first paragraph covering 10 to 25 ends before 42, so the
    // paragraph holding index 41 is looked up too; if that one starts at 40 with length 8, the
    // range becomes 10 to 48.
    const int32 from = scanner->FindParagraph(start, &paragraphLength);
    int32 to = from + paragraphLength;
    if (start + length > to) {
        const int32 last = scanner->FindParagraph(start + length - 1, &paragraphLength);
        to = last >= 0 ? last + paragraphLength : to;
    }
    if (from < 0)
        return !hasLeading && !hasLanguage;
    bool ok = true;
    // An absolute leading is the same for the whole range, so one call is enough. Zero is written
    // as -1, since a negative value is what the branch below reads as automatic.
    if (hasLeading && !leadingIsIncremental) {
        ok = ApplyTextAttribute(model, host::kCharAttrStrandBoss, from, to - from,
                                LeadingAttribute(leading == 0 ? -1 : leading).get());
    } else if (hasLeading) {
        // An increment adds to whatever leading the text already has, so each run of equal leading
        // gets its own value. An automatic leading at 10 points with an increment of 2 becomes 1.2
        // * 10 + 2 = 14.
        for (int32 at = from; at < to;) {
            int32 count = 0;
            double own = RealAt(scanner.get(), at, host::kTextAttrLeadBoss, &count);
            // At least 1, so that the loop moves on, and at most the rest of the range, so that
            // text after it stays untouched.
            count = std::clamp(count, 1, to - at);
            if (own < 0) {
                int32 ignored = 0;
                own = kAutoLeadingFactor * RealAt(scanner.get(), at, host::kTextAttrPointSizeBoss, &ignored);
            }
            // The call stands before ok in the condition, so a run that failed earlier does not
            // keep later runs from being set.
            ok = ApplyTextAttribute(model, host::kCharAttrStrandBoss, at, count,
                                    LeadingAttribute(own + leading).get()) &&
                 ok;
            at += count;
        }
    }
    if (hasLanguage) {
        InterfacePtr<ITextAttrUID> attribute(static_cast<ITextAttrUID*>(
            CreateObject(host::kTextAttrLanguageBoss, PMIID{ITextAttrUID::kDefaultIID})));
        // A language that was present but could not be read makes the result false, although the
        // leading has been applied by then.
        if (language == kInvalidUID || !attribute)
            return false;
        attribute->Set(language);
        ok = ApplyTextAttribute(model, host::kCharAttrStrandBoss, from, to - from, attribute.get()) && ok;
    }
    return ok;
}
