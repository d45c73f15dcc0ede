/*
 * Reads the text form of a dialog or panel, line by line, into a ViewRecord. ReadViewBytes cuts
 * the text into lines and insists on the VIEW line first; ReadViewLine splits each line into
 * tokens and hands them to the reader for its keyword. Readers return false and put a message in
 * error, and by then the record may hold the lines before the bad one, so it is usable only after
 * true. Order matters beyond the header, as a WIDGET-IMPL line adds to the widget read last.
 */
#include "host/dialog_views.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace host {
namespace {

struct Token {
    std::string text;
    // Tells the text "on" from the word on: labels and items must be quoted, numbers and keywords
    // must not.
    bool quoted = false;
};

// Splits a line into words and quoted texts. False for an unclosed quote or an unknown escape.
bool Tokenize(std::string_view line, std::vector<Token>& tokens) {
    tokens.clear();
    std::size_t at = 0;
    while (true) {
        // A carriage return counts as a blank, so lines that end in CR LF read the same.
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        if (at == line.size())
            return true;
        Token token;
        // A bare word runs to the next blank, and a quote inside it is an ordinary character: ab"c
        // is one word.
        if (line[at] != '"') {
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
                token.text.push_back(line[at++]);
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        // Moves at past the closing quote, from where the loop goes on.
        if (!ReadQuotedText(line, at, token.text))
            return false;
        tokens.push_back(std::move(token));
    }
}

bool ReadNumberWord(const Token& token, int64 minimum, int64 maximum, int64& value) {
    return !token.quoted && ReadCodeNumber(token.text, minimum, maximum, value);
}

// Zero is refused, which leaves 0 free to mean that no ID was given. The ID is written only on
// success.
bool ReadID(const Token& token, uint32& id) {
    int64 value = 0;
    if (!ReadNumberWord(token, 1, UINT32_MAX, value))
        return false;
    id = static_cast<uint32>(value);
    return true;
}

// The host's implementations of the panel data interfaces that need none named.
ImplementationID HostDataImplementation(PMIID iid) {
    switch (static_cast<uint32>(iid)) {
    case IBoolData::kDefaultIID:
        return kBoolDataImpl;
    case IUIDData::kDefaultIID:
        return kUIDDataImpl;
    case IStringData::kDefaultIID:
        return kStringDataImpl;
    case IPointerData::kDefaultIID:
        return kPointerDataImpl;
    default:
        // No host implementation; ReadDataLine turns this into an error.
        return ImplementationID{};
    }
}

// Takes three forms: an ID and a title, the same with modeless, or with panel and its ID. VIEW 5
// "Size" panel 0x20 gives id 5, the title Size and panel 32.
bool ReadViewHeader(const std::vector<Token>& tokens, ViewRecord& view, std::string& error) {
    int64 id = 0;
    uint32 panel = 0;
    const bool modeless = tokens.size() == 4 && !tokens[3].quoted && tokens[3].text == "modeless";
    // The token count is tested first, so tokens[3] and tokens[4] are read only when they exist.
    // For the other forms panel stays 0, meaning a dialog.
    const bool isPanel =
        tokens.size() == 5 && !tokens[3].quoted && tokens[3].text == "panel" && ReadID(tokens[4], panel);
    if ((tokens.size() != 3 && !modeless && !isPanel) || !ReadNumberWord(tokens[1], -32768, 32767, id) ||
        !tokens[2].quoted) {
        error =
            "VIEW needs an ID from -32768 to 32767, a quoted title and perhaps modeless or panel and "
            "the panel's ID";
        return false;
    }
    // Reset only once the whole header is known to be good, so a bad one leaves the record as it
    // was.
    view = {};
    view.id = static_cast<int16>(id);
    view.title = tokens[2].text;
    view.modeless = modeless;
    view.panel = WidgetID{panel};
    return true;
}

// Serves both CONTROLLER and OBSERVER, which is why its messages take the keyword from the line.
bool ReadImplementationLine(const std::vector<Token>& tokens, ImplementationID& impl, std::string& error) {
    uint32 id = 0;
    if (tokens.size() != 2 || !ReadID(tokens[1], id)) {
        error = tokens[0].text + " needs one implementation ID";
        return false;
    }
    // ReadID lets no 0 through, so an ID that is not empty shows that an earlier line set it.
    if (impl != ImplementationID{}) {
        error = "a second " + tokens[0].text + " line";
        return false;
    }
    impl = ImplementationID{id};
    return true;
}

bool ReadDataLine(const std::vector<Token>& tokens, ViewRecord& view, std::string& error) {
    uint32 iid = 0;
    uint32 impl = 0;
    if (tokens.size() < 2 || tokens.size() > 3 || !ReadID(tokens[1], iid) ||
        (tokens.size() == 3 && !ReadID(tokens[2], impl))) {
        error = "DATA needs an interface ID and perhaps an implementation ID";
        return false;
    }
    DataRecord data{PMIID{iid}, ImplementationID{impl}};
    // The host's own implementation is looked up only when the line names none.
    if (tokens.size() == 2)
        data.impl = HostDataImplementation(data.iid);
    // Reached only by the short form, because an ID written on the line cannot be 0.
    if (data.impl == ImplementationID{}) {
        error = "DATA " + tokens[1].text + " needs an implementation: the host has none for it";
        return false;
    }
    // One entry for each interface; a repeat is an error and does not replace the first.
    if (std::any_of(view.data.begin(), view.data.end(),
                    [&](const DataRecord& d) { return d.iid == data.iid; })) {
        error = "DATA " + tokens[1].text + " given twice";
        return false;
    }
    view.data.push_back(data);
    return true;
}

// The kinds whose value is a chosen index and a list of items. A combo box is not among them: it
// takes a single text.
bool IsList(WidgetKind kind) {
    return kind == WidgetKind::kPopUp || kind == WidgetKind::kStringList || kind == WidgetKind::kCluster;
}

// The value words of a widget line, after its label.
bool ReadWidgetValue(const std::vector<Token>& tokens, std::size_t at, WidgetRecord& widget) {
    const std::size_t end = tokens.size();
    // No value is fine for most kinds. Lists need at least their index, an icon its resource and a
    // radio button its cluster and state.
    if (at == end)
        return !IsList(widget.kind) && widget.kind != WidgetKind::kIcon &&
               widget.kind != WidgetKind::kRadioButton;
    switch (widget.kind) {
    case WidgetKind::kStaticText:
    case WidgetKind::kTextEdit:
    case WidgetKind::kLink:
    case WidgetKind::kComboBox:
        widget.text = tokens[at].text;
        return tokens[at].quoted && at + 1 == end;
    case WidgetKind::kCheckBox: {
        static constexpr std::string_view kStates[] = {"off", "mixed", "on"};
        const auto found = std::find(std::begin(kStates), std::end(kStates), tokens[at].text);
        // The position in kStates is the state: off is 0, mixed 1 and on 2. An unknown word would
        // give 3, but the return below refuses it.
        widget.state = static_cast<int32>(found - std::begin(kStates));
        return !tokens[at].quoted && found != std::end(kStates) && at + 1 == end;
    }
    case WidgetKind::kPopUp:
    case WidgetKind::kStringList:
    case WidgetKind::kCluster: {
        int64 selected = 0;
        // -1 means that nothing is chosen.
        if (!ReadNumberWord(tokens[at], -1, INT32_MAX, selected))
            return false;
        widget.selected = static_cast<int32>(selected);
        for (++at; at < end; ++at) {
            if (!tokens[at].quoted)
                return false;
            widget.items.push_back(tokens[at].text);
        }
        // With two items the index may be -1, 0 or 1. The count is cast to a signed type because
        // -1 compared with an unsigned size would turn into a huge number and be refused. A list
        // without items passes only with -1.
        return widget.selected < static_cast<int32>(widget.items.size());
    }
    case WidgetKind::kProgressBar: {
        int64 maximum = 0;
        if (!ReadNumberWord(tokens[at], 1, INT32_MAX, maximum) || at + 1 != end)
            return false;
        widget.maximum = static_cast<int32>(maximum);
        return true;
    }
    case WidgetKind::kIcon: {
        int64 resource = 0;
        if (!ReadNumberWord(tokens[at], 1, 32767, resource) || at + 1 != end)
            return false;
        widget.resource = static_cast<int32>(resource);
        return true;
    }
    case WidgetKind::kRadioButton: {
        uint32 cluster = 0;
        if (at + 2 != end || !ReadID(tokens[at], cluster) || tokens[at + 1].quoted ||
            (tokens[at + 1].text != "on" && tokens[at + 1].text != "off"))
            return false;
        widget.cluster = WidgetID{cluster};
        // Uses the check box's numbers for on and off; there is no mixed.
        widget.state = tokens[at + 1].text == "on" ? 2 : 0;
        return true;
    }
    case WidgetKind::kButton:
        // A button has no value, so a word after its label is an error.
        return false;
    }
    return false;
}

// Takes the tokens by value because it strips the optional parts off the end, until only the ID,
// kind, label and value are left.
bool ReadWidgetLine(std::vector<Token> tokens, ViewRecord& view, std::string& error) {
    WidgetRecord widget;
    // The flags stand last, in any order.
    while (tokens.size() > 4 || (tokens.size() == 4 && !tokens.back().quoted)) {
        const Token& last = tokens.back();
        // A quoted last token is a label or a value, so an item called "hidden" does not hide the
        // widget.
        if (last.quoted || (last.text != "disabled" && last.text != "hidden"))
            break;
        (last.text == "disabled" ? widget.enabled : widget.visible) = false;
        // Ends the life of the token that last refers to, so the flag is read before this.
        tokens.pop_back();
    }
    // A line breaker and its width stand before the flags.
    if (tokens.size() >= 7 && !tokens[tokens.size() - 3].quoted &&
        tokens[tokens.size() - 3].text == "breaker") {
        // Seven tokens are the least a breaker line can have: WIDGET 5 static-text "Note" breaker
        // 0x10 200 gives implementation 16 and width 200. Flags are already gone here, so they
        // have to follow the width.
        uint32 impl = 0;
        int64 width = 0;
        if (tokens[2].text != "static-text" || !ReadID(tokens[tokens.size() - 2], impl) ||
            !ReadNumberWord(tokens.back(), 1, INT32_MAX, width)) {
            error = "WIDGET " + tokens[1].text +
                    ": only a static text takes a breaker, with its implementation "
                    "and a width above 0";
            return false;
        }
        widget.lineBreaker = ImplementationID{impl};
        widget.width = static_cast<int32>(width);
        // Drops the breaker, its implementation and its width, so that the value reader does not
        // meet them.
        tokens.resize(tokens.size() - 3);
    }
    uint32 id = 0;
    // The count comes first, as the tests after it read tokens 1 to 3. It also catches a line
    // whose label is missing and whose flag has been stripped.
    if (tokens.size() < 4 || !ReadID(tokens[1], id) || tokens[2].quoted ||
        !FindWidgetKind(tokens[2].text, widget.kind) || !tokens[3].quoted) {
        error = "WIDGET needs an ID, a kind and a quoted label";
        return false;
    }
    widget.id = WidgetID{id};
    widget.label = tokens[3].text;
    // The value starts at token 4, right after the label.
    if (!ReadWidgetValue(tokens, 4, widget)) {
        error = "WIDGET " + tokens[1].text + (widget.kind == WidgetKind::kIcon ? ": an " : ": a ") +
                tokens[2].text + " takes " +
                (IsList(widget.kind)                       ? "the chosen index (-1 for none) and quoted items"
                 : widget.kind == WidgetKind::kCheckBox    ? "off, mixed or on"
                 : widget.kind == WidgetKind::kProgressBar ? "a maximum above 0"
                 : widget.kind == WidgetKind::kButton      ? "no value"
                 : widget.kind == WidgetKind::kIcon        ? "a picture resource's ID"
                 : widget.kind == WidgetKind::kRadioButton ? "its cluster's ID, then on or off"
                                                           : "one quoted text");
        return false;
    }
    // A widget ID may appear once in a view, so that it names one widget.
    if (std::any_of(view.widgets.begin(), view.widgets.end(),
                    [&](const WidgetRecord& w) { return w.id == widget.id; })) {
        error = "WIDGET " + tokens[1].text + " given twice";
        return false;
    }
    view.widgets.push_back(std::move(widget));
    return true;
}

// Read in both directions, by WidgetKindName and FindWidgetKind. A kind without a row here cannot
// be written in a view, and is named just widget in messages.
constexpr std::pair<WidgetKind, const char*> kKindNames[] = {
    {WidgetKind::kStaticText, "static-text"},
    {WidgetKind::kTextEdit, "text-edit"},
    {WidgetKind::kCheckBox, "check-box"},
    {WidgetKind::kCluster, "cluster"},
    {WidgetKind::kPopUp, "pop-up"},
    {WidgetKind::kComboBox, "combo-box"},
    {WidgetKind::kStringList, "string-list"},
    {WidgetKind::kButton, "button"},
    {WidgetKind::kProgressBar, "progress-bar"},
    {WidgetKind::kLink, "link"},
    {WidgetKind::kIcon, "icon"},
    {WidgetKind::kRadioButton, "radio-button"},
};

// WIDGET-IMPL <interface> <implementation>: for the widget above.
bool ReadWidgetImplementationLine(const std::vector<Token>& tokens, ViewRecord& view, std::string& error) {
    uint32 iid = 0;
    uint32 impl = 0;
    if (tokens.size() != 3 || !ReadID(tokens[1], iid) || !ReadID(tokens[2], impl)) {
        error = "WIDGET-IMPL needs an interface ID and an implementation ID";
        return false;
    }
    if (view.widgets.empty()) {
        error = "WIDGET-IMPL stands after the WIDGET it is for";
        return false;
    }
    // The widget read last, so an implementation belongs to the nearest WIDGET line above it.
    std::vector<DataRecord>& impls = view.widgets.back().impls;
    // Compared within this widget only; other widgets may name the same interface.
    if (std::any_of(impls.begin(), impls.end(), [&](const DataRecord& d) { return d.iid == PMIID{iid}; })) {
        error = "WIDGET-IMPL " + tokens[1].text + " given twice for one widget";
        return false;
    }
    impls.push_back({PMIID{iid}, ImplementationID{impl}});
    return true;
}

}  // namespace

// Accepts a number only if it fills the whole word and lies within both bounds. The value can be
// written even when the answer is false, as 12x stores 12, so callers use it only after true.
bool ReadCodeNumber(std::string_view word, int64 minimum, int64 maximum, int64& value) {
    int base = 10;
    if (word.starts_with("0x") || word.starts_with("0X")) {
        word.remove_prefix(2);
        base = 16;
    }
    // Catches a bare 0x as well, whose digits are missing.
    if (word.empty())
        return false;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return status == std::errc{} && end == word.data() + word.size() && value >= minimum && value <= maximum;
}

// Expects at on the opening quote and leaves it just past the closing one. On failure at and out
// stay wherever reading stopped.
bool ReadQuotedText(std::string_view text, std::size_t& at, std::string& out) {
    out.clear();
    if (at >= text.size() || text[at] != '"')
        return false;
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\') {
            // A backslash as the last character has nothing to escape.
            if (++at == text.size())
                return false;
            switch (text[at]) {
            case '"':
            case '\\':
                c = text[at];
                break;
            case 'r':
                c = '\r';
                break;
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            default:
                // Unknown escapes are refused instead of being kept as written.
                return false;
            }
        }
        out.push_back(c);
    }
    // The text ran out before a closing quote.
    return false;
}

