/*
 * Compiles a number format code into sections of tokens, so that formatting a value needs no
 * parsing. CompileNumberFormat splits the code at its semicolons, decides which section is for
 * texts and has CompileSection handle each one. There SectionTokenizer first turns characters into
 * tokens, and a second pass, for dates or for numbers, settles what depends on context, such as
 * whether "m" means months and what a comma does. The number pass records token positions in the
 * layout, so tokens must not be inserted or removed after it.
 */
#include "number_format_code.h"
#include "foundation/ascii.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::size_t kMostSections = 4;

// `word` must be in lower case, since only the text is folded, and `at` must not lie past the end,
// or the unsigned subtraction would wrap.
bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (ToAsciiLower(text[at + i]) != word[i])
            return false;
    }
    return true;
}

// The length of the UTF-8 character at the position (1 for a stray byte).
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    // The lead byte tells the length, but a cut-off or broken sequence ends before the first byte
    // that is no continuation, so a following ASCII character, perhaps a semicolon, is not
    // swallowed.
    const auto lead = static_cast<uint8>(text[at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size() - at);
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<uint8>(text[at + i]) & 0xC0) != 0x80)
            return i;
    }
    return length;
}

// The sections of a code, split at semicolons outside quotes, brackets and escapes.
std::vector<std::string_view> SplitSections(std::string_view code) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            // An unclosed quote runs to the end, so semicolons behind it split nothing; an
            // unclosed bracket below is an ordinary character and they still split.
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close != std::string_view::npos)
                i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            if (i + 1 < code.size())
                i += CharacterLength(code, i + 1);
        } else if (c == ';') {
            sections.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    // What follows the last semicolon is a section even when empty, so the result holds at least
    // one and the caller may use back().
    sections.push_back(code.substr(std::min(start, code.size())));
    return sections;
}

std::optional<FormatCondition> ParseCondition(std::string_view text) {
    struct Operator {
        std::string_view text;
        FormatCondition::Operator op;
    };
    // Longer operators come first: if "<" were tried before "<=", the text "<=5" would leave "=5",
    // which is no number.
    static constexpr Operator kOperators[] = {
        {"<=", FormatCondition::kLessOrEqual}, {">=", FormatCondition::kGreaterOrEqual},
        {"<>", FormatCondition::kNotEqual},    {"<", FormatCondition::kLess},
        {">", FormatCondition::kGreater},      {"=", FormatCondition::kEqual},
    };
    for (const Operator& candidate : kOperators) {
        if (!text.starts_with(candidate.text))
            continue;
        std::string_view number = text.substr(candidate.text.size());
        while (!number.empty() && number.front() == ' ')
            number.remove_prefix(1);
        if (!number.empty() && number.front() == '+')
            number.remove_prefix(1);
        FormatCondition condition;
        condition.op = candidate.op;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), condition.operand);
        if (error != std::errc() || end != number.data() + number.size())
            return std::nullopt;
        return condition;
    }
    return std::nullopt;
}

class SectionTokenizer {
public:
    explicit SectionTokenizer(FormatSection& section) : fSection(section) {}

    void Read(std::string_view text);

private:
    void Add(TokenKind kind, std::string text, uint32 count = 1, char placeholder = 0) {
        fSection.tokens.push_back({kind, placeholder, count, std::move(text)});
    }
    void AddLiteral(std::string_view text) {
        if (!text.empty())
            Add(TokenKind::kLiteral, std::string(text));
    }
    // A bracketed element; false when it is none, so the bracket shows.
    bool ReadBracket(std::string_view content);

    FormatSection& fSection;
};

