/*
 * Each callback turns its arguments into one string and passes it to Note, which appends it to
 * calls and decides the number answered to the reader. BeginScan has to come before the text runs
 * if formatting is to show, because it stores the attribute manager that PutText reads through
 * WatchedValues and describe. The first word of a string is the call's name, both for AnswerAt and
 * for code that picks lines out by prefix. The raw UTF-16 text of PutText is gathered apart, since
 * the shown form escapes characters.
 */
#pragma once
// An agent that writes down every call of the XPress Tags reader, one line per call with its
// arguments: text runs as their characters (U+XXXX for those outside printable ASCII), followed
// by the watched character attributes that hold a value at that run. Any call can be made to
// answer a chosen value on its n-th occurrence.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "docmodel/hyperlink_record.h"
#include "docmodel/style_info.h"
#include "docmodel/tag_scanner_agent.h"
#include "docmodel/text_attribute_mgr.h"
#include "host/attributes.h"
#include "xpresstags/tagged_mark_record.h"

// BeginScan clears nothing, so an agent used for a second scan keeps the earlier calls, text and
// occurrence count.
class RecordingTagsAgent : public CTagScannerAgent {
public:
    std::vector<std::string> calls;
    // Character attribute classes whose values each text line shows, as " [class=value]".
    std::vector<ClassID> watched;
    // When set, what each text line and style-sheet line adds: the formatting then in force.
    std::function<std::string(ZqTextAttributeMgr&)> describe;
    std::function<std::string(ZqCharacterStyleInfo&)> describeSheet;

    // The `occurrence`-th call (from 1) named `name` answers `answer`.
    void AnswerAt(const std::string& name, int32 occurrence, int32 answer) {
        // One answer is held at a time; a second AnswerAt replaces the first. The count of matches
        // is not restarted here, so set this up before the scan whose calls are to be counted.
        fAnswerName = name;
        fAnswerOccurrence = occurrence;
        fAnswer = answer;
    }

    // The text of every run, joined.
    std::u16string AllText() const { return fAllText; }

    // Works on code units, so a surrogate pair shows as two codes: U+1F600 becomes "U+D83DU+DE00".
    // With a count of 0 the pointer is not read and the result is empty.
    static std::string Show(const UTF16TextChar* units, int32 count) {
        std::string shown;
        for (int32 i = 0; i < count; ++i) {
            const UTF16TextChar u = units[i];
            if (u >= 0x20 && u < 0x7F) {
                shown.push_back(static_cast<char>(u));
            } else {
                // Room for "U+", the hex digits and the terminator; a tab, for example, gives
                // "U+0009".
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
                shown += code;
            }
        }
        return shown;
    }

