// Draws pages: each page's master items (through the chain of masters, less what the page
// overrides), then its own items in layer order, clipped to the page, so nothing on the
// pasteboard is drawn. Items are drawn with their own matrices: a frame's fill, its content
// (text where the composer placed it, table rows, inline frames, pictures clipped to the frame),
// then its stroke.

#include "host_drawing/page_drawing.h"

#include <cairo-pdf.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "drawing_port.h"
#include "font_faces.h"
#include "link_targets.h"
#include "paints.h"
#include "pictures.h"
#include "text_painter.h"

#include "host/adornment_shapes.h"
#include "host/adornments.h"
#include "host/composed_lines.h"
#include "host/document.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/masters.h"
#include "host/page_items.h"
#include "host/picture_import.h"
#include "host/tables.h"
#include "host/text_adornments.h"
#include "host/text_model.h"

namespace host_drawing {

struct PageDrawer::State {
    IDataBase* db;
    DrawOptions options;
    const FontFaces* faces = nullptr;
    std::string fontError;
    std::optional<PictureCache> pictures;
    DrawingPort port;
};

namespace {

// Masters based on masters are followed this far, so that a cycle ends.
constexpr int kMasterDepth = 8;
// The largest page drawn, in points a side: a layout's largest, well inside the range of cairo's
// fixed-point coordinates.
constexpr double kLargestPage = 1'000'000;
// The overset mark: a square this wide at the frame's bottom-right corner.
constexpr double kOversetMarkSize = 9;

cairo_matrix_t ToCairo(const PMMatrix& m) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty());
    return matrix;
}

// `first`, then `second`.
cairo_matrix_t Then(const cairo_matrix_t& first, const cairo_matrix_t& second) {
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &first, &second);
    return result;
}