// Takes the text between the brackets. Only empty brackets give false; a condition that cannot be
// parsed is dropped without showing, like a colour.
bool SectionTokenizer::ReadBracket(std::string_view content) {
    if (content.empty())
        return false;
    if (content.front() == '$') {
        // A currency symbol and locale: the symbol shows.
        const std::size_t dash = content.find('-', 1);
        // For "[$€-407]" the text between "$" and the dash is "€". For "[$-409]" the length is 0,
        // and AddLiteral adds no token.
        AddLiteral(content.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
        return true;
    }
    const char first = ToAsciiLower(content.front());
    // Elapsed time needs the same letter throughout, so "[hh]" is one token with count 2, while
    // "[hm]" is none.
    if ((first == 'h' || first == 'm' || first == 's') &&
        std::all_of(content.begin(), content.end(), [first](char c) { return ToAsciiLower(c) == first; })) {
        const TokenKind kind = first == 'h'   ? TokenKind::kElapsedHours
                               : first == 'm' ? TokenKind::kElapsedMinutes
                                              : TokenKind::kElapsedSeconds;
        Add(kind, "[" + std::string(content) + "]", static_cast<uint32>(content.size()));
        return true;
    }
    if (content.front() == '<' || content.front() == '>' || content.front() == '=') {
        if (std::optional<FormatCondition> condition = ParseCondition(content)) {
            fSection.condition = condition;
            return true;
        }
    }
    // Colours, locale and calendar settings change nothing that text shows.
    return true;
}

// Walks the text once; each branch must move `i` past what it used, or the loop would not end. The
// order of the branches matters: "General" and "AM/PM" are tried before single letters, so their
// letters are not taken as date parts or plain characters.
void SectionTokenizer::Read(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const char lower = ToAsciiLower(c);
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            AddLiteral(text.substr(i + 1, end - i - 1));
            i = std::min(end + 1, text.size());
        } else if (c == '\\' || c == '_' || c == '*') {
            // An escaped character shows; a character after '_' is a space as wide as it; a
            // character after '*' would fill the column, and a text has no column to fill.
            const std::size_t length = i + 1 < text.size() ? CharacterLength(text, i + 1) : 0;
            if (c == '\\')
                AddLiteral(text.substr(i + 1, length));
            else if (c == '_')
                AddLiteral(" ");
            i += 1 + length;
        } else if (c == '[' && text.find(']', i) != std::string_view::npos) {
            const std::size_t close = text.find(']', i);
            if (!ReadBracket(text.substr(i + 1, close - i - 1)))
                AddLiteral(text.substr(i, close - i + 1));
            i = close + 1;
        } else if (c == '0' || c == '#' || c == '?') {
            // Each placeholder is a token of its own, so "000" makes three, and the layout can
            // point at single digits.
            Add(TokenKind::kDigit, std::string(1, c), 1, c);
            ++i;
        } else if (c == '.' || c == ',' || c == '%' || c == '/' || c == '@') {
            static constexpr std::pair<char, TokenKind> kSingles[] = {
                {'.', TokenKind::kDecimalPoint}, {',', TokenKind::kComma}, {'%', TokenKind::kPercent},
                {'/', TokenKind::kSlash},        {'@', TokenKind::kText},
            };
            Add(std::find_if(std::begin(kSingles), std::end(kSingles),
                             [c](const auto& s) { return s.first == c; })
                    ->second,
                std::string(1, c));
            ++i;
        } else if (lower == 'e' && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
            Add(TokenKind::kExponent, std::string(text.substr(i, 2)));
            i += 2;
        } else if (StartsWithIgnoringCase(text, i, "general")) {
            Add(TokenKind::kGeneral, std::string(text.substr(i, 7)));
            i += 7;
        } else if (StartsWithIgnoringCase(text, i, "am/pm") || StartsWithIgnoringCase(text, i, "a/p")) {
            const std::size_t length = ToAsciiLower(text[i + 1]) == 'm' ? 5 : 3;
            Add(TokenKind::kAmPm, std::string(text.substr(i, length)));
            i += length;
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            // A run of one letter, in either case, is a single token whose count is its length:
            // "yyyy" gives a year of count 4.
            std::size_t end = i;
            while (end < text.size() && ToAsciiLower(text[end]) == lower)
                ++end;
            const TokenKind kind = lower == 'y'   ? TokenKind::kYear
                                   : lower == 'm' ? TokenKind::kMonth
                                   : lower == 'd' ? TokenKind::kDay
                                   : lower == 'h' ? TokenKind::kHour
                                                  : TokenKind::kSecond;
            Add(kind, std::string(text.substr(i, end - i)), static_cast<uint32>(end - i));
            i = end;
        } else {
            // One token for each character, which IsLiteralNumber needs to read the 16 of "?/16"
            // digit by digit.
            const std::size_t length = CharacterLength(text, i);
            AddLiteral(text.substr(i, length));
            i += length;
        }
    }
}