    int32 BeginScan(ZqTextAttributeMgr* attributes) override {
        // Kept for PutText, which is not handed the manager. The pointer is not owned, so the
        // manager must live as long as text calls arrive.
        fAttributes = attributes;
        return Note("begin");
    }
    int32 EndParagraph(ZqTextAttributeMgr*) override { return Note("paragraph"); }
    int32 ParagraphStyleChanged(ZqTextAttributeMgr*) override { return Note("paragraph style"); }
    int32 CharacterStyleChanged(ZqTextAttributeMgr*) override { return Note("character style"); }
    int32 ReportStatus(TagScanStatus status, const UTF16TextChar* tagName, int32 element) override {
        int32 length = 0;
        // A null name counts as empty, which leaves two spaces in a row before the element number.
        while (tagName && tagName[length] != 0)
            ++length;
        return Note("status " + std::to_string(status) + " " + Show(tagName, length) + " " +
                    std::to_string(element));
    }
    void EndScan(ZqTextAttributeMgr*) override { Note("end"); }
    int32 PutText(const UTF16TextChar* units, int32 count) override {
        // Appended before Note picks the answer, so a run is kept in AllText even when its call is
        // set to answer an error.
        fAllText.append(units, static_cast<std::size_t>(count));
        return Note("text " + Show(units, count) + WatchedValues() +
                    (describe && fAttributes ? " " + describe(*fAttributes) : ""));
    }
    int32 PutTaggedText(const UTF16TextChar* units, int32 count, int32 styled) override {
        // This text is logged but does not go into AllText, which holds what PutText received.
        return Note("tagged " + Show(units, count) + " " + std::to_string(styled));
    }
    int32 PutCodedItem(int32 code, const UTF16TextChar* text, int32 length) override {
        return Note("coded " + std::to_string(code) + " " + Show(text, length));
    }
    int32 BeginPageItem(ZqBasePageItemInfo*, AnchoredBoxRecord*) override { return Note("box"); }
    int32 EndPageItem(AnchoredBoxRecord*) override { return Note("/box"); }
    // The paragraph sheet is passed on as a ZqCharacterStyleInfo, so one describeSheet function
    // serves both kinds of sheet.
    int32 DefineParagraphStyle(ZqParagraphStyleInfo* sheet, bool apply) override {
        return Note(std::string("paragraph sheet ") + (apply ? "apply " : "define ") +
                    sheet->GetName().GetUTF8String() + (describeSheet ? " " + describeSheet(*sheet) : ""));
    }
    int32 DefineCharacterStyle(ZqCharacterStyleInfo* sheet, bool apply) override {
        return Note(std::string("character sheet ") + (apply ? "apply " : "define ") +
                    sheet->GetName().GetUTF8String() + (describeSheet ? " " + describeSheet(*sheet) : ""));
    }
    int32 ApplyMasterPage(int32 index, bool pageFlag, bool frameFlag) override {
        return Note("master " + std::to_string(index) + " " + std::to_string(pageFlag) + " " +
                    std::to_string(frameFlag));
    }
    // A record as "mark record <identifier> <text 1>/<flags>/<text 2>/<code 1>/<text 3>/<number>/
    // <code 2>/<text 4>".
    int32 MarkSpan(const TaggedMarkRecord* mark, int32 identifier) override {
        // A null mark gets a line of its own, distinct from a record with empty fields, which for
        // identifier 7 reads "mark record 7 /0//0//0/0/".
        if (!mark)
            return Note("mark none " + std::to_string(identifier));
        return Note("mark record " + std::to_string(identifier) + " " + Terminated(mark->text1) + "/" +
                    std::to_string(mark->flags) + "/" + Terminated(mark->text2) + "/" +
                    std::to_string(mark->code1) + "/" + Terminated(mark->text3) + "/" +
                    std::to_string(mark->number) + "/" + std::to_string(mark->code2) + "/" +
                    Terminated(mark->text4));
    }
    int32 PutNumberList(const int32* numbers, int32 count) override {
        std::string shown = "numbers " + std::to_string(count);
        for (int32 i = 0; i < count; ++i)
            shown += " " + std::to_string(numbers[i]);
        return Note(shown);
    }
    int32 PlaceTextAnchor(const HyperlinkSpec& anchor) override {
        return Note("anchor " + anchor.name.GetUTF8String());
    }
    // A hyperlink as "hyperlink record <identifier> <name> <destination kind> <destination name>
    // <URL> <destination document>".
    int32 ApplyHyperlink(const HyperlinkSpec* hyperlink, int32 identifier) override {
        if (!hyperlink)
            return Note("hyperlink none " + std::to_string(identifier));
        // The line ends with two more fields, visible after "v" and highlight after "h". Names are
        // not escaped or quoted, so an empty one shows as two spaces in a row.
        return Note("hyperlink record " + std::to_string(identifier) + " " + hyperlink->name.GetUTF8String() +
                    " " + std::to_string(hyperlink->destinationKind) + " " +
                    hyperlink->destinationName.GetUTF8String() + " " + hyperlink->url.GetUTF8String() + " " +
                    hyperlink->destinationDocument.GetUTF8String() + " v" +
                    std::to_string(hyperlink->visible) + " h" + std::to_string(hyperlink->highlight));
    }

private:
    // N is deduced from the array, which bounds the search: a field filled to its last unit
    // without a terminator is shown whole and not read past.
    template <std::size_t N>
    static std::string Terminated(const UTF16TextChar (&text)[N]) {
        int32 length = 0;
        while (length < static_cast<int32>(N) && text[length] != 0)
            ++length;
        return Show(text, length);
    }

    // The value of a watched attribute, by the value interfaces that the reader's classes use.
    template <class Value>
    static bool ReadValue(const AttributeBossList* overrides, ClassID cls, std::string* shown) {
        // The query hands over a reference, given back by Release once the value is read. The cast
        // relies on the IID being the one that belongs to Value. Without that interface the result
        // is false and shown stays as it was.
        IPMUnknown* unknown = overrides->QueryByClassID(cls, PMIID{Value::kDefaultIID});
        if (!unknown)
            return false;
        *shown = std::to_string(static_cast<int64>(static_cast<Value*>(unknown)->Get()));
        unknown->Release();
        return true;
    }

    std::string WatchedValues() const {
        std::string values;
        // Null until BeginScan has stored a manager; then no watched value is shown.
        const AttributeBossList* overrides = fAttributes ? fAttributes->Character().GetOverrides() : nullptr;
        for (ClassID cls : watched) {
            std::string shown;
            if (!overrides || !overrides->ContainsClass(cls))
                continue;
            // The first interface the attribute answers to supplies the value and the later ones
            // are not tried. A class with none of the three adds nothing.
            if (ReadValue<ITextAttrBreakKind>(overrides, cls, &shown) ||
                ReadValue<ITextAttrPageNumberKind>(overrides, cls, &shown) ||
                ReadValue<ITextAttrBoolean>(overrides, cls, &shown)) {
                values += " [" + std::to_string(static_cast<uint32>(cls)) + "=" + shown + "]";
            }
        }
        return values;
    }

    int32 Note(const std::string& call) {
        // Logged first, so a call that gets the chosen answer is in the list too.
        calls.push_back(call);
        // The name ends at the first space, so EndParagraph, ParagraphStyleChanged and
        // DefineParagraphStyle all count as "paragraph", and a name containing a space matches
        // nothing.
        const std::string name = call.substr(0, call.find(' '));
        // fSeen grows on matching names alone. After AnswerAt("text", 2, 5) the first text run
        // answers 0, the second 5 and the third 0 again.
        if (name == fAnswerName && ++fSeen == fAnswerOccurrence)
            return fAnswer;
        return 0;
    }

    ZqTextAttributeMgr* fAttributes = nullptr;
    std::u16string fAllText;
    std::string fAnswerName;
    int32 fAnswerOccurrence = 0;
    int32 fAnswer = 0;
    int32 fSeen = 0;
};
