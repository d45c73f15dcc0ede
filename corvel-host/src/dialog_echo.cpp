/*
 * Turns the progress of open modeless dialogs into text. Look is the polling step: it forgets
 * closed dialogs, prints the title of a newly seen one and hands it to Show, which reads the
 * visible widgets. On a terminal Show redraws one bar in place; elsewhere it writes a line when a
 * further ten percent is reached. fSeen remembers what was written for a dialog, and fBarShown
 * tells Line to wipe the bar before it prints.
 */
#include "host_program/dialog_echo.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/dialogs.h"

namespace host_program {
namespace {

// A bar is redrawn at most this often on a terminal.
constexpr double kDrawInterval = 0.1;
constexpr int kBarWidth = 24;

// A text that counts rather than tells: empty, a whole number, or a percentage.
bool IsCount(const std::string& text) {
    // "37" and "37%" count, "12 of 40" does not. An empty text or a lone "%" leaves no digits, and
    // all_of is true for those.
    const std::string_view digits =
        !text.empty() && text.back() == '%' ? std::string_view(text).substr(0, text.size() - 1) : text;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

DialogEcho::DialogEcho(bool terminal, std::function<void(std::string_view)> write,
                       std::function<double()> now)
    : fTerminal(terminal), fWrite(std::move(write)), fNow(std::move(now)) {}

void DialogEcho::Look() {
    const std::vector<IDialog*> open = host::OpenDialogs();
    // Entries are keyed by the dialog's address, so a closed one has to go: a later dialog at the
    // same address would otherwise show no title.
    std::erase_if(fSeen, [&](const auto& entry) {
        const bool closed = std::find(open.begin(), open.end(), entry.first) == open.end();
        if (closed)
            ClearBar();
        return closed;
    });
    for (IDialog* dialog : open) {
        const host::DialogModel model(dialog);
        if (!model.IsModeless())
            continue;
        const auto [at, opened] = fSeen.try_emplace(dialog);
        if (opened)
            Line(model.Title().GetUTF8String());
        Show(dialog, at->second);
    }
}

void DialogEcho::Finish() { ClearBar(); }

void DialogEcho::Show(IDialog* dialog, Seen& seen) {
    const host::DialogModel model(dialog);
    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    std::string counters;
    int percent = -1;
    for (int32 n = 0; panel && n < panel->Length(); ++n) {
        IPMUnknown* widget = panel->GetWidget(n);
        InterfacePtr<IControlView> view(widget, UseDefaultIID());
        if (!view || !view->IsVisible())
            continue;
        if (InterfacePtr<IProgressBarControlData> bar{widget, UseDefaultIID()}) {
            // 3 of 8 gives 37. A maximum of zero gives 0 instead of a division by zero. With
            // several visible bars the last one read counts.
            percent = bar->GetMaximum() > 0 ? bar->GetValue() * 100 / bar->GetMaximum() : 0;
            continue;
        }
        InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
        if (!text)
            continue;
        const WidgetID id = view->GetWidgetID();
        const std::string value = text->GetString().GetUTF8String();
        if (IsCount(value)) {
            if (!value.empty() && value.back() != '%')
                counters += (counters.empty() ? "" : ", ") + model.Label(id) + " " + value;
            continue;
        }
        // Kept per widget, so a text is printed again only after it changes. Empty texts never get
        // here, since IsCount takes them.
        std::string& last = seen.texts[static_cast<std::uint32_t>(id)];
        if (value != last) {
            last = value;
            Line(value);
        }
    }
    if (percent <= 0)
        return;
    const std::string title = model.Title().GetUTF8String();
    if (!fTerminal) {
        const int tenths = percent / 10;
        // 37 percent gives 3 and writes "30%"; 39 then writes nothing, and 40 writes the next
        // line.
        if (tenths > seen.tenths) {
            seen.tenths = tenths;
            Line(title + ": " + std::to_string(tenths * 10) + "%" +
                 (counters.empty() ? "" : " (" + counters + ")"));
        }
        return;
    }
    const int filled = percent * kBarWidth / 100;
    const std::string bar = "\r" + title + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
                            std::to_string(percent) + "%" + (counters.empty() ? "" : "  " + counters) +
                            "\x1b[K";
    const double now = fNow();
    // A bar held back by the interval is not stored in lastBar, so a later Look can still draw it.
    if (bar == seen.lastBar || (fLastDrawn >= 0 && now - fLastDrawn < kDrawInterval))
        return;
    seen.lastBar = bar;
    fLastDrawn = now;
    fWrite(bar);
    fBarShown = true;
}

void DialogEcho::Line(const std::string& text) {
    if (text.empty())
        return;
    ClearBar();
    fWrite("corvel-host: " + text + "\n");
}

void DialogEcho::ClearBar() {
    if (!fBarShown)
        return;
    fWrite("\r\x1b[K");
    fBarShown = false;
}

}  // namespace host_program
