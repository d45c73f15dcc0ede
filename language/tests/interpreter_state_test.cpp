// The interpreter's state: built-in names and values, data fields, the word characters,
// run-time messages, and the conversions and chunks that every operator shares.

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

#include "foundation/alert_handler.h"
#include "host/testing/utf8.h"
#include "interpreter_fixture.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/title_break_iterator.h"

namespace {

using host::testing::PrintUTF8;

// A run-time message as the fixture installs it.
std::u16string Message(int32 number, std::u16string_view offending) {
    std::u16string message = u"E";
    // The digits are ASCII, so each widens to the same character: 15 and "abc" give "E15(abc)".
    for (const char digit : std::to_string(number))
        message.push_back(static_cast<char16_t>(digit));
    return message + u"(" + std::u16string(offending) + u")";
}

std::u16string ValueOf(const Symbol* symbol) {
    // A missing symbol reads as "?", which keeps it apart from a symbol whose value is empty.
    return symbol ? std::u16string(symbol->value, static_cast<std::size_t>(symbol->valueLength)) : u"?";
}

TEST_F(InterpreterTest, BuiltinsCarryTheirValuesAndTheSettableFlag) {
    const struct {
        std::u16string_view name;
        std::u16string_view value;
        bool settable;
    } cases[] = {
        {u"true", u"true", false},
        {u"tab", u"\t", false},
        {u"return", u"\r", false},
        {u"guillemetleft", u"\u00AB", false},
        {u"pagebreak", u"\uEFED", false},
        {u"discretionarylinebreak", u"\u200B", false},
        {u"aspectratiofitleft", u"7", false},
        {u"framefit", u"4", false},
        {u"fith", u"3", false},
        {u"manual", u"0", false},
        {u"length", u"", false},
        {u"picturefolders", u"", false},
        {u"startrecord", u"", true},
        {u"fldsep", u"", true},
        {u"url", u"", true},
        {u"defaultisxpresstagged", u"", true},
    };
    for (const auto& c : cases) {
        const Symbol* symbol = Lookup(c.name);
        // A missing name ends the whole test here, since the lines below read through the pointer.
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(ValueOf(symbol), c.value);
        EXPECT_EQ((symbol->flags & kSymbolIsSettable) != 0, c.settable);
        EXPECT_FALSE(symbol->flags & kSymbolIsDataField);
    }
    // The clipboard is no built-in, and neither are the words the parser enters itself.
    EXPECT_EQ(Lookup(u"clipboard"), nullptr);
    EXPECT_EQ(Lookup(u"words"), nullptr);
}

TEST_F(InterpreterTest, TheLettersAreTheFirstTwentySixFieldsAndItIsEmpty) {
    const Symbol* a = Lookup(u"a");
    const Symbol* z = Lookup(u"Z");
    ASSERT_TRUE(a && z);
    EXPECT_TRUE(a->flags & kSymbolIsDataField);
    EXPECT_EQ(execfieldindex(a), 0);
    // Field indexes start at 0, so the 26 letters run from 0 to 25, and a capital letter reaches
    // its field as well.
    EXPECT_EQ(execfieldindex(z), 25);
    for (const ZqDelimitedRecord* record : run.GetInterpreter().records)
        EXPECT_EQ(record->GetFieldCount(), 26u);
    scope->SetRecord(kCurrentRecord, {u"first"});
    EXPECT_EQ(execfield(kCurrentRecord, 0), u"first");
    // Index 26 is one past the last field and reads as empty text instead of failing.
    EXPECT_EQ(execfield(kCurrentRecord, 26), u"");

    Symbol* it = Lookup(u"it");
    // The state keeps its own pointer to this symbol, and it must be the one the name table finds.
    ASSERT_EQ(it, run.GetInterpreter().it);
    EXPECT_EQ(it->valueLength, 0);
    EXPECT_TRUE(it->flags & kSymbolOwnsValue);
    EXPECT_GE(it->valueCapacity, kItCapacity);
    // The state starts with a comma here, although the built-in `picturefolders` reads as empty.
    EXPECT_EQ(run.GetInterpreter().pictureFolders, U16String(u","));
    EXPECT_EQ(run.GetInterpreter().itemDelimiter, U',');
}

TEST_F(InterpreterTest, RegisteringAgainCopiesIntoAGrowableValue) {
    const std::u16string text = u"answer";
    Symbol* it = execregister(kSymbolIt, text.data(), static_cast<int64>(text.size()), true);
    ASSERT_EQ(it, run.GetInterpreter().it);
    // A different address shows that the text was copied, so the symbol does not depend on the
    // caller's buffer.
    EXPECT_NE(it->value, text.data());
    EXPECT_EQ(ValueOf(it), u"answer");
    EXPECT_TRUE(it->flags & kSymbolOwnsValue);
    EXPECT_TRUE(it->flags & kSymbolIsSettable);
    // This kind gives null, so a caller has to check the answer before using it.
    EXPECT_EQ(execregister(kSymbolOrdinary, text.data(), 1, false), nullptr);
}

// The words of a text as word chunks 1, 2, ... see them.
std::vector<std::u16string> Words(std::u16string_view text) {
    std::vector<std::u16string> words;
    for (int64 n = 1;; ++n) {
        // Asking for word n to n gives one word. A word has at least one character, so an empty
        // answer means that n is past the last one, and the loop ends.
        const std::u16string_view word = execwords(text, n, n);
        if (word.empty())
            return words;
        words.emplace_back(word);
    }
}

TEST_F(InterpreterTest, WordCharactersComeFromDelimitersCharactersOrPatterns) {
    using WordList = std::vector<std::u16string>;
    // Before any call to execwordchars, punctuation belongs to the word and the space divides.
    EXPECT_EQ(Words(u"hello, world."), (WordList{u"hello,", u"world."}));
    EXPECT_EQ(Words(u"a\tb\u0085c"), (WordList{u"a", u"b", u"c"}));  // controls always delimit

    const std::u16string delimiters = u" ,.";
    // With true the characters given are the delimiters; with false, as below, they are the
    // characters that words are made of.
    ASSERT_EQ(execwordchars(delimiters.data(), 3, true), 0);
    EXPECT_EQ(Words(u"hello, world."), (WordList{u"hello", u"world"}));

    const std::u16string brackets = u"[]";
    // A bare pair of brackets is read as two characters, not as a pattern for an empty set, so
    // each bracket is found as a word.
    ASSERT_EQ(execwordchars(brackets.data(), 2, false), 0);
    EXPECT_EQ(Words(u"a[b]c"), (WordList{u"[", u"]"}));
    const std::u16string unclosed = u"[abc";
    // Without a closing bracket this is no pattern either: '[', 'a', 'b' and 'c' are the word
    // characters, and 'x' and 'y' divide.
    ASSERT_EQ(execwordchars(unclosed.data(), 4, false), 0);
    EXPECT_EQ(Words(u"xabcx[y"), (WordList{u"abc", u"["}));

    const std::u16string pattern = u"[a-c\U0001F600]";
    // Brackets around some content make a pattern: a to c and the emoji. The length passed counts
    // UTF-16 units, so the emoji counts as two.
    ASSERT_EQ(execwordchars(pattern.data(), static_cast<int64>(pattern.size()), false), 0);
    EXPECT_EQ(Words(u"abz\U0001F600d"), (WordList{u"ab", u"\U0001F600"}));
    // A bad pattern leaves the set in force.
    const std::u16string bad = u"[a-]z]";
    EXPECT_EQ(execwordchars(bad.data(), static_cast<int64>(bad.size()), false), -1);
    EXPECT_EQ(Words(u"abz\U0001F600d"), (WordList{u"ab", u"\U0001F600"}));
}

// The text in title case by the interpreter's word characters.
std::u16string TitleCase(const InterpreterState& interpreter, std::u16string_view text) {
    ZqTitleBreakIterator breaks(interpreter.wordCharacters);
    icu::UnicodeString title(text.data(), static_cast<int32_t>(text.size()));
    // The option makes ICU capitalise exactly at the iterator's breaks. Without it ICU would move
    // a break to a character of its own choice, and the word characters would no longer decide
    // alone.
    title.toTitle(&breaks, icu::Locale::getDefault(), U_TITLECASE_NO_BREAK_ADJUSTMENT);
    return std::u16string(title.getBuffer(), static_cast<std::size_t>(title.length()));
}

TEST_F(InterpreterTest, TitleCaseStartsEveryWordAtItsFirstCasedCharacter) {
    const InterpreterState& interpreter = run.GetInterpreter();
    EXPECT_EQ(TitleCase(interpreter, u"hello WORLD"), u"Hello World");
    EXPECT_EQ(TitleCase(interpreter, u"o'neil"), u"O'neil");
    // The break falls on the first character that has case, so the digit is passed over and the
    // 'r' becomes a capital.
    EXPECT_EQ(TitleCase(interpreter, u"3rd place"), u"3Rd Place");
    EXPECT_EQ(TitleCase(interpreter, u"jean-paul"), u"Jean-paul");
    EXPECT_EQ(TitleCase(interpreter, u"a\uFFFFb c"), u"A\uFFFFb C");  // U+FFFF is a character like others
    EXPECT_EQ(TitleCase(interpreter, u""), u"");

    const std::u16string delimiters = u" -";
    // Once the hyphen is a delimiter, "paul" is a word of its own and gets its capital; above, it
    // was part of "jean-paul".
    ASSERT_EQ(execwordchars(delimiters.data(), 2, true), 0);
    EXPECT_EQ(TitleCase(interpreter, u"jean-paul"), u"Jean-Paul");
    const std::u16string digits = u"0123456789";
    // With digits as the word characters "ABC" holds no word. The start of the text still counts
    // as a break, so 'A' stays and the rest is lowered.
    ASSERT_EQ(execwordchars(digits.data(), 10, false), 0);
    EXPECT_EQ(TitleCase(interpreter, u"ABC"), u"Abc");  // no boundary after the start
}

TEST_F(InterpreterTest, ErrorsNameTheOffendingTextTheReasonAndTheRecord) {
    execerror(kExecNotLogical, u"maybe");
    // Entry 41 has no place for the offending text, so the text is dropped.
    execerror(kExecDivisionByZero, u"ignored");
    // The offending text is shown up to 127 characters. At 127 it appears whole; at 128 it is cut
    // to 127 and an ellipsis follows.
    execerror(kExecNotLogical, std::u16string(127, u'x'));
    execerror(kExecNotLogical, std::u16string(128, u'y'));
    // A '%' inside the offending text must come out as it is and not be taken for another place to
    // fill.
    execerror(kExecNotLogical, u"100%");
    // The reason goes in quotes before the message's own final period. It loses one closing mark
    // at most: "Not Found." drops its period, while "etc..." keeps two of its three.
    execerror(kExecFileNotFound, u"photo.jpg", u"Not Found.");
    execerror(kExecFileUnreadable, u"a", u"etc...");
    execerror(kExecFileUnreadable, u"a", u"done!");
    // The record number is 0 up to here, and the messages above carry none. With 3 set, " #3!" is
    // appended.
    run.GetInterpreter().recordNumber = 3;
    execerror(kExecNoDigits, u"abc");
    const std::vector<std::u16string> expected = {
        u"E13(maybe)",
        u"E41",
        u"E13(" + std::u16string(127, u'x') + u")",
        u"E13(" + std::u16string(127, u'y') + u"\u2026)",
        u"E13(100%)",
        u"E47(photo.jpg): \"Not Found\".",
        u"E48(a): \"etc..\".",
        u"E48(a): \"done\".",
        u"E15(abc) #3!",
    };
    EXPECT_EQ(alerts.warnings, expected);
    EXPECT_EQ(GetWarningCount(), 9);
}

TEST_F(InterpreterTest, InternalErrorsCountAndSkippedPicturesAreSummed) {
    execinternalerror("execexprnode 4");
    EXPECT_EQ(alerts.internalErrors, std::vector<std::u16string>{u"execexprnode 4"});
    // An internal error raises the warning count even though the handler gets it through a
    // separate call.
    EXPECT_EQ(GetWarningCount(), 1);
    run.GetInterpreter().recordNumber = 2;  // the summary carries no record number
    // Zero posts nothing, one has a message of its own, and five fills the '%' of the other. These
    // go out as errors and leave the warning count at 1.
    execskippedsummary(0);
    execskippedsummary(1);
    execskippedsummary(5);
    EXPECT_EQ(alerts.errors, (std::vector<std::u16string>{u"one skipped", u"5 skipped"}));
    EXPECT_EQ(GetWarningCount(), 1);
}

TEST_F(InterpreterTest, NumbersArePlainDecimals) {
    const struct {
        std::u16string_view text;
        std::optional<double> number;
        int32 error;
    } cases[] = {
        {u"12", 12, 0},
        {u"  -0.5  ", -0.5, 0},
        {u"1.25", 1.25, 0},
        {u".5", 0.5, 0},
        {u"- 5", -5, 0},
        {u"", std::nullopt, kExecNoDigits},
        {u".", std::nullopt, kExecNoDigits},
        {u"1.5.2", std::nullopt, kExecSecondPoint},
        {u"5-", std::nullopt, kExecMinusAfterDigits},
        {u"--5", std::nullopt, kExecSecondMinus},
        {u"-", std::nullopt, kExecMinusAlone},
        {u"-.", std::nullopt, kExecMinusAlone},
        {u"1 2", std::nullopt, kExecSpaceInNumber},
        {u"+1", std::nullopt, kExecNotNumberCharacter},
        {u"1e5", std::nullopt, kExecNotNumberCharacter},
        {u"1,000", std::nullopt, kExecNotNumberCharacter},
    };
    for (const auto& c : cases) {
        // Warning gives "" when several are posted, so warnings left from the case before would
        // hide this one.
        alerts.warnings.clear();
        // The cases show which fault is named when two could be: "-." is a minus alone, not a
        // value without digits. A space may follow the minus, as in "- 5", but not stand between
        // digits.
        EXPECT_EQ(execnumber(c.text, true, true, true), c.number) << PrintUTF8(c.text);
        EXPECT_EQ(Warning(), c.error ? Message(c.error, c.text) : u"") << PrintUTF8(c.text);
    }
    // Without digits required the empty value is 0; without report nothing is posted.
    alerts.warnings.clear();
    EXPECT_EQ(execnumber(u"", false, true, true), 0.0);
    // The same kind of value passed above with all flags set, so the cleared flags here both
    // refuse the fraction and keep the refusal silent.
    EXPECT_EQ(execnumber(u"1.5", true, false, false), std::nullopt);
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(InterpreterTest, IntegersAreReadExactlyAndSaturate) {
    EXPECT_EQ(execinteger(u"", true), 0);
    EXPECT_EQ(execinteger(u"9223372036854775807", true), INT64_MAX);
    // This is 2 to the power 53, plus 1. A double would round it to ...992, so the digits must not
    // pass through one.
    EXPECT_EQ(execinteger(u"9007199254740993", true), 9007199254740993);  // beyond a double's digits
    // A value too large for 64 bits stops at the limit and counts as read: no warning is posted
    // for it.
    EXPECT_EQ(execinteger(u"99999999999999999999999", true), INT64_MAX);
    EXPECT_EQ(execinteger(u"-9223372036854775808", true), INT64_MIN);
    EXPECT_EQ(execinteger(u"-99999999999999999999999", true), INT64_MIN);
    EXPECT_EQ(execinteger(u"-0", true), 0);
    EXPECT_TRUE(alerts.warnings.empty());
    EXPECT_EQ(execinteger(u"3.5", true), std::nullopt);
    EXPECT_EQ(Warning(), u"E16(3.5)");
}

TEST_F(InterpreterTest, LogicalsAreTrueAndFalseInAnyCase) {
    EXPECT_EQ(execlogical(u"true"), true);
    EXPECT_EQ(execlogical(u"TRUE"), true);
    EXPECT_EQ(execlogical(u"False"), false);
    // Empty text is neither true nor false, and the caller must tell that missing answer from
    // false.
    EXPECT_EQ(execlogical(u""), std::nullopt);
    EXPECT_EQ(execlogical(u"yes"), std::nullopt);
    // The whole text has to match; starting with "true" is not enough.
    EXPECT_EQ(execlogical(u"truest"), std::nullopt);
}

TEST_F(InterpreterTest, FindCountsCodePointsAtPrimaryStrength) {
    // Positions count from 1, and 0 means not found.
    EXPECT_EQ(execfind(u"hello", u"lo", 1), 4);
    // The third argument is where the search starts, but the answer still counts from the start of
    // the text: 4, not 1.
    EXPECT_EQ(execfind(u"hello", u"lo", 4), 4);
    EXPECT_EQ(execfind(u"hello", u"lo", 5), 0);
    EXPECT_EQ(execfind(u"hello", u"L", 1), 3);
    EXPECT_EQ(execfind(u"hello", u"ELL", 1), 2);
    // Primary strength ignores accents as well as case.
    EXPECT_EQ(execfind(u"r\u00E9sum\u00E9", u"resume", 1), 1);
    // The emoji takes two UTF-16 units but is one code point, so 'x' is at 2, not 3.
    EXPECT_EQ(execfind(u"\U0001F600x", u"x", 1), 2);
    EXPECT_EQ(execfind(u"hello", u"z", 1), 0);
    EXPECT_EQ(execfind(u"hello", u"", 1), 0);
    EXPECT_EQ(execfind(u"", u"a", 1), 0);
    // A start before the first character or past the end finds nothing, even when the text is
    // there.
    EXPECT_EQ(execfind(u"hello", u"h", 0), 0);
    EXPECT_EQ(execfind(u"hello", u"h", 99), 0);
}

TEST_F(InterpreterTest, ChunksCountPiecesCharactersAndWords) {
    EXPECT_EQ(execchunk(u"a,b,c", 2, 2, U','), u"b");
    // An end past the last piece stops at the last piece, and the separators inside the range are
    // kept.
    EXPECT_EQ(execchunk(u"a,b,c", 2, 9, U','), u"b,c");
    EXPECT_EQ(execchunk(u"a,b,c", 4, 4, U','), u"");
    // A start below 1 counts as 1, but a range that ends before piece 1 or before its own start is
    // empty.
    EXPECT_EQ(execchunk(u"a,b,c", 0, 1, U','), u"a");
    EXPECT_EQ(execchunk(u"a,b,c", 3, 2, U','), u"");
    EXPECT_EQ(execchunk(u"a,b,c", -1, 0, U','), u"");
    EXPECT_EQ(execchunk(u"x\ry\r", 2, 2, U'\r'), u"y");
    EXPECT_EQ(execchunk(u"x\ry\r", 3, 3, U'\r'), u"");  // no empty piece after the last separator
    // A range that runs past the last piece keeps the closing separator, while piece 2 alone
    // leaves it out.
    EXPECT_EQ(execchunk(u"x\ry\r", 1, 5, U'\r'), u"x\ry\r");
    // Two separators in a row do hold an empty piece between them, which is why 'c' is the third.
    EXPECT_EQ(execchunk(u"a,,c", 2, 2, U','), u"");
    EXPECT_EQ(execchunk(u"a,,c", 3, 3, U','), u"c");
    EXPECT_EQ(execchunk(u"a\U0001F600b", 2, 2, U'\U0001F600'), u"b");

    EXPECT_EQ(execcharacters(u"r\u00E9sum\u00E9", 2, 3), u"\u00E9s");
    EXPECT_EQ(execcharacters(u"a\U0001F600b", 2, 2), u"\U0001F600");
    EXPECT_EQ(execcharacters(u"abc", 9, 9), u"");
    EXPECT_EQ(execcharacters(u"abc", 0, 2), u"ab");
    EXPECT_EQ(execcharacters(u"abc", 2, 1), u"");

    EXPECT_EQ(execwords(u"  one  two three ", 2, 2), u"two");
    // A range past the last word runs to the end of the text, trailing space included.
    EXPECT_EQ(execwords(u"  one  two three ", 2, 9), u"two three ");
    EXPECT_EQ(execwords(u"  one  two three ", 4, 4), u"");
    // Here the range ends with its last word. Spaces before the first word are left out, and the
    // two between the words stay.
    EXPECT_EQ(execwords(u"  one  two three ", 1, 2), u"one  two");
}

TEST_F(InterpreterTest, ExecfreeLeavesNothingAndExecinitMakesItAgain) {
    execfree();
    EXPECT_EQ(run.GetInterpreter().collator, nullptr);
    EXPECT_EQ(run.GetInterpreter().wordCharacters, nullptr);
    for (const ZqDelimitedRecord* record : run.GetInterpreter().records)
        EXPECT_EQ(record, nullptr);
    // The state has to be made again before the test ends, since the fixture's scope frees it once
    // more.
    EXPECT_EQ(execinit(), 0);
    EXPECT_NE(run.GetInterpreter().collator, nullptr);
    // The new record buffers are there and empty.
    EXPECT_EQ(execfield(kNextRecord, 0), u"");
}

}  // namespace