// Tests a range, so it holds only while TokenKind keeps its date and time kinds together, from
// kYear to kAmPm.
bool IsDateKind(TokenKind kind) { return kind >= TokenKind::kYear && kind <= TokenKind::kAmPm; }

// Changes the kind alone; the text stays, so the token shows as it was written.
void MakeLiteral(FormatToken& token) { token.kind = TokenKind::kLiteral; }

// Date sections: "m" next to hours or seconds is minutes; ".00" after seconds is a fraction of
// a second; number elements show as written.
void AnalyseDateSection(FormatSection& section) {
    std::vector<FormatToken>& tokens = section.tokens;
    std::vector<FormatToken> analysed;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        FormatToken token = tokens[i];
        if (token.kind == TokenKind::kMonth && token.count <= 2) {
            // Looks past literals to the nearest date part on either side. In "yyyy-mm-dd hh:mm"
            // the first "mm" has a year before and a day after and stays a month; the second
            // follows hours and becomes minutes. Three or more letters are months in any place.
            auto previous = std::find_if(analysed.rbegin(), analysed.rend(),
                                         [](const FormatToken& t) { return IsDateKind(t.kind); });
            auto next = std::find_if(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end(),
                                     [](const FormatToken& t) { return IsDateKind(t.kind); });
            const bool afterHours =
                previous != analysed.rend() &&
                (previous->kind == TokenKind::kHour || previous->kind == TokenKind::kElapsedHours);
            const bool beforeSeconds = next != tokens.end() && (next->kind == TokenKind::kSecond ||
                                                                next->kind == TokenKind::kElapsedSeconds);
            if (afterHours || beforeSeconds)
                token.kind = TokenKind::kMinute;
        } else if (token.kind == TokenKind::kDecimalPoint && i + 1 < tokens.size() &&
                   tokens[i + 1].kind == TokenKind::kDigit && tokens[i + 1].placeholder == '0') {
            // Folds the zeros into the point's token: "ss.000" leaves ".000" with count 3. The
            // section's own digit count stops at 3 however many are written.
            uint32 count = 0;
            while (i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::kDigit &&
                   tokens[i + 1].placeholder == '0') {
                token.text += '0';
                ++count;
                ++i;
            }
            token.kind = TokenKind::kSubSecond;
            token.count = count;
            section.subSecondDigits = std::max(section.subSecondDigits, std::min<uint32>(count, 3));
        } else if (token.kind == TokenKind::kAmPm) {
            section.hasAmPm = true;
        } else if (!IsDateKind(token.kind) && token.kind != TokenKind::kText) {
            MakeLiteral(token);
        }
        analysed.push_back(std::move(token));
    }
    tokens = std::move(analysed);
}

bool IsDigit(const FormatToken& token) { return token.kind == TokenKind::kDigit; }

bool IsLiteralNumber(const FormatToken& token) {
    return token.kind == TokenKind::kLiteral && token.text.size() == 1 && token.text[0] >= '0' &&
           token.text[0] <= '9';
}