void PathOfItem(cairo_t* cr, IDataBase* db, UID item, const PMRect& bounds) {
    InterfacePtr<IPathGeometry> path(db, item, UseDefaultIID());
    const int32 shape = path ? path->GetShape() : IPathGeometry::kRectangle;
    if (shape == IPathGeometry::kLine && path->GetPointCount() >= 2) {
        const PMPoint a = path->GetAnchorPoint(0), b = path->GetAnchorPoint(1);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    } else if (shape == IPathGeometry::kOval && bounds.Width() > 0 && bounds.Height() > 0) {
        cairo_save(cr);
        cairo_translate(cr, (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        cairo_scale(cr, bounds.Width() / 2, bounds.Height() / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    } else {
        cairo_rectangle(cr, bounds.left, bounds.top, bounds.Width(), bounds.Height());
    }
}

// One page's drawing onto a cairo context whose units are the page's points.
class PageWalk {
public:
    PageWalk(cairo_t* cr, IDataBase* db, const DrawOptions& options, const FontFaces& faces,
             PictureCache& pictures, const LinkTargets& links, DrawingPort& port)
        : fCr(cr),
          fDataBase(db),
          fOptions(options),
          fPictures(pictures),
          fText(db, faces, links),
          fPort(port) {}

    void Draw(const DocumentPage& page) {
        cairo_matrix_t device, toPage;
        cairo_get_matrix(fCr, &device);
        cairo_matrix_init_translate(&toPage, -page.bounds.left, -page.bounds.top);
        const cairo_matrix_t spreadToPage = Then(toPage, device);
        cairo_save(fCr);
        cairo_rectangle(fCr, 0, 0, page.bounds.Width(), page.bounds.Height());
        cairo_clip(fCr);
        DrawMasterItems(page.page, page.bounds, spreadToPage, {}, 0);
        const UIDList items = host::ItemsOnPage(fDataBase, page.spread, page.index);
        for (int32 i = 0; i < items.Length(); ++i)
            DrawItem(items[i], spreadToPage);
        cairo_restore(fCr);
    }

private:
    // The items of the master page that `page` shows, moved onto it; masters first, then their
    // own masters' items below them. `overridden` gathers what pages up the chain override.
    void DrawMasterItems(UID page, const PMRect& pageBounds, const cairo_matrix_t& spreadToPage,
                         std::set<UID> overridden, int depth) {
        InterfacePtr<IAppliedMaster> applied(fDataBase, page, UseDefaultIID());
        const UID masterSpread = applied ? applied->GetMasterSpreadUID() : kInvalidUID;
        InterfacePtr<ISpread> spread(fDataBase, masterSpread, UseDefaultIID());
        if (!spread || spread->GetNumPages() == 0 || depth >= kMasterDepth)
            return;
        const int32 index = std::clamp(applied->GetMasterPageIndex(), 0, spread->GetNumPages() - 1);
        const UID masterPage = spread->GetNthPageUID(index);
        const PMRect masterBounds = host::InnerBoundsInSpread(UIDRef(fDataBase, masterPage));
        cairo_matrix_t onPage;
        cairo_matrix_init_translate(&onPage, pageBounds.left - masterBounds.left,
                                    pageBounds.top - masterBounds.top);
        const cairo_matrix_t masterToPage = Then(onPage, spreadToPage);
        if (InterfacePtr<IMasterOverrides> overrides(fDataBase, page, UseDefaultIID()); overrides) {
            const UIDList items = host::ItemsOnPage(fDataBase, masterSpread, index);
            for (int32 i = 0; i < items.Length(); ++i)
                if (overrides->GetOverrideIndex(items[i]) >= 0)
                    overridden.insert(items[i]);
        }
        DrawMasterItems(masterPage, masterBounds, masterToPage, overridden, depth + 1);
        const UIDList items = host::ItemsOnPage(fDataBase, masterSpread, index);
        for (int32 i = 0; i < items.Length(); ++i)
            if (!overridden.count(items[i]))
                DrawItem(items[i], masterToPage);
    }

    void SetMatrix(UID item, const cairo_matrix_t& spreadToPage) {
        const cairo_matrix_t matrix =
            Then(ToCairo(host::InnerToSpreadMatrix(UIDRef(fDataBase, item))), spreadToPage);
        cairo_set_matrix(fCr, &matrix);
    }

    void DrawChildren(UID item, const cairo_matrix_t& spreadToPage) {
        InterfacePtr<IHierarchy> hierarchy(fDataBase, item, UseDefaultIID());
        for (int32 n = 0; hierarchy && n < hierarchy->GetChildCount(); ++n)
            DrawItem(hierarchy->GetChildUID(n), spreadToPage);
    }

    void DrawItem(UID item, const cairo_matrix_t& spreadToPage) {
        cairo_save(fCr);
        if (InterfacePtr<IImageContent> image(fDataBase, item, UseDefaultIID()); image) {
            SetMatrix(item, spreadToPage);
            fPictures.Draw(fCr, fDataBase, item);
        } else if (InterfacePtr<ITextFrameColumn> column(fDataBase, item, UseDefaultIID()); column) {
            DrawColumn(item, column->GetTextModelRef(), spreadToPage);
            DrawChildren(item, spreadToPage);
        } else if (InterfacePtr<ITableFrame> table(fDataBase, item, UseDefaultIID()); table) {
            // Rows are drawn with the column's lines.
        } else if (InterfacePtr<IGraphicFrameData> frame(fDataBase, item, UseDefaultIID()); frame) {
            DrawFrame(item, frame->GetTextFrameUID() != kInvalidUID, spreadToPage);
        } else {
            DrawChildren(item, spreadToPage);
        }
        cairo_restore(fCr);
    }

    void DrawFrame(UID item, bool textFrame, const cairo_matrix_t& spreadToPage) {
        InterfacePtr<IGeometry> geometry(fDataBase, item, UseDefaultIID());
        const PMRect bounds = geometry ? geometry->GetInnerBounds() : PMRect{};
        const ItemPaint paint = PaintOfItem(fDataBase, item);
        SetMatrix(item, spreadToPage);
        if (paint.filled) {
            PathOfItem(fCr, fDataBase, item, bounds);
            cairo_set_source_rgb(fCr, paint.fill.red, paint.fill.green, paint.fill.blue);
            cairo_fill(fCr);
        }
        cairo_save(fCr);
        // A graphic frame crops its picture to its path.
        if (!textFrame) {
            PathOfItem(fCr, fDataBase, item, bounds);
            cairo_clip(fCr);
        }
        DrawChildren(item, spreadToPage);
        cairo_restore(fCr);
        SetMatrix(item, spreadToPage);
        if (paint.stroked) {
            PathOfItem(fCr, fDataBase, item, bounds);
            cairo_set_source_rgb(fCr, paint.stroke.red, paint.stroke.green, paint.stroke.blue);
            cairo_set_line_width(fCr, paint.weight);
            cairo_stroke(fCr);
        }
        DrawAdornments(item);
        if (fOptions.view != View::kScreen)
            return;
        if (fOptions.edges)
            DrawEdges(item, bounds);
        if (textFrame)
            DrawOversetMark(item, bounds);
    }

    // The frame's page-item adornments (the core's prototype badge), drawn through the drawing
    // port over the frame, handed the same flag as the text adornments.
    void DrawAdornments(UID item) {
        InterfacePtr<IPageItemAdornmentList> list(fDataBase, item, UseDefaultIID());
        if (!list || list->GetCount() == 0)
            return;
        cairo_matrix_t innerToDevice;
        cairo_get_matrix(fCr, &innerToDevice);
        cairo_matrix_t pasteboardToInner = ToCairo(InnerToPasteboardMatrix(UIDRef(fDataBase, item)));
        if (cairo_matrix_invert(&pasteboardToInner) != CAIRO_STATUS_SUCCESS)
            return;
        DrawThroughPort(Then(pasteboardToInner, innerToDevice),
                        [&](const host::GraphicsData& graphics, int32 flags) {
                            host::DrawPageItemAdornments(UIDRef(fDataBase, item), graphics, flags);
                        });
    }

    // Runs `draw` with the drawing port on the page, its coordinates the pasteboard's, which
    // `pasteboardToDevice` maps onto the page.
    template <class Draw>
    void DrawThroughPort(const cairo_matrix_t& pasteboardToDevice, const Draw& draw) {
        cairo_save(fCr);
        cairo_set_matrix(fCr, &pasteboardToDevice);
        fPort.Begin(fCr);
        const int32 flags = fOptions.view == View::kScreen ? host::kDrawForScreen : host::kDrawForPrint;
        const cairo_matrix_t& m = pasteboardToDevice;
        draw(host::GraphicsData{fPort.Port(), PMMatrix(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0)}, flags);
        fPort.End();
        cairo_restore(fCr);
    }

    // Frame edges: a hairline of the layout view's blue, the same width at any scale.
    void DrawEdges(UID item, const PMRect& bounds) {
        PathOfItem(fCr, fDataBase, item, bounds);
        cairo_save(fCr);
        cairo_identity_matrix(fCr);
        cairo_set_source_rgb(fCr, 0.29, 0.56, 0.89);
        cairo_set_line_width(fCr, 0.5);
        cairo_stroke(fCr);
        cairo_restore(fCr);
    }

    // The red plus of an overset story on its last frame's out port.
    void DrawOversetMark(UID item, const PMRect& bounds) {
        InterfacePtr<IGraphicFrameData> frame(fDataBase, item, UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> text(fDataBase, frame->GetTextFrameUID(), UseDefaultIID());
        if (!text || !text->IsOverset())
            return;
        // Only the story's closing paragraph end left over is no text left out, as the import's
        // overset report counts it.
        InterfacePtr<ITextModel> model(text->GetTextModelRef(), UseDefaultIID());
        InterfacePtr<IFrameList> frames(text->QueryFrameList());
        InterfacePtr<ITextFrameColumn> last(fDataBase,
                                            frames && frames->GetFrameCount() > 0
                                                ? frames->GetNthFrameUID(frames->GetFrameCount() - 1)
                                                : kInvalidUID,
                                            UseDefaultIID());
        if (!model || !last || last->TextStart() + last->TextSpan() >= model->GetPrimaryStoryThreadSpan() - 1)
            return;
        const double s = kOversetMarkSize;
        const double left = bounds.right - s - 2, top = bounds.bottom - s - 2;
        cairo_rectangle(fCr, left, top, s, s);
        cairo_set_source_rgb(fCr, 1, 1, 1);
        cairo_fill_preserve(fCr);
        cairo_set_source_rgb(fCr, 0.9, 0, 0);
        cairo_set_line_width(fCr, 0.75);
        cairo_stroke(fCr);
        cairo_move_to(fCr, left + s / 2, top + 2);
        cairo_line_to(fCr, left + s / 2, top + s - 2);
        cairo_move_to(fCr, left + 2, top + s / 2);
        cairo_line_to(fCr, left + s - 2, top + s / 2);
        cairo_set_line_width(fCr, 1.25);
        cairo_stroke(fCr);
    }

    void DrawColumn(UID column, const UIDRef& story, const cairo_matrix_t& spreadToPage) {
        if (!story.GetDataBase())
            return;
        SetMatrix(column, spreadToPage);
        const std::vector<host::PlacedLine> lines = host::GetPlacedLines(story, column);
        InterfacePtr<IGeometry> geometry(fDataBase, column, UseDefaultIID());
        const PMRect area = geometry ? geometry->GetInnerBounds() : PMRect{};
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (lines[k].row < 0) {
                fText.DrawLine(fCr, story.GetUID(), lines[k]);
                continue;
            }
            // The rows of one table in this column, drawn together.
            std::size_t last = k;
            while (last + 1 < lines.size() && lines[last + 1].row >= 0 &&
                   lines[last + 1].start == lines[k].start)
                ++last;
            DrawTableRows(story, area, lines, k, last);
            k = last;
        }
        DrawTextAdornments(column, lines);
    }

    // The text adornments of the column's runs, drawn through the drawing port over the text. The
    // print view hands them the printing flag, with which they draw nothing that only the screen
    // shows.
    void DrawTextAdornments(UID column, const std::vector<host::PlacedLine>& lines) {
        const UIDRef columnRef(fDataBase, column);
        // Adornments start drawing in the pasteboard's coordinates.
        cairo_matrix_t pasteboardToInner = ToCairo(InnerToPasteboardMatrix(columnRef));
        if (lines.empty() || cairo_matrix_invert(&pasteboardToInner) != CAIRO_STATUS_SUCCESS)
            return;
        cairo_matrix_t innerToDevice;
        cairo_get_matrix(fCr, &innerToDevice);
        DrawThroughPort(Then(pasteboardToInner, innerToDevice),
                        [&](const host::GraphicsData& graphics, int32 flags) {
                            host::DrawColumnTextAdornments(columnRef, lines, graphics, flags);
                        });
    }

    // Table rows first..last of the column's lines: each cell's text and its edges. A cell that
    // spans rows takes the height of those shown here.
    void DrawTableRows(const UIDRef& story, const PMRect& area, const std::vector<host::PlacedLine>& lines,
                       std::size_t first, std::size_t last) {
        InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
        InterfacePtr<ITableModel> table(
            fDataBase, owned ? owned->GetOwnedUID(lines[first].start) : kInvalidUID, UseDefaultIID());
        if (!table || table->GetColumnCount() <= 0)
            return;
        const int32 cols = table->GetColumnCount();
        const PMReal width = area.Width();
        for (std::size_t k = first; k <= last; ++k) {
            const int32 row = lines[k].row;
            for (int32 c = 0; c < cols; ++c) {
                const GridAddress anchor = table->GetCellAnchor({row, c});
                // A cell is drawn from its anchor, or from the first row shown here when its
                // anchor row lies in an earlier column.
                if (anchor.col != c || (anchor.row != row && !(k == first && anchor.row < row)))
                    continue;
                const GridArea cell = table->GetCellArea(anchor);
                PMReal bottom = lines[k].bottom;
                for (std::size_t j = k + 1; j <= last && lines[j].row < cell.bottomRow; ++j)
                    bottom = lines[j].bottom;
                const PMRect box{area.left + width * cell.leftCol / cols, lines[k].top,
                                 area.left + width * cell.rightCol / cols, bottom};
                if (anchor.row == row)
                    DrawCellText(story, table.get(), anchor, box);
                cairo_rectangle(fCr, box.left, box.top, box.Width(), box.Height());
                cairo_set_source_rgb(fCr, 0, 0, 0);
                cairo_set_line_width(fCr, kCellStroke);
                cairo_stroke(fCr);
            }
        }
    }

    void DrawCellText(const UIDRef& story, const ITableModel* table, const GridAddress& anchor,
                      const PMRect& box) {
        const int32 thread = table->GetCellThread(table->GetGridID(anchor));
        if (thread < 0 || table->GetCellContentClass(anchor) != host::kTextCellContentBoss)
            return;
        cairo_save(fCr);
        cairo_rectangle(fCr, box.left, box.top, box.Width(), box.Height());
        cairo_clip(fCr);
        cairo_translate(fCr, box.left, box.top);
        for (const host::PlacedLine& line : host::GetPlacedCellLines(story, thread, box.Width()))
            fText.DrawLine(fCr, story.GetUID(), line);
        cairo_restore(fCr);
    }

    static constexpr double kCellStroke = 0.5;

    cairo_t* fCr;
    IDataBase* fDataBase;
    const DrawOptions& fOptions;
    PictureCache& fPictures;
    TextPainter fText;
    DrawingPort& fPort;
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

std::string CairoError(cairo_status_t status) { return cairo_status_to_string(status); }

}  // namespace

PageDrawer::PageDrawer(IDataBase* db, const DrawOptions& options, DrawingReport report)
    : fState(std::make_unique<State>()) {
    fState->db = db;
    fState->options = options;
    fState->faces = FontFaces::Get(&fState->fontError);
    if (fState->faces)
        fState->pictures.emplace(*fState->faces, std::move(report));
}

PageDrawer::~PageDrawer() = default;

bool PageDrawer::WritePDF(const std::vector<DocumentPage>& pages, std::FILE* out, std::string* error) {
    if (!fState->faces) {
        *error = fState->fontError;
        return false;
    }
    for (const DocumentPage& page : pages) {
        if (!(page.bounds.Width() > 0 && page.bounds.Height() > 0 && page.bounds.Width() <= kLargestPage &&
              page.bounds.Height() <= kLargestPage)) {
            *error = "page " + std::to_string(page.number) + " is not between 0 and 1,000,000 pt a side";
            return false;
        }
    }
    const LinkTargets links(fState->db, pages);
    const double width = pages.empty() ? 612 : pages.front().bounds.Width();
    const double height = pages.empty() ? 792 : pages.front().bounds.Height();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToFile, out, width, height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "corvel-host");
    cairo_t* cr = cairo_create(surface);
    PageWalk walk(cr, fState->db, fState->options, *fState->faces, *fState->pictures, links, fState->port);
    for (const DocumentPage& page : pages) {
        cairo_pdf_surface_set_size(surface, page.bounds.Width(), page.bounds.Height());
        // Each page's content in a structure element of its own: cairo writes the structure
        // that link annotations point into only under one, and it takes the page's size first.
        cairo_tag_begin(cr, "Document", "");
        walk.Draw(page);
        cairo_tag_end(cr, "Document");
        cairo_show_page(cr);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            break;
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = CairoError(status);
        return false;
    }
    return true;
}

bool PageDrawer::WritePNG(const DocumentPage& page, std::FILE* out, std::string* error) {
    if (!fState->faces) {
        *error = fState->fontError;
        return false;
    }
    if (!CheckPNGPage(page, fState->options.dpi, error))
        return false;
    const double scale = fState->options.dpi / 72;
    const auto width = static_cast<int>(std::ceil(page.bounds.Width() * scale - 1e-6));
    const auto height = static_cast<int>(std::ceil(page.bounds.Height() * scale - 1e-6));
    const LinkTargets links(fState->db, {});  // a picture has no links
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    PageWalk(cr, fState->db, fState->options, *fState->faces, *fState->pictures, links, fState->port)
        .Draw(page);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface, WriteToFile, out);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = CairoError(status);
        return false;
    }
    return true;
}

}  // namespace host_drawing
