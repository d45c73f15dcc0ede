/*
 * Builds the workbook's data from its package. The package's own relationships lead to the
 * workbook part, whose sheets name relationship ids; that part's relationships then turn the ids
 * into part names and lead to the styles, shared strings and theme. An error thrown on the way
 * ends the opening, except in the theme, whose reader falls back to defaults.
 */
#include "font_properties.h"
#include "relationships.h"
#include "shared_strings_reader.h"
#include "styles_reader.h"
#include "theme_reader.h"
#include "workbook/workbook_error.h"
#include "workbook_data.h"
#include "xml_part.h"

namespace {

// A sheet as the workbook part states it, kept until its relationship id can be resolved.
struct SheetEntry {
    std::string title;
    std::string relationshipId;
};

// The workbook part: its calendar, the sheet it opens on, and its sheets in order.
class WorkbookPartReader final : public XmlPartHandler {
public:
    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override {
        // Counted before the namespace test, because EndElement counts down for elements of every
        // namespace.
        ++fDepth;
        if (space != XmlSpace::kSpreadsheet)
            return;
        if (fDepth == 2 && local == "workbookPr") {
            date1904 = ReadBoolean(attributes.Find("date1904"), false);
        } else if (fDepth == 3 && local == "workbookView" && !fSawView) {
            // The first view counts; later ones leave activeTab alone.
            fSawView = true;
            activeTab = ReadUnsigned(attributes.Find("activeTab")).value_or(0);
        } else if (fDepth == 3 && local == "sheet") {
            // Added even when the name or id is missing, so that positions still agree with
            // activeTab, which counts sheets from 0.
            SheetEntry& sheet = sheets.emplace_back();
            if (const char* name = attributes.Find("name"))
                sheet.title = name;
            if (const char* id = attributes.Find(XmlSpace::kRelationship, "id"))
                sheet.relationshipId = id;
        }
    }
    void EndElement(XmlSpace, std::string_view) override { --fDepth; }
    void Characters(std::string_view) override {}

    bool date1904 = false;
    uint32 activeTab = 0;
    std::vector<SheetEntry> sheets;

private:
    int fDepth = 0;
    bool fSawView = false;
};

}  // namespace

std::unique_ptr<WorkbookData> ReadWorkbook(std::unique_ptr<WorkbookPackage> package) {
    auto data = std::make_unique<WorkbookData>();
    // The data owns the package from here on, and the reference below stays valid as long as the
    // data does.
    data->package = std::move(package);
    const WorkbookPackage& parts = *data->package;

    const std::string workbookPart = PartRelationships::Read(parts, "/").FindTargetOfType("officeDocument");
    if (workbookPart.empty() || !parts.HasPart(workbookPart))
        throw ZqWorkbookError("the file is no workbook (it names no workbook part)");
    WorkbookPartReader workbook;
    ParseWholePart(parts, workbookPart, workbook);
    const PartRelationships relationships = PartRelationships::Read(parts, workbookPart);

    data->dateBase = workbook.date1904 ? ZqDateBase::k1904 : ZqDateBase::k1900;
    for (SheetEntry& entry : workbook.sheets) {
        WorkbookSheet& sheet = data->sheets.emplace_back();
        sheet.title = std::move(entry.title);
        if (!entry.relationshipId.empty())
            sheet.partName = relationships.FindTargetOfId(entry.relationshipId);
    }
    // A tab past the last sheet is ignored: activeTab 5 among three sheets leaves sheet 0 active.
    if (workbook.activeTab < data->sheets.size())
        data->activeSheet = workbook.activeTab;

    // A part that a relationship names but the package lacks counts as absent: the workbook
    // reads without styles, without shared strings (a cell naming one is then damaged) or
    // without a theme.
    if (const std::string styles = relationships.FindTargetOfType("styles"); parts.HasPart(styles))
        ReadStyles(parts, styles, data->styles);
    if (const std::string strings = relationships.FindTargetOfType("sharedStrings"); parts.HasPart(strings))
        ReadSharedStrings(parts, strings, data->sharedStrings);
    // A theme part that is present but unreadable gives the default theme, so the field stays
    // empty only when the part is absent.
    if (const std::string theme = relationships.FindTargetOfType("theme"); parts.HasPart(theme))
        data->theme = ReadWorkbookTheme(parts, theme);
    return data;
}
