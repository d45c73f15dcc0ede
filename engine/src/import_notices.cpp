/*
 * Turns the figures a run gathered into finished messages for the user. RunNotices hands the same
 * survey and facts to seven checks in a fixed order, and each check appends at most one notice or
 * returns without one. Two shared tests, for a wrong separator and for data of only empty lines,
 * make the checks for mere consequences stay silent when the cause has its own notice. The texts
 * are built from the inside out: small helpers make translated fragments, which Message then sets
 * into a larger translated text. Nothing is kept between calls.
 */
#include "import_notices.h"

#include <string>

#include "foundation/ascii.h"
#include "host/string_utils.h"
#include "language/run_survey.h"

namespace {

// The result is data, not a string key, so it is marked to keep it from being translated when it
// is put into a message.
PMString Plain(const std::string& utf8) {
    PMString text(utf8.c_str());
    text.SetTranslatable(kFalse);
    return text;
}

PMString Number(int32 value) { return Plain(std::to_string(value)); }

// The length is passed along, so the units need no terminating zero.
PMString Units(const U16String& units) {
    PMString text(units.data(), static_cast<int32>(units.size()));
    text.SetTranslatable(kFalse);
    return text;
}

// The key's text, translated now, with ^1 to ^5 replaced.
PMString Message(const char* key, const PMString& p1 = {}, const PMString& p2 = {}, const PMString& p3 = {},
                 const PMString& p4 = {}, const PMString& p5 = {}) {
    PMString text(key, kTranslateDuringCall);
    // Translation has to come first, because the markers stand in the translated text and not in
    // the key.
    StringUtils::ReplaceStringParameters(&text, p1, p2, p3, p4, p5);
    // A finished text may itself become a parameter of another Message, as Fields and
    // ReadEncodingName use it, and must not be looked up again as a key.
    text.SetTranslatable(kFalse);
    return text;
}

// "1 field" or "N fields", as the keys say.
PMString Fields(int32 count) {
    // Zero takes the plural key; the singular key gets no number.
    return count == 1 ? Message("A671nField1") : Message("A671nFieldN", Number(count));
}

// Any value but 0 and 2 is named as Windows-1252.
PMString CharacterSetName(int32 characterSet) {
    switch (characterSet) {
    case 0:
        return Message("A671nMacRoman");
    case 2:
        return Message("A671nUTF8");
    default:
        return Message("A671nWindows1252");
    }
}

struct WideEncodingName {
    ZqTextEncoding encoding;
    const char* key;
};

// Only wide encodings are listed; any other falls through to the name of the import's character
// set. Calling the native order little-endian holds on a little-endian machine.
constexpr WideEncodingName kWideEncodingNames[] = {
    {kZqEncodingUTF16Native, "A671nUTF16LE"},
    {kZqEncodingUTF16Swapped, "A671nUTF16BE"},
    {kZqEncodingUTF32Native, "A671nUTF32LE"},
    {kZqEncodingUTF32Swapped, "A671nUTF32BE"},
};

// The encoding the data was read in: the import's character set, unless a byte-order mark or a
// guess chose UTF-16 or UTF-32, which the name then says.
PMString ReadEncodingName(const ImportReadFacts& facts) {
    for (const WideEncodingName& wide : kWideEncodingNames) {
        if (wide.encoding == facts.encoding)
            return facts.encodingGuessed ? Message("A671nGuessed", Message(wide.key)) : Message(wide.key);
    }
    return CharacterSetName(facts.characterSet);
}

PMString SeparatorName(UTF16TextChar separator) {
    // A tab would be invisible inside a message, so it is named in words.
    if (separator == u'\t')
        return Message("A671nTab");
    return Message("A671nCharacter", Units(U16String(1, separator)));
}

void NothingRead(const RunSurvey& survey, const ImportReadFacts& facts, std::vector<ImportNotice>& notices) {
    if (facts.recordsDone > 0)
        return;
    PMString text;
    // A last record of 0 means no limit, so it must not count as backwards. Range 5 to 3 is
    // backwards; range 5 to 0 over 3 records goes on to the next case and reports 3 records read
    // and a start at 5.
    if (facts.lastRecord > 0 && facts.lastRecord < facts.firstRecord)
        text = Message("A671nRangeBackwards", Number(facts.firstRecord), Number(facts.lastRecord));
    else if (survey.recordsRead > 0)
        text = Message(survey.recordsRead == 1 ? "A671nPastEnd1" : "A671nPastEndN",
                       Number(survey.recordsRead), Number(facts.firstRecord));
    else if (survey.titleFields > 0)
        text = Message("A671nTitleOnly");
    else
        text = Message("A671nNoRecords");
    notices.push_back({kNoticeNothingRead, 0, 0, text});
}

// Every record one field long, and the first holding another separator: the separator is wrong.
bool OneFieldWithOtherSeparator(const RunSurvey& survey) {
    // Without the test for records, 0 == 0 would hold for empty data. A title line of two or more
    // fields shows that the separator does split the text, so it rules this case out.
    return survey.recordsRead > 0 && survey.oneFieldRecords == survey.recordsRead &&
           survey.separatorInFirstRecord != 0 && survey.titleFields <= 1;
}

// Every record read an empty line, and no title line stood before them.
bool OnlyEmptyLines(const RunSurvey& survey) {
    return survey.recordsRead > 0 && survey.emptyRecords == survey.recordsRead && survey.titleFields == 0;
}

void EmptyLines(const RunSurvey& survey, std::vector<ImportNotice>& notices) {
    if (!OnlyEmptyLines(survey))
        return;
    notices.push_back({kNoticeEmptyLines, survey.recordsRead, 1,
                       Message(survey.recordsRead == 1 ? "A671nEmptyLines1" : "A671nEmptyLinesN",
                               Number(survey.recordsRead))});
}

// Records of another shape; not when the separator is wrong or the data holds only empty lines,
// which say it better.
void FieldCount(const RunSurvey& survey, std::vector<ImportNotice>& notices) {
    if (survey.shapeDifferences == 0 || OneFieldWithOtherSeparator(survey) || OnlyEmptyLines(survey))
        return;
    // The title line, when there is one, sets the expected shape; otherwise the declared fields
    // do. With 5 title fields, 40 records read, 2 differing and the first of them record 7 with 4
    // fields, the parameters are 2, 40, "5 fields", 7 and "4 fields".
    const bool title = survey.titleFields > 0;
    const bool one = survey.shapeDifferences == 1;
    const char* key = title ? (one ? "A671nShapeTitle1" : "A671nShapeTitleN")
                            : (one ? "A671nShapeFields1" : "A671nShapeFieldsN");
    notices.push_back({kNoticeFieldCount, survey.shapeDifferences, survey.firstDifferentRecord,
                       Message(key, Number(survey.shapeDifferences), Number(survey.recordsRead),
                               Fields(title ? survey.titleFields : survey.declaredFields),
                               Number(survey.firstDifferentRecord), Fields(survey.firstDifferentFields))});
}

void OneField(const RunSurvey& survey, std::vector<ImportNotice>& notices) {
    if (!OneFieldWithOtherSeparator(survey))
        return;
    notices.push_back({kNoticeOneField, survey.recordsRead, 1,
                       Message("A671nOneField", SeparatorName(survey.separatorInFirstRecord))});
}

// Names of the fields statement that the title line has no column for: they read empty. Not
// when the separator is wrong, which says it better.
void UntitledField(const RunSurvey& survey, std::vector<ImportNotice>& notices) {
    if (survey.untitledFields == 0 || survey.recordsRead == 0 || OneFieldWithOtherSeparator(survey))
        return;
    const char* key = survey.untitledFields == 1 ? "A671nUntitled1" : "A671nUntitledN";
    // The count is of fields, not records, so no first record is given.
    notices.push_back({kNoticeUntitledField, survey.untitledFields, 0,
                       Message(key, Units(survey.firstUntitledField), Fields(survey.titleFields),
                               Number(survey.untitledFields))});
}

void Undecodable(const RunSurvey& survey, const ImportReadFacts& facts, std::vector<ImportNotice>& notices) {
    if (facts.replacements <= 0)
        return;
    // Record 0 means that no record is known for the place, and selects the keys that name none.
    // The count is of replaced characters, not of records.
    const int32 record = survey.firstUndecodableRecord;
    const bool one = facts.replacements == 1;
    const char* key = record == 0 ? (one ? "A671nUndecodable1" : "A671nUndecodableN")
                                  : (one ? "A671nUndecodableAt1" : "A671nUndecodableAtN");
    notices.push_back({kNoticeUndecodable, facts.replacements, record,
                       Message(key, Number(facts.replacements), ReadEncodingName(facts), Number(record))});
}

void NameAsText(const RunSurvey& survey, const ImportReadFacts& facts, std::vector<ImportNotice>& notices) {
    if (survey.textNamePuts == 0)
        return;
    // The run leaves prototypeLine unset when the output replaced the prototype or the prototype
    // is locked. Calling an empty std::function would throw, so the place then stays an empty
    // text.
    const PMString where = facts.prototypeLine
                               ? Message("A671nOnLine", Number(facts.prototypeLine(survey.textNamePosition)))
                               : PMString();
    const PMString nearest =
        survey.nearestField.empty() ? PMString() : Message("A671nNearest", Units(survey.nearestField));
    const bool one = survey.textNamePuts == 1;
    const char* key = survey.textNameIsPut ? (one ? "A671nNameText1" : "A671nNameTextN")
                                           : (one ? "A671nNameRead1" : "A671nNameReadN");
    notices.push_back({kNoticeNameAsText, survey.textNamePuts, survey.textNameRecord,
                       Message(key, Units(survey.textName), where, Number(survey.textNameRecord),
                               Number(survey.textNamePuts), nearest)});
}

}  // namespace

// The order of the calls is the order of the notices. The import asks for them only after a run
// that succeeded, and adds them behind a NotWorkbookNotice made when the data was opened.
std::vector<ImportNotice> RunNotices(const RunSurvey& survey, const ImportReadFacts& facts) {
    std::vector<ImportNotice> notices;
    NothingRead(survey, facts, notices);
    EmptyLines(survey, notices);
    FieldCount(survey, notices);
    OneField(survey, notices);
    UntitledField(survey, notices);
    Undecodable(survey, facts, notices);
    NameAsText(survey, facts, notices);
    return notices;
}

ImportNotice NotWorkbookNotice(const PMString& leafName) {
    return {kNoticeNotWorkbook, 0, 0, Message("A671nNotWrkbk", leafName)};
}

bool IsNamedAsWorkbook(const PMString& leafName) {
    const std::string name = leafName.GetUTF8String();
    const std::size_t dot = name.rfind('.');
    // Without this return, npos + 1 would wrap to 0 and a file named just "xls" would pass as a
    // workbook. Only the last dot counts: "a.xlsx.csv" is no workbook, "A.XLSX" is one.
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = ToAsciiLower(c);
    return extension == "xlsx" || extension == "xlsm" || extension == "xls";
}
