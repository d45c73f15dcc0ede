// The tagged-text form of the core's custom text attributes: their value texts written plainly and
// escaped, read back with their statuses, their descriptions, and their trip through the host's
// tagged text and ICML with the text that carries them.

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>

#include "foundation/custom_text_attributes.h"
#include "foundation/memory_xfer_bytes.h"
#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/icml.h"
#include "host/import_providers.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/tagged_text.h"
#include "host/testing/document_builder.h"
#include "host/testing/story_imports.h"
#include "host/testing/utf8.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

template <class I>
InterfacePtr<I> Make(ClassID cls) {
    // Asks the new object for the default interface of I, so the same class can be made as its
    // value interface or directly as IAttrImportExport.
    return InterfacePtr<I>(static_cast<I*>(CreateObject(cls, PMIID{I::kDefaultIID})));
}

using host::testing::PrintUTF8;

// Reaches another interface of the same object: a test sets a value through its own interface,
// then writes or reads it through IAttrImportExport.
template <class I>
InterfacePtr<I> As(IPMUnknown* object) {
    return InterfacePtr<I>(object, UseDefaultIID());
}

// The plain form still escapes what the value's own fields need, such as a comma inside a mark's
// name, but leaves characters that matter to tags, such as < and !, as they are.
std::u16string Plain(IPMUnknown* attribute) {
    return std::u16string(As<IAttrImportExport>(attribute)->GetValueText(nullptr).View());
}

// The value as tagged text carries it inside a tag.
std::u16string Escaped(IPMUnknown* attribute) {
    ZqMemoryXferBytes bytes;
    {
        // The stream lives in a block of its own, so it is flushed and gone before the bytes it
        // wrote are read.
        std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
        As<IAttrImportExport>(attribute)->WriteValue(stream.get(), IAttrImportExport::kUTF16Format, nullptr);
        stream->Flush();
    }
    // The length is in bytes and a UTF-16 unit takes two: the six units of A,x\,y come back from
    // 12 bytes.
    std::u16string units(bytes.GetLength() / 2, u'\0');
    // Writing leaves the position after the last byte, so reading has to start over from the
    // front.
    bytes.Seek(0, kSeekFromStart);
    bytes.Read(units.data(), static_cast<uint32>(units.size() * 2));
    return units;
}

// Answers the attribute's own status, 0 when the text was taken; the tests below show which faults
// give 1, 2 or 3.
int32 Read(IPMUnknown* attribute, std::u16string_view text) {
    return As<IAttrImportExport>(attribute)->ReadValueText(
        PMString(text.data(), static_cast<int32>(text.size())), nullptr);
}

struct AttributeValueTexts : ::testing::Test {
    // The attribute classes come from the core plug-in, so no object can be made before this. A
    // failed load here ends the test before its body runs.
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)); }
    void TearDown() override { GetPlugIn()->Unload(); }
};

TEST_F(AttributeValueTexts, MarksWriteTheirKindAndNameInBothForms) {
    struct Case {
        int32 kind;
        std::u16string name, plain, escaped;
    };
    // A comma that is the kind is escaped in both forms, since a bare one would separate the
    // fields. The escaped form also guards tag characters wherever they stand: kind * becomes \*,
    // and Hi! becomes Hi\! while the dot and hyphen stay bare. Kind 0 means no mark and writes
    // nothing, even with a name.
    const Case cases[] = {
        {'A', u"", u"A", u"A"},
        {'A', u"Intro", u"A,Intro", u"A,Intro"},
        {'A', u"x,y", u"A,x\\,y", u"A,x\\,y"},
        {'A', u"Hi! a.b-c", u"A,Hi! a.b-c", u"A,Hi\\! a.b-c"},
        {'*', u"", u"*", u"\\*"},
        {',', u"", u"\\,", u"\\,"},
        {'A', u"a\\b", u"A,a\\\\b", u"A,a\\\\b"},
        {'A', u"<b>", u"A,<b>", u"A,\\<b\\>"},
        {'A', u"tab\there\nnow", u"A,tabherenow", u"A,tabherenow"},
        {0x1F600, u"", u"\U0001F600", u"\U0001F600"},
        {0, u"gone", u"", u""},
    };
    for (const Case& c : cases) {
        auto mark = Make<ITextAttrMark>(kTAMarkBoss);
        mark->Set(c.kind, WideString(c.name));
        EXPECT_EQ(Plain(mark.get()), c.plain) << c.kind;
        EXPECT_EQ(Escaped(mark.get()), c.escaped) << c.kind;
        // Kind 0 wrote an empty text, which reading refuses with status 2, so there is nothing to
        // read back.
        if (c.plain.empty())
            continue;
        // One reader takes both forms, because a backslash gives the character after it whether or
        // not that character needed one.
        for (const std::u16string& text : {c.plain, c.escaped}) {
            auto read = Make<ITextAttrMark>(kTAMarkBoss);
            ASSERT_EQ(Read(read.get(), text), IAttrImportExport::kValueTaken);
            EXPECT_EQ(read->GetKind(), c.kind);
            // Compares the written text and not the name that was set: the name with a tab and a
            // line feed loses both when written and can only come back as tabherenow.
            EXPECT_EQ(Plain(read.get()), c.plain);
        }
    }
}

