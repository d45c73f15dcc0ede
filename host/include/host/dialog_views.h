#pragma once
// A dialog's or panel's layout as its 'VIEW' resource holds it: the dialog's title and kind, the
// implementations of its controller and observer, the data interfaces of its panel and its
// widgets. The resource file writes it as a block of lines:
//
//   VIEW <id> "<title>" [modeless | panel <panel ID>]
//   CONTROLLER <implementation>
//   OBSERVER <implementation>
//   DATA <interface> [<implementation>]
//   WIDGET <id> <kind> "<label>" [<value>] [<index> "<item>" ...] [breaker <impl> <width>]
//          [disabled] [hidden]
//   WIDGET-IMPL <interface> <implementation>
//
// IDs, interfaces and implementations are decimal or hexadecimal (0x...). A DATA line without an
// implementation takes the host's for the interfaces it has one for: 4099 (a flag), 4100 (a UID
// reference), 4103 (a text) and 318 (a pointer). The kinds are static-text, text-edit, link and
// combo-box (an optional quoted text), check-box (off, mixed or on), pop-up, string-list and
// cluster (the chosen index, -1 for none, then the quoted items), radio-button (the ID of its
// cluster's widget, then on or off), button and progress-bar (an optional maximum), and icon
// (the number of a picture resource of the dialog's plug-in, which the widget's own view draws).
// A static text may name the implementation of its line breaker (IStaticTextLineBreaker) and its
// width in points, which the breaker is given. A WIDGET-IMPL line gives the widget above it a
// plug-in's implementation of an interface: its tip (ITip), its view that draws (IViewDrawing),
// its text colours (IStaticTextView; host/widget_views.h). A view with `panel` is one panel of a
// dialog with switchable panels (host/selectable_dialogs.h): the panel's ID is the one that
// switches to it, its title is the panel's name, and its controller and observer serve its
// widgets alone. The resource's bytes are the block's lines as UTF-8, each ending in LF, checked
// when the resource file is compiled and read again when a dialog is made.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dialogs.h"

namespace host {

struct DataRecord {
    PMIID iid{};
    ImplementationID impl{};
};

struct WidgetRecord {
    WidgetID id{};
    WidgetKind kind = WidgetKind::kStaticText;
    std::string label;
    std::string text;
    int32 state = 0;                 // check boxes: 0 off, 1 mixed, 2 on; radio buttons 0 or 2
    WidgetID cluster{};              // radio buttons
    int32 selected = -1;             // lists and clusters
    int32 maximum = 100;             // progress bars
    ImplementationID lineBreaker{};  // static texts that break their lines
    int32 width = 0;                 // in points, given to the line breaker
    std::vector<std::string> items;
    bool enabled = true;
    bool visible = true;
    int32 resource = 0;  // icons
    std::vector<DataRecord> impls;
};

struct ViewRecord {
    int16 id = 0;
    std::string title;
    bool modeless = false;
    // A panel's ID; none for a dialog.
    WidgetID panel{};
    ImplementationID controller{};
    ImplementationID observer{};
    std::vector<DataRecord> data;
    std::vector<WidgetRecord> widgets;
};

// A decimal number, or a hexadecimal one written 0x..., within `minimum` and `maximum`.
bool ReadCodeNumber(std::string_view word, int64 minimum, int64 maximum, int64& value);

// Reads the quoted text that starts at `at` (a '"') and moves `at` past its closing quote; inside
// it \" \\ \r \n and \t stand for their characters. False for an unclosed quote or another
// escape.
bool ReadQuotedText(std::string_view text, std::size_t& at, std::string& out);

// Reads one line of a view's block into `view`: the VIEW line first, then the others. False,
// with the reason in `error`, for a malformed line, a widget ID given twice, a second
// CONTROLLER or OBSERVER, an interface given twice, or a DATA line without an implementation
// for an interface the host has none for.
bool ReadViewLine(std::string_view line, ViewRecord& view, std::string& error);
// Whether the line's first word belongs inside a view's block.
bool IsViewBlockLine(std::string_view line);
// The whole resource: its lines as ReadViewLine reads them.
bool ReadViewBytes(std::string_view bytes, ViewRecord& view, std::string& error);

}  // namespace host
