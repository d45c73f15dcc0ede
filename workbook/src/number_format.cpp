#include "workbook/number_format.h"

#include <cmath>

#include "general_number.h"
#include "number_format_code.h"
#include "section_render.h"

namespace {

struct SectionChoice {
    const FormatSection* section = nullptr;  // null: the number shows as General
    bool minus = false;                      // the number shows its minus sign
};

// Without conditions: one section for all numbers, with a minus sign for negative ones; two
// sections for positive and zero, then negative; three for positive, negative and zero. A
// section other than the first shows negative numbers without their sign. With conditions,
// the first section whose condition holds, or that states none; negative numbers keep their
// sign unless the condition admits only negative ones.
SectionChoice ChooseSection(const NumberFormatCode& code, double value) {
    const std::vector<FormatSection>& sections = code.numberSections;
    if (code.conditional) {
        for (const FormatSection& section : sections) {
            if (!section.condition || section.condition->Holds(value))
                return {&section, value < 0 && !(section.condition && section.condition->OnlyNegative())};
        }
        return {};
    }
    if (sections.size() == 1 || (value > 0) || (value == 0 && sections.size() == 2))
        return {&sections[0], value < 0};
    if (value < 0)
        return {&sections[1], false};
    return {&sections[2], false};
}

}  // namespace

ZqNumberFormat::ZqNumberFormat(std::string_view code)
    : fCode(std::make_unique<NumberFormatCode>(CompileNumberFormat(code))) {}

ZqNumberFormat::~ZqNumberFormat() = default;

const ZqNumberFormat& ZqNumberFormat::General() {
    static const ZqNumberFormat general("General");
    return general;
}

const std::string& ZqNumberFormat::Code() const { return fCode->code; }

void ZqNumberFormat::FormatNumber(double value, ZqDateBase base, std::string& out) const {
    if (!std::isfinite(value)) {
        out += "#NUM!";
        return;
    }
    if (value == 0)
        value = 0;  // no minus sign for negative zero
    if (fCode->plainGeneral || fCode->numberSections.empty()) {
        AppendGeneralNumber(value, out);
        return;
    }
    const SectionChoice choice = ChooseSection(*fCode, value);
    if (!choice.section) {
        AppendGeneralNumber(value, out);
        return;
    }
    const std::size_t start = out.size();
    if (choice.minus)
        out += '-';
    const double magnitude = std::fabs(value);
    if (!choice.section->isDate) {
        RenderNumberSection(*choice.section, magnitude, out);
        return;
    }
    // Negative numbers and those past the last day show no date: they show as General.
    if (value < 0 || !RenderDateSection(*choice.section, magnitude, base, out)) {
        out.resize(start);
        AppendGeneralNumber(value, out);
    }
}

void ZqNumberFormat::FormatText(std::string_view text, std::string& out) const {
    if (!fCode->textSection) {
        out += text;
        return;
    }
    for (const FormatToken& token : fCode->textSection->tokens) {
        if (token.kind == TokenKind::kText)
            out += text;
        else if (token.kind == TokenKind::kLiteral)
            out += token.text;
    }
}
