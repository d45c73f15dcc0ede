// The application's main window.

#include "host/ns_window.h"

namespace host {

NSWindow* GetMainWindow() {
    static NSWindow window;
    return &window;
}

}  // namespace host