TEST_F(AttributeValueTexts, MarksReadTheirTextOrAnswerWhyNot) {
    struct Case {
        std::u16string text;
        int32 status, kind;
        std::u16string name;
    };
    // The kind must be exactly one character, so an empty one, two letters or a lone tab give 2; a
    // backslash with nothing after it gives 3. In \,,a\,b the first comma is the kind, the second
    // separates, and the third belongs to the name, giving a,b. A third field is dropped.
    const Case cases[] = {
        {u"A", 0, 'A', u""},
        {u"A,Intro,ignored", 0, 'A', u"Intro"},
        {u"\\,,a\\,b", 0, ',', u"a,b"},
        {u"\U0001F600,x", 0, 0x1F600, u"x"},
        {u"", 2, 0, u""},
        {u"AB,x", 2, 0, u""},
        {u",x", 2, 0, u""},
        {u"\t", 2, 0, u""},
        {u"A\\", 3, 0, u""},
        {u"A,x\\", 3, 0, u""},
    };
    for (const Case& c : cases) {
        auto mark = Make<ITextAttrMark>(kTAMarkBoss);
        EXPECT_EQ(Read(mark.get(), c.text), c.status) << PrintUTF8(c.text);
        // For the refused texts this expects kind 0 and an empty name, so a text that fails in its
        // second field, such as A,x\, must not leave the A behind.
        EXPECT_EQ(mark->GetKind(), c.kind) << PrintUTF8(c.text);
        EXPECT_EQ(mark->GetName(), WideString(c.name)) << PrintUTF8(c.text);
    }
    // Reading makes a new stamp, as every setting does.
    auto mark = Make<ITextAttrMark>(kTAMarkBoss);
    ASSERT_EQ(Read(mark.get(), u"A"), 0);
    EXPECT_NE(mark->GetStamp(), 0u);
}

TEST_F(AttributeValueTexts, MarkReferencesWriteFourFields) {
    struct Case {
        int32 markChar;
        bool first, onPage, optionS, continued;
        int16 limit;
        std::u16string name, plain, escaped;
    };
    // The fields are the mark character, the flags, the limit and the name. The flags are letters:
    // f for first, p for on page, s for the S option and c for continued. A limit of 0 is written
    // as an empty field, while 3 and -2 are written as numbers. All three separating commas stay
    // even when the fields between them are empty, as in \,,,, for a comma with nothing set.
    const Case cases[] = {
        {'A', true, true, false, false, 0, u"", u"A,fp,,", u"A,fp,,"},
        {'A', true, true, false, true, 3, u"(cont.)", u"A,fpc,3,(cont.)", u"A,fpc,3,\\(cont.\\)"},
        {'B', false, false, true, false, -2, u"a,b", u"B,s,-2,a\\,b", u"B,s,-2,a\\,b"},
        {',', false, false, false, false, 0, u"", u"\\,,,,", u"\\,,,,"},
        {0, true, true, false, false, 3, u"x", u"", u""},
    };
    for (const Case& c : cases) {
        auto ref = Make<ITextAttrMarkRef>(kTAMarkRefBoss);
        ref->Set(c.markChar, c.first, c.onPage, c.optionS, c.limit, c.continued, WideString(c.name));
        EXPECT_EQ(Plain(ref.get()), c.plain) << PrintUTF8(c.plain);
        EXPECT_EQ(Escaped(ref.get()), c.escaped) << PrintUTF8(c.plain);
        // A mark character of 0 writes nothing whatever the other fields hold, so the last case
        // has no text to read back.
        if (c.plain.empty())
            continue;
        for (const std::u16string& text : {c.plain, c.escaped}) {
            auto read = Make<ITextAttrMarkRef>(kTAMarkRefBoss);
            ASSERT_EQ(Read(read.get(), text), IAttrImportExport::kValueTaken) << PrintUTF8(text);
            EXPECT_EQ(read->GetMarkChar(), c.markChar);
            EXPECT_EQ(read->IsFirst() != 0, c.first);
            EXPECT_EQ(read->IsOnPage() != 0, c.onPage);
            EXPECT_EQ(read->GetOptionS() != 0, c.optionS);
            EXPECT_EQ(read->IsContinued() != 0, c.continued);
            EXPECT_EQ(read->GetOccurrence(), c.limit);
            EXPECT_EQ(read->GetName(), WideString(c.name));
        }
    }
}

