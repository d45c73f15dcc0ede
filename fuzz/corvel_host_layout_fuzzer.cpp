// corvel-host's layout files come from users: any bytes must read into a layout that holds
// together or answer one message with its place, never crash or hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host_program/layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host_program::Layout layout;
    std::string error;
    if (!host_program::ReadLayout("/nonexistent/layout.json", text, &layout, &error)) {
        if (error.rfind("/nonexistent/layout.json", 0) != 0)
            std::abort();
        return 0;
    }
    if (layout.width <= 0 || layout.height <= 0 || layout.pages.empty() || layout.pageLimit < 1)
        std::abort();
    for (const host_program::LayoutPage& page : layout.pages) {
        if (page.master && *page.master >= layout.masters.size())
            std::abort();
        for (const host_program::LayoutFrame& frame : page.frames)
            if (frame.right <= frame.left || frame.bottom <= frame.top || frame.columns < 1)
                std::abort();
    }
    return 0;
}
