// The drawing port: what adornments draw lands on the surface in its colour and opacity, and
// nothing an adornment does leaves cairo in its error state or the page's state changed.

#include "drawing_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

struct Surface {
    Surface() { cairo_set_source_rgb(cr, 1, 1, 1), cairo_paint(cr); }
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // The pixel as 0xRRGGBB.
    unsigned At(int x, int y) const {
        cairo_surface_flush(surface);
        unsigned pixel = 0;
        std::memcpy(
            &pixel,
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
        return pixel & 0xFFFFFF;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
    cairo_t* cr = cairo_create(surface);
};

TEST(DrawingPort, DrawsStrokesInTheirColourAndOpacity) {
    Surface page;
    host_drawing::DrawingPort drawing;
    drawing.Begin(page.cr);
    IGraphicsPort* port = drawing.Port();
    port->GSave();
    port->ConcatMatrix(PMMatrix(1, 0, 0, 1, 0, 10));
    port->SetRGBColor(1, 0, 0);
    port->SetOpacity(0.5, kFalse);
    port->SetLineWidth(4);
    port->SetLineCap(0);
    port->NewPath();
    port->MoveTo(0, 0);
    port->LineTo(10, 0);
    port->Stroke();
    port->GRestore();
    // Restored: opaque black, in the page's own coordinates.
    port->SetLineWidth(2);
    port->MoveTo(15, 0);
    port->LineTo(15, 5);
    port->Stroke();
    drawing.End();
    EXPECT_EQ(page.At(5, 10), 0xFF7F7Fu);
    EXPECT_EQ(page.At(12, 10), 0xFFFFFFu);  // the butt cap stops at the line's end
    EXPECT_EQ(page.At(15, 2), 0x000000u);
}

TEST(DrawingPort, LeavesOutWhatWouldStopCairoAndPutsThePageStateBack) {
    Surface page;
    host_drawing::DrawingPort drawing;
    drawing.Begin(page.cr);
    IGraphicsPort* port = drawing.Port();
    port->GRestore();  // nothing saved
    port->ConcatMatrix(PMMatrix(0, 0, 0, 0, 0, 0));
    port->SetLineWidth(-3);
    port->MoveTo(NAN, 1);
    port->LineTo(INFINITY, 2);
    port->Stroke();
    // Saved and moved, and left so.
    port->GSave();
    port->ConcatMatrix(PMMatrix(2, 0, 0, 2, 5, 5));
    port->GSave();
    drawing.End();
    EXPECT_EQ(cairo_status(page.cr), CAIRO_STATUS_SUCCESS);
    cairo_matrix_t matrix;
    cairo_get_matrix(page.cr, &matrix);
    EXPECT_EQ(matrix.xx, 1);
    EXPECT_EQ(matrix.x0, 0);
    // The page draws on, and calls after End draw nothing.
    cairo_set_source_rgb(page.cr, 0, 0, 1);
    cairo_rectangle(page.cr, 0, 0, 4, 4);
    cairo_fill(page.cr);
    port->SetLineWidth(20);
    port->MoveTo(10, 0);
    port->LineTo(10, 20);
    port->Stroke();
    EXPECT_EQ(page.At(1, 1), 0x0000FFu);
    EXPECT_EQ(page.At(10, 10), 0xFFFFFFu);
}

}  // namespace