TEST_F(AttributeValueTexts, MarkReferencesReadTheirTextOrAnswerWhyNot) {
    struct Case {
        std::u16string text;
        int32 status;
    };
    // Status 1 means the text ends before the limit field, 2 a mark character or limit out of
    // range, and 3 a malformed field. The limit has to be closed by its comma: A,PfSc,, is taken,
    // A,fp, gives 3 and A,fp gives 1. Limits cover 16 bits, so -32768 and 32767 pass and 40000
    // does not. Flag letters count in either case, and a fifth field does no harm.
    const Case cases[] = {
        {u"A,PfSc,,", 0}, {u"A,,-32768,x,y", 0}, {u"A,,32767,", 0}, {u"A,fp", 1},      {u"A", 1},
        {u"A,f p,,", 3},  {u"A,x,,", 3},         {u"A,fp,", 3},     {u"A,,40000,", 2}, {u"A,,-40000,", 2},
        {u"A,,4x,", 3},   {u"A,,1.5,", 3},       {u"AB,,,", 2},     {u",,,", 2},       {u"A\\", 3},
        {u"A,,,x\\", 3},  {u"\U0001F600,,,", 0},
    };
    for (const Case& c : cases) {
        auto ref = Make<ITextAttrMarkRef>(kTAMarkRefBoss);
        EXPECT_EQ(Read(ref.get(), c.text), c.status) << PrintUTF8(c.text);
        if (c.status != 0) {
            // Fields are not stored one by one: A,,40000, has a good mark character, yet the
            // reference still holds 0 after the refusal.
            EXPECT_EQ(ref->GetMarkChar(), 0) << PrintUTF8(c.text);
        }
    }
}