const char* WidgetKindName(WidgetKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind)
            return name;
    }
    return "widget";
}

// Leaves kind unchanged when the name is unknown.
bool FindWidgetKind(std::string_view name, WidgetKind& kind) {
    for (const auto& [k, known] : kKindNames) {
        if (name == known) {
            kind = k;
            return true;
        }
    }
    return false;
}

// True for the lines that may follow a header. VIEW itself answers false, and so do blank lines
// and lines with a broken quote.
bool IsViewBlockLine(std::string_view line) {
    std::vector<Token> tokens;
    if (!Tokenize(line, tokens) || tokens.empty() || tokens[0].quoted)
        return false;
    const std::string& word = tokens[0].text;
    return word == "CONTROLLER" || word == "OBSERVER" || word == "DATA" || word == "WIDGET" ||
           word == "WIDGET-IMPL";
}

bool ReadViewLine(std::string_view line, ViewRecord& view, std::string& error) {
    std::vector<Token> tokens;
    if (!Tokenize(line, tokens)) {
        error = "a quoted text that does not end, or an unknown escape in it";
        return false;
    }
    // A blank line is accepted and changes nothing.
    if (tokens.empty())
        return true;
    const std::string& word = tokens[0].text;
    if (word == "VIEW")
        return ReadViewHeader(tokens, view, error);
    if (word == "CONTROLLER")
        return ReadImplementationLine(tokens, view.controller, error);
    if (word == "OBSERVER")
        return ReadImplementationLine(tokens, view.observer, error);
    if (word == "DATA")
        return ReadDataLine(tokens, view, error);
    // The tokens are moved, as word and the rest are not needed afterwards.
    if (word == "WIDGET")
        return ReadWidgetLine(std::move(tokens), view, error);
    if (word == "WIDGET-IMPL")
        return ReadWidgetImplementationLine(tokens, view, error);
    error = "unknown keyword " + word + " in a VIEW";
    return false;
}

bool ReadViewBytes(std::string_view bytes, ViewRecord& view, std::string& error) {
    view = {};
    bool first = true;
    while (!bytes.empty()) {
        // Without a line feed find gives npos, and the minimum turns that into the end of the
        // text.
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        // Skips the line feed too, but not beyond the end: for AB, a line feed and C, the first
        // pass removes 3 characters and the last pass 1, where end + 1 would be 2.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (first && !line.starts_with("VIEW ")) {
            error = "a view starts with its VIEW line";
            return false;
        }
        // A second header would reset the record in ReadViewHeader and lose the lines read so far.
        if (!first && line.starts_with("VIEW")) {
            error = "a second VIEW line";
            return false;
        }
        first = false;
        if (!ReadViewLine(line, view, error))
            return false;
    }
    // Still true only when there were no bytes at all.
    if (first) {
        error = "no VIEW line";
        return false;
    }
    return true;
}

}  // namespace host
