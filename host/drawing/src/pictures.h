#pragma once
// Pictures as drawn: PNG through cairo, JPEG decoded with libjpeg-turbo and kept as JPEG data for
// PDF output, PDF pages as vectors through poppler-glib. Anything else, a file that is missing or
// bytes that do not decode, shows as a grey box with a cross and the file's name. Each picture is
// read once and carries a unique ID, so a PDF embeds it once however often it is drawn.

#include <cairo.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/database.h"
#include "host_drawing/page_drawing.h"

namespace host_drawing {

class FontFaces;

class PictureCache {
public:
    PictureCache(const FontFaces& faces, DrawingReport report);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Draws the picture of an image item over its inner bounds; cairo's current matrix is the
    // image's inner coordinates.
    void Draw(cairo_t* cr, IDataBase* db, UID image);

    struct Picture;

private:
    Picture& Load(IDataBase* db, UID image);
    void DrawMissing(cairo_t* cr, const PMRect& box, const std::string& name) const;

    const FontFaces& fFaces;
    DrawingReport fReport;
    std::map<std::string, std::unique_ptr<Picture>> fPictures;  // by file, or by link resource
};

}  // namespace host_drawing