TEST_F(AttributeValueTexts, SubStoryNamesAreOneFieldCommasAndAll) {
    struct Case {
        std::u16string name, plain, escaped;
    };
    // With a single field a comma separates nothing, so the plain form leaves it bare and reading
    // keeps it in the name. A backslash is doubled in both forms, as it would otherwise swallow
    // itself on reading.
    const Case cases[] = {
        {u"a,b", u"a,b", u"a\\,b"},
        {u"a\\b", u"a\\\\b", u"a\\\\b"},
        {u"x\ty", u"xy", u"xy"},
        {u"<Prices>", u"<Prices>", u"\\<Prices\\>"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        auto name = Make<ITextAttrWideString>(kTASubStoryBoss);
        name->Set(WideString(c.name));
        EXPECT_EQ(Plain(name.get()), c.plain);
        EXPECT_EQ(Escaped(name.get()), c.escaped);
        for (const std::u16string& text : {c.plain, c.escaped}) {
            auto read = Make<ITextAttrWideString>(kTASubStoryBoss);
            // Starting from another name makes the empty case count: reading an empty text must
            // clear the name, not leave it alone.
            read->Set(WideString(u"old"));
            ASSERT_EQ(Read(read.get(), text), IAttrImportExport::kValueTaken);
            EXPECT_EQ(Plain(read.get()), c.plain);
        }
    }
    auto name = Make<ITextAttrWideString>(kTASubStoryBoss);
    name->Set(WideString(u"kept"));
    // A backslash at the end has nothing to escape, so the text is refused and the name held
    // before stays.
    EXPECT_EQ(Read(name.get(), u"x\\"), IAttrImportExport::kValueBelowRange);
    EXPECT_EQ(name->Get(), WideString(u"kept"));
}

// A value read writes the text it was read from: code units below 0x20, which no value text
// carries, are left out on reading as on writing, wherever they stand.
TEST_F(AttributeValueTexts, ControlUnitsAreLeftOutOnReadingAsOnWriting) {
    using namespace std::string_literals;
    struct Case {
        ClassID cls;
        std::u16string text, plain;
    };
    // The s suffix keeps each literal's full length, so the zero units in it reach the reader; a
    // plain literal would end at the first one. A backslash before a control unit goes with it:
    // Prices followed by a backslash and 0x07 reads as Prices, although a backslash at the very
    // end is refused.
    const Case cases[] = {
        {kTAMarkBoss, u"\U0001F600,\0\0\0"s, u"\U0001F600"},  // a name of control units is no name
        {kTAMarkBoss, u"A,\x01In\\\ttro\r"s, u"A,Intro"},
        {kTAMarkBoss, u"\nA"s, u"A"},
        {kTAMarkRefBoss, u"A,f,2,\x1F(cont.)\0"s, u"A,f,2,(cont.)"},
        {kTASubStoryBoss, u"\r\nPrices\\\x07"s, u"Prices"},
    };
    for (const Case& c : cases) {
        auto read = Make<IAttrImportExport>(c.cls);
        ASSERT_EQ(Read(read.get(), c.text), IAttrImportExport::kValueTaken) << PrintUTF8(c.plain);
        EXPECT_EQ(Plain(read.get()), c.plain);
        // Reading the written text must give the same text again, so a value does not change
        // further on a second trip.
        auto again = Make<IAttrImportExport>(c.cls);
        ASSERT_EQ(Read(again.get(), c.plain), IAttrImportExport::kValueTaken) << PrintUTF8(c.plain);
        EXPECT_EQ(Plain(again.get()), c.plain);
    }
}

TEST_F(AttributeValueTexts, TagsNameTheirClassesAndValues) {
    struct Case {
        ClassID cls;
        const char *longName, *shortName;
        PMIID valueIID;
    };
    // The long and short names are what documents carry in their tags, so changing one here means
    // that files written with the old name no longer match it.
    const Case cases[] = {
        {kTAMarkBoss, "cZqMark", "czqm", IID_ITEXTATTRMARK},
        {kTAMarkRefBoss, "cZqMarkRef", "czqmr", IID_ITEXTATTRMARKREF},
        {kTASubStoryBoss, "cZqSubStory", "czqss", PMIID{ITextAttrWideString::kDefaultIID}},
    };
    for (const Case& c : cases) {
        auto tags = Make<IAttrImportExport>(c.cls);
        ASSERT_TRUE(tags);
        EXPECT_EQ(tags->GetLongTagName().GetUTF8String(), c.longName);
        EXPECT_EQ(tags->GetShortTagName().GetUTF8String(), c.shortName);
        // Tag names and value texts are data, so they must not be marked for translation, which
        // could change them with the user's language.
        EXPECT_FALSE(tags->GetLongTagName().GetTranslatable());
        EXPECT_FALSE(tags->GetValueText(nullptr).GetTranslatable());
        EXPECT_EQ(tags->GetValueIID(), c.valueIID);
        EXPECT_EQ(tags->GetAttributeClass(), c.cls);
    }
}

TEST_F(AttributeValueTexts, ReportsDescribeTheValue) {
    auto describe = [](IPMUnknown* attribute) {
        // The text starts with content of its own to show that the description is appended and not
        // put in its place.
        PMString text("before ");
        As<IAttrReport>(attribute)->AppendDescription(&text);
        EXPECT_FALSE(text.GetTranslatable());
        return text.GetUTF8String();
    };
    auto mark = Make<ITextAttrMark>(kTAMarkBoss);
    mark->Set('A', WideString(u"Intro"));
    EXPECT_EQ(describe(mark.get()), "before + Corvel Mark: 'A' \"Intro\"");
    // Only the kind's low byte, as one character.
    mark->Set(0x141, WideString());
    // 0x141 keeps only 0x41, which is the letter A.
    EXPECT_EQ(describe(mark.get()), "before + Corvel Mark: 'A' \"\"");

    auto ref = Make<ITextAttrMarkRef>(kTAMarkRefBoss);
    ref->Set('H', 1, 1, 0, 0, 0, WideString());
    // The two flags after the character choose the words: first or last, then page or spread. The
    // two calls here cover both on and both off.
    EXPECT_EQ(describe(ref.get()), "before + Corvel MarkRef: 'H'first on page");
    ref->Set('H', 0, 0, 0, 0, 0, WideString());
    EXPECT_EQ(describe(ref.get()), "before + Corvel MarkRef: 'H'last on spread");

    auto name = Make<ITextAttrWideString>(kTASubStoryBoss);
    name->Set(WideString(u"Prices"));
    EXPECT_EQ(describe(name.get()), "before + Corvel SubStoryName: \"Prices\"");
}

// A story whose text carries a mark, a mark reference and a sub-story name whose texts need
// escapes, written by the host and read back into a new story.
struct AttributeTrips : AttributeValueTexts {
    // Built with the fixture, before SetUp loads the plug-in, and destroyed after TearDown has
    // unloaded it.
    host::testing::DocumentBuilder builder;
    // Initialised from the builder, so it has to stay declared after it.
    IDataBase* db = builder.GetDataBase();

    void Apply(UID story, int32 start, int32 length, IPMUnknown* attribute) {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<ITextAttributeUtils> utils(UtilsBoss::QueryUtils<ITextAttributeUtils>());
        InterfacePtr<ICommand> cmd(
            utils->BuildApplyTextAttrCmd(model.get(), start, length, attribute, host::kCharAttrStrandBoss));
        // A failed ASSERT leaves only this helper; the calling test goes on with the attribute not
        // applied.
        ASSERT_TRUE(cmd);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    }
    UID MarkedStory() {
        // The three spans below are Heading at 0 to 6, ref at 8 to 10 and 12.50 at 12 to 16. The
        // spaces between them and the word rest, from 18, carry no attribute. The 22 units and
        // these starts are repeated in ExpectSameAttributes and must change together.
        const UID story = builder.AddStory(u"Heading ref 12.50 rest");
        auto mark = Make<ITextAttrMark>(kTAMarkBoss);
        mark->Set('A', WideString(u"In, <tro> \\"));
        Apply(story, 0, 7, mark.get());
        auto ref = Make<ITextAttrMarkRef>(kTAMarkRefBoss);
        // Takes the comma as the mark character and puts a comma, a backslash and angle brackets
        // into the name, so each kind of escape has to survive the trip.
        ref->Set(',', 1, 0, 1, 3, 1, WideString(u"(cont.), \\ <b>"));
        Apply(story, 8, 3, ref.get());
        auto name = Make<ITextAttrWideString>(kTASubStoryBoss);
        name->Set(WideString(u"Prices, \\net\\ <x>"));
        Apply(story, 12, 5, name.get());
        return story;
    }
    // The plain value text of the class at an index; empty without one.
    std::u16string ValueAt(UID story, int32 index, ClassID cls, int32* runLength = nullptr) {
        InterfacePtr<ITextScanner> scanner(db, story, UseDefaultIID());
        int32 length = 0;
        InterfacePtr<IPMUnknown> value(
            scanner->QueryAttributeAt(index, cls, PMIID{IAttrImportExport::kDefaultIID}, &length));
        if (runLength)
            *runLength = length;
        // No attribute at the index gives an empty text, which is how the tests tell that a place
        // is unmarked.
        if (!value)
            return {};
        return Plain(value.get());
    }
    void ExpectSameAttributes(UID original, UID copy) {
        InterfacePtr<ITextModel> model(db, copy, UseDefaultIID());
        EXPECT_EQ(model->GetText(0, 22), u"Heading ref 12.50 rest");
        for (const auto& [index, cls] :
             {std::pair{0, kTAMarkBoss}, std::pair{8, kTAMarkRefBoss}, std::pair{12, kTASubStoryBoss}}) {
            int32 length = 0, originalLength = 0;
            const std::u16string value = ValueAt(copy, index, cls, &length);
            // Checked first, because two empty texts would compare equal and hide an attribute
            // lost on both sides.
            EXPECT_FALSE(value.empty()) << index;
            EXPECT_EQ(value, ValueAt(original, index, cls, &originalLength)) << index;
            // Equal run lengths show that the attribute ends where it did, not just that it starts
            // at the right unit.
            EXPECT_EQ(length, originalLength) << index;
        }
        // Index 18 is the r of rest, after all three spans, where the mark from the heading must
        // not have spread.
        EXPECT_TRUE(ValueAt(copy, 18, kTAMarkBoss).empty());
    }
    UID ImportWith(ClassID provider, const std::string& bytes) {
        ErrorCode result = kFailure;
        const UIDRef story = host::testing::ImportStoryBytes(db, provider, bytes, &result);
        EXPECT_EQ(result, kSuccess);
        // The error code is global and outlives the import, so it is reset here to keep one
        // failure from reaching later commands.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return story.GetUID();
    }
    std::u16string TaggedTextOf(UID story) {
        std::u16string text;
        // The ASSERT macros return without a value, so a helper that returns text has to use
        // EXPECT and carry on.
        EXPECT_TRUE(host::WriteTaggedText(UIDRef(db, story), &text));
        return text;
    }
    UID ImportTaggedText(const std::u16string& text) {
        const std::vector<uint8> bytes = host::TaggedTextFileBytes(text);
        // Built from a range and not from a pointer, so a zero byte among the bytes does not cut
        // the file short.
        return ImportWith(host::kTaggedTextImportProviderBoss, std::string(bytes.begin(), bytes.end()));
    }
    std::string ICMLOf(UID story) {
        ZqMemoryXferBytes bytes;
        {
            std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
            EXPECT_EQ(UtilsBoss::QueryUtils<IICMLExportUtils>()->ExportStoryAsICML(UIDList(db, story),
                                                                                   stream.get()),
                      kSuccess);
            stream->Flush();
        }
        // Here one char holds one byte, so the length is used as it is, unlike the UTF-16 units in
        // Escaped.
        std::string icml(bytes.GetLength(), '\0');
        bytes.Seek(0, kSeekFromStart);
        bytes.Read(icml.data(), static_cast<uint32>(icml.size()));
        return icml;
    }
};

TEST_F(AttributeTrips, ThroughTheHostsTaggedText) {
    const UID story = MarkedStory();
    const std::u16string text = TaggedTextOf(story);
    // Shows that the attribute was really written as a tag, before the copy is compared.
    EXPECT_NE(text.find(u"<cZqMarkRef:"), std::u16string::npos);
    const UID copy = ImportTaggedText(text);
    // Stops here when nothing was imported, since the comparison reads the copy's text model
    // without testing it.
    ASSERT_NE(copy, kInvalidUID);
    ExpectSameAttributes(story, copy);
}

TEST_F(AttributeTrips, ThroughICML) {
    const UID story = MarkedStory();
    const std::string icml = ICMLOf(story);
    // In ICML the long tag name serves as an XML attribute name, with the value text between the
    // quotes.
    EXPECT_NE(icml.find("cZqSubStory=\""), std::string::npos);
    const UID copy = ImportWith(host::kICMLImportProviderBoss, icml);
    ASSERT_NE(copy, kInvalidUID);
    ExpectSameAttributes(story, copy);
}

// A hidden mark keeps its text in the mark over one U+FEFF that marks no anchor: written as
// tagged text or as ICML and read back, alone or beside an inline frame, the U+FEFF and its mark
// come back.
TEST_F(AttributeTrips, HiddenMarksSurviveTheHostsFormats) {
    struct Format {
        const char* name;
        std::function<UID(UID)> trip;
    };
    // Each trip writes a story in one format and imports it as a new story, so the loop below can
    // check both formats alike.
    const Format formats[] = {
        {"tagged text", [this](UID story) { return ImportTaggedText(TaggedTextOf(story)); }},
        {"ICML", [this](UID story) { return ImportWith(host::kICMLImportProviderBoss, ICMLOf(story)); }},
    };
    for (const Format& format : formats) {
        for (const bool besideAnInlineFrame : {false, true}) {
            const UID story = builder.AddStory(u"Page \uFEFF one");
            auto mark = Make<ITextAttrMark>(kTAMarkBoss);
            mark->Set('H', WideString(u"12"));
            // Page and its space take indexes 0 to 4, so the mark covers just the U+FEFF at 5.
            Apply(story, 5, 1, mark.get());
            if (besideAnInlineFrame)
                builder.AddInlineFrame(story, 6, 20, 10);
            const UID copy = format.trip(story);
            ASSERT_NE(copy, kInvalidUID) << format.name;
            InterfacePtr<ITextModel> model(db, copy, UseDefaultIID());
            const std::u16string text = model->GetText(0, model->TotalLength());
            // The carrier is searched for and not assumed at 5; the first U+FEFF found must be the
            // one with the mark, also when a frame was put in right after it.
            const std::size_t carrier = text.find(u'\uFEFF');
            ASSERT_NE(carrier, std::u16string::npos)
                << format.name << " beside a frame: " << besideAnInlineFrame;
            EXPECT_EQ(ValueAt(copy, static_cast<int32>(carrier), kTAMarkBoss), u"H,12") << format.name;
            // The P at the start must stay unmarked: a mark that came back over the whole text
            // would pass the check before this one.
            EXPECT_TRUE(ValueAt(copy, 0, kTAMarkBoss).empty()) << format.name;
        }
    }
}

// A value the attribute refuses stops the host's tagged-text import at its place, with the
// tag and the value; the good ones are taken. ICML leaves the refused value out and keeps the text.
TEST_F(AttributeTrips, BadValuesAreRefusedInTaggedTextAndLeftOutOfICML) {
    const std::pair<const char16_t*, const char*> refused[] = {
        {u"<cZqMarkRef:A,x,,>bad",
         "line 2, column 1: <cZqMarkRef> does not take \"A,x,,\", at \"<cZqMarkRef:A,x,,>bad\""},
        {u"<cZqMark:AB>two", "line 2, column 1: <cZqMark> does not take \"AB\", at \"<cZqMark:AB>two\""},
        {u"<czqmr:A,,40000,>far",
         "line 2, column 1: <czqmr> does not take \"A,,40000,\", at \"<czqmr:A,,40000,>far\""},
    };
    for (const auto& [tagged, why] : refused) {
        const std::vector<uint8> bytes =
            host::TaggedTextFileBytes(u"<UNICODE-MAC>\r" + std::u16string(tagged));
        // Starts as success, so the failure expected below can only come from the import.
        ErrorCode result = kSuccess;
        const UIDRef story = host::testing::ImportStoryBytes(
            db, host::kTaggedTextImportProviderBoss, std::string(bytes.begin(), bytes.end()), &result);
        EXPECT_EQ(result, 1) << why;
        EXPECT_EQ(story.GetUID(), kInvalidUID) << why;
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString().GetUTF8String(), why);
        // Clears the failure before the next round, which would otherwise start with this error
        // still set.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    const UID story = ImportTaggedText(u"<UNICODE-MAC>\rbad<czqm:B,ok>good");
    ASSERT_NE(story, kInvalidUID);
    EXPECT_TRUE(ValueAt(story, 0, kTAMarkBoss).empty());
    // A tag acts from where it stands: bad takes indexes 0 to 2 and stays unmarked, and the mark
    // begins at 3 with the g of good.
    EXPECT_EQ(ValueAt(story, 3, kTAMarkBoss), u"B,ok");

    // Both values sit on one range: the limit 4x is malformed and refused, while the mark beside
    // it is good, so the refusal must cost neither the text nor its neighbour.
    const std::string icml =
        "<?xml version=\"1.0\"?><?aid SnippetType=\"StoryInterchange\"?><Document><Story>"
        "<ParagraphStyleRange><CharacterStyleRange cZqMarkRef=\"A,,4x,\" cZqMark=\"C\">"
        "<Content>kept</Content></CharacterStyleRange></ParagraphStyleRange></Story></Document>";
    const UID fromICML = ImportWith(host::kICMLImportProviderBoss, icml);
    ASSERT_NE(fromICML, kInvalidUID);
    EXPECT_TRUE(ValueAt(fromICML, 0, kTAMarkRefBoss).empty());
    EXPECT_EQ(ValueAt(fromICML, 0, kTAMarkBoss), u"C");
}

}  // namespace
