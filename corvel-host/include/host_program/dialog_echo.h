#pragma once
// What the dialogs that stay open while the run works (the progress dialogs) show, on standard
// error. At each look for events the program reads the open modeless dialogs and writes what
// changed: a dialog's title when it opens, each status text, and the bar's percentage with the
// dialog's counters ("Record 120"). Off a terminal the bar is a line at every tenth; on one, a
// single line redrawn in place at most ten times a second and cleared when the dialog closes.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class IDialog;

namespace host_program {

class DialogEcho {
public:
    DialogEcho(bool terminal, std::function<void(std::string_view)> write, std::function<double()> now);
    // Reads the open modeless dialogs and writes what changed since the last look.
    void Look();
    // Clears the redrawn line, if one is shown.
    void Finish();

private:
    struct Seen {
        std::map<std::uint32_t, std::string> texts;
        int tenths = 0;
        std::string lastBar;
    };
    void Show(IDialog* dialog, Seen& seen);
    void Line(const std::string& text);
    void ClearBar();

    bool fTerminal;
    std::function<void(std::string_view)> fWrite;
    std::function<double()> fNow;
    std::map<IDialog*, Seen> fSeen;
    bool fBarShown = false;
    double fLastDrawn = -1;
};

}  // namespace host_program