// A fraction's slash: a placeholder before it, and a placeholder or a fixed denominator after.
bool FindFraction(FormatSection& section) {
    std::vector<FormatToken>& tokens = section.tokens;
    NumberLayout& layout = section.layout;
    for (std::size_t s = 1; s + 1 < tokens.size(); ++s) {
        if (tokens[s].kind != TokenKind::kSlash || !IsDigit(tokens[s - 1]))
            continue;
        const bool placeholders = IsDigit(tokens[s + 1]);
        if (!placeholders && !IsLiteralNumber(tokens[s + 1]))
            continue;
        std::size_t last = s + 1;
        uint64 fixed = 0;
        while (last + 1 < tokens.size() &&
               (placeholders ? IsDigit(tokens[last + 1]) : IsLiteralNumber(tokens[last + 1])))
            ++last;
        if (!placeholders) {
            // Stops once the value reaches 10^9, so a long row of digits cannot overflow.
            for (std::size_t i = s + 1; i <= last && fixed < 1'000'000'000; ++i)
                fixed = fixed * 10 + static_cast<uint64>(tokens[i].text[0] - '0');
            // A quoted or escaped zero can stand here. It is no denominator, and 0 in the layout
            // already means that placeholders are used, so the search goes on to the next slash.
            if (fixed == 0)
                continue;
        }
        layout.style = NumberLayout::kFraction;
        layout.slash = static_cast<int32>(s);
        layout.denominatorFirst = static_cast<int32>(s + 1);
        layout.denominatorLast = static_cast<int32>(last);
        layout.fixedDenominator = fixed;
        // Walks back over adjoining placeholders; those further left, past some other token, are
        // the whole part. Without them integerFirst is left as it was.
        int32 first = static_cast<int32>(s - 1);
        while (first > 0 && IsDigit(tokens[static_cast<std::size_t>(first - 1)]))
            --first;
        layout.numeratorFirst = first;
        layout.numeratorLast = static_cast<int32>(s - 1);
        for (int32 i = 0; i < first; ++i) {
            if (IsDigit(tokens[static_cast<std::size_t>(i)])) {
                if (layout.integerFirst < 0)
                    layout.integerFirst = i;
                layout.integerLast = i;
            }
        }
        return true;
    }
    return false;
}

// Number sections: which placeholders make the integer part, the decimals, an exponent or a
// fraction, and what each comma does.
void AnalyseNumberSection(FormatSection& section) {
    std::vector<FormatToken>& tokens = section.tokens;
    NumberLayout& layout = section.layout;
    const int32 count = static_cast<int32>(tokens.size());
    for (const FormatToken& token : tokens) {
        if (token.kind == TokenKind::kPercent)
            ++layout.percents;
        if (token.kind == TokenKind::kGeneral)
            section.hasGeneral = true;
    }
    const bool anyDigit = std::any_of(tokens.begin(), tokens.end(), IsDigit);
    if (!anyDigit || section.hasGeneral) {
        layout.style = NumberLayout::kPlain;
        return;
    }
    // The first exponent after a placeholder with placeholders after it.
    int32 exponent = -1;
    for (int32 i = 0, seenDigit = 0; i < count; ++i) {
        const FormatToken& token = tokens[static_cast<std::size_t>(i)];
        seenDigit |= IsDigit(token) ? 1 : 0;
        if (token.kind == TokenKind::kExponent && seenDigit &&
            std::any_of(tokens.begin() + i + 1, tokens.end(), IsDigit)) {
            exponent = i;
            break;
        }
    }
    // An exponent wins over a fraction, and a fraction returns here, before points and commas are
    // sorted out.
    if (exponent < 0 && FindFraction(section))
        return;
    layout.style = exponent >= 0 ? NumberLayout::kScientific : NumberLayout::kFixed;
    layout.exponent = exponent;
    // In "0.00E+00" the exponent is token 4, so tokens 0 to 3 are the mantissa: the point is at 1,
    // the two decimals end at 3 and the exponent's digits end at 6.
    const int32 mantissaEnd = exponent >= 0 ? exponent : count;
    // The first point is the decimal point; later ones show as written.
    for (int32 i = 0; i < count; ++i) {
        FormatToken& token = tokens[static_cast<std::size_t>(i)];
        if (token.kind != TokenKind::kDecimalPoint)
            continue;
        if (layout.point < 0 && i < mantissaEnd)
            layout.point = i;
        else
            MakeLiteral(token);
    }
    const int32 integerEnd = layout.point >= 0 ? layout.point : mantissaEnd;
    for (int32 i = 0; i < mantissaEnd; ++i) {
        if (!IsDigit(tokens[static_cast<std::size_t>(i)]))
            continue;
        if (i < integerEnd) {
            if (layout.integerFirst < 0)
                layout.integerFirst = i;
            layout.integerLast = i;
        } else {
            layout.decimalsLast = i;
            ++layout.decimalCount;
        }
    }
    for (int32 i = exponent + 1; exponent >= 0 && i < count; ++i) {
        if (IsDigit(tokens[static_cast<std::size_t>(i)]))
            layout.exponentLast = i;
    }
    // A comma right after a placeholder and before no other scales by 1000; a comma among the
    // integer placeholders groups thousands; elsewhere among placeholders it shows nothing,
    // and anywhere else it shows.
    for (int32 i = 0; i < count; ++i) {
        if (tokens[static_cast<std::size_t>(i)].kind != TokenKind::kComma)
            continue;
        // Neighbouring commas are skipped, so a run is judged as one: in "0,," both see the
        // placeholder before and none after, which scales by a million. In "#,##0," the first
        // comma groups and the last scales by a thousand.
        int32 before = i - 1;
        while (before >= 0 && tokens[static_cast<std::size_t>(before)].kind == TokenKind::kComma)
            --before;
        int32 after = i + 1;
        while (after < count && tokens[static_cast<std::size_t>(after)].kind == TokenKind::kComma)
            ++after;
        const bool digitBefore = before >= 0 && IsDigit(tokens[static_cast<std::size_t>(before)]);
        const bool digitAfter = after < count && IsDigit(tokens[static_cast<std::size_t>(after)]);
        if (digitBefore && !digitAfter)
            ++layout.scalingCommas;
        else if (i > layout.integerFirst && i < layout.integerLast)
            layout.grouping = true;
        else if (!(digitBefore && digitAfter))
            MakeLiteral(tokens[static_cast<std::size_t>(i)]);
    }
}

// One date or time token makes the whole section a date, so `0 m` is one and `0 "m"` is a number.
// This is settled before the analysis because the two passes read the same tokens differently, a
// point for example.
FormatSection CompileSection(std::string_view text) {
    FormatSection section;
    SectionTokenizer(section).Read(text);
    section.isDate = std::any_of(section.tokens.begin(), section.tokens.end(),
                                 [](const FormatToken& token) { return IsDateKind(token.kind); });
    if (section.isDate)
        AnalyseDateSection(section);
    else
        AnalyseNumberSection(section);
    return section;
}

// Tokenizes instead of searching for "@", because a quoted or escaped one is a literal and does
// not make a text section.
bool HoldsText(std::string_view section) {
    FormatSection compiled;
    SectionTokenizer(compiled).Read(section);
    return std::any_of(compiled.tokens.begin(), compiled.tokens.end(),
                       [](const FormatToken& token) { return token.kind == TokenKind::kText; });
}

}  // namespace

bool FormatCondition::Holds(double value) const {
    switch (op) {
    case kLess:
        return value < operand;
    case kLessOrEqual:
        return value <= operand;
    case kGreater:
        return value > operand;
    case kGreaterOrEqual:
        return value >= operand;
    case kEqual:
        return value == operand;
    case kNotEqual:
        return value != operand;
    }
    return false;
}

// Tells ChooseSection when the minus sign may be left out. "<0" and "<=-1" admit negative numbers
// alone; "<=0" also admits zero, so the sign is kept.
bool FormatCondition::OnlyNegative() const {
    return (op == kLess && operand <= 0) || (op == kLessOrEqual && operand < 0);
}

NumberFormatCode CompileNumberFormat(std::string_view code) {
    NumberFormatCode compiled;
    compiled.code = std::string(code);
    std::vector<std::string_view> sections = SplitSections(code);
    if (sections.size() > kMostSections)
        sections.resize(kMostSections);
    // The fourth section is for texts, and so is a last one holding '@'.
    if (sections.size() == kMostSections || HoldsText(sections.back())) {
        // Taken off the list before the number sections are compiled, so at most three remain, as
        // ChooseSection expects. A code of "@" alone leaves none, and FormatNumber then falls back
        // to General.
        compiled.textSection = CompileSection(sections.back());
        sections.pop_back();
    }
    for (const std::string_view section : sections)
        compiled.numberSections.push_back(CompileSection(section));
    // One condition anywhere switches the number sections from choice by sign to choice by
    // condition.
    for (const FormatSection& section : compiled.numberSections)
        compiled.conditional |= section.condition.has_value();
    // Exactly one General token and nothing else lets FormatNumber skip choosing and rendering; a
    // unit behind it, as in `General "kg"`, does not qualify.
    compiled.plainGeneral = compiled.numberSections.size() == 1 &&
                            compiled.numberSections[0].tokens.size() == 1 &&
                            compiled.numberSections[0].tokens[0].kind == TokenKind::kGeneral;
    // An empty code, or one holding just a colour, leaves a section without tokens; clearing the
    // list makes numbers show as General. With several sections an empty one is kept.
    if (compiled.numberSections.size() == 1 && compiled.numberSections[0].tokens.empty() &&
        !compiled.numberSections[0].condition)
        compiled.numberSections.clear();
    return compiled;
}
