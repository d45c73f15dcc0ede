/*
 * Builds packages in memory with libzip, together with the XML parts that go into them. Parts stay
 * a plain map until ZipParts turns them into bytes, so a caller starts from MinimalWorkbookParts
 * or SheetsParts, changes entries by name and zips last. AddTheme and SheetsParts edit by text
 * search, splicing markup in at literal tags of the minimal parts, so a change to the spelling of
 * those tags breaks them.
 */
#include "workbook_testing/package_builder.h"

#include <zip.h>
#include <stdexcept>

namespace workbook_testing {

// Entries are added in the map's order, which is that of the names' bytes: "[Content_Types].xml"
// comes first, then "_rels/.rels", then the parts under "xl/".
std::string ZipParts(const PackageParts& parts, int level) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer that libzip can write to takes the place of a file; ZIP_TRUNCATE starts a
    // new archive in it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive)
        throw std::runtime_error(zip_error_strerror(&error));
    // The archive owns the buffer once opened and lets go of it in zip_close. This second
    // reference keeps the bytes alive so they can be read back afterwards.
    zip_source_keep(buffer);
    for (const auto& [name, bytes] : parts) {
        // The last argument, 0, leaves the bytes owned by the map. libzip reads them only in
        // zip_close, so `parts` must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // Only a successful zip_file_add takes over the source, so after a failure it is freed
            // here.
            zip_source_free(data);
            throw std::runtime_error(zip_strerror(archive));
        }
        // Level 0 has to choose the stored method by itself, because for deflate libzip takes 0 to
        // mean its default level.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(level));
    }
    // Here the parts are read, compressed and written to the buffer; the calls before only noted
    // what to add.
    if (zip_close(archive) != 0)
        throw std::runtime_error(zip_strerror(archive));
    std::string zipped;
    if (zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t count;
        // A read may fill less than the chunk, so only `count` bytes are appended: an archive of
        // 10000 bytes arrives as 4096, 4096 and 1808.
        while ((count = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            zipped.append(chunk, static_cast<std::size_t>(count));
        zip_source_close(buffer);
    }
    // Gives back the reference taken by zip_source_keep, the last one once zip_close has dropped
    // the archive's.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return zipped;
}

// Needs the workbook's relationships to be there already: without the closing tag, find gives npos
// and replace throws std::out_of_range. The id rId9 is free beside rId1 to rId3 of the minimal
// parts and the rS ids of SheetsParts.
void AddTheme(PackageParts& parts, std::string theme) {
    parts["xl/theme/theme1.xml"] = std::move(theme);
    std::string& relationships = parts["xl/_rels/workbook.xml.rels"];
    relationships.replace(
        relationships.find("</Relationships>"), 0,
        R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/>)");
}

// The rows go in as they are, neither checked nor escaped, so tests can pass broken markup.
std::string WorksheetXml(const std::string& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// A1 names shared string 0, "first"; B1 holds 1.5 in cell format 1, which has the format "0.000"
// and the bold font, so it shows "1.500". Shared string 1 has a bold run and a run without
// properties, and no cell names it.
PackageParts MinimalWorkbookParts() {
    return {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         WorksheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>1.5</v></c></row>)")},
        {"xl/sharedStrings.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t>first</t></si><si><r><rPr><b/><sz val="12"/><rFont val="Arial"/></rPr><t>bold</t></r><r><t xml:space="preserve"> plain</t></r></si></sst>)"},
        {"xl/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts><cellStyleXfs count="1"><xf numFmtId="0" fontId="0"/></cellStyleXfs><cellXfs count="2"><xf numFmtId="0" fontId="0" xfId="0"/><xf numFmtId="164" fontId="1" xfId="0" applyNumberFormat="1" applyFont="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)"},
    };
}

const char kSheetRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// Takes at most three lists, one for each title. The second list, for example, becomes the sheet
// "Second" with sheetId 2, relationship rS2 and part xl/worksheets/s2.xml.
PackageParts SheetsParts(const std::vector<std::string>& sheets, const std::string& sharedStrings) {
    static const char* const kTitles[] = {"First", "Second", "Third"};
    PackageParts parts = MinimalWorkbookParts();
    std::string list;
    std::string relationships;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        list +=
            "<sheet name=\"" + std::string(kTitles[i]) + "\" sheetId=\"" + n + "\" r:id=\"rS" + n + "\"/>";
        relationships += "<Relationship Id=\"rS" + n + "\" Type=\"" + kSheetRelationship +
                         "\" Target=\"worksheets/s" + n + ".xml\"/>";
        parts["xl/worksheets/s" + n + ".xml"] = WorksheetXml(sheets[i]);
    }
    // The relationship rId1 to this part stays behind, but no sheet element names it once the list
    // is replaced below.
    parts.erase("xl/worksheets/sheet1.xml");
    std::string& workbook = parts["xl/workbook.xml"];
    // 8 is the length of "<sheets>", so the replacement covers just what lies between the tags,
    // the entry of Sheet1.
    const std::size_t start = workbook.find("<sheets>") + 8;
    workbook.replace(start, workbook.find("</sheets>") - start, list);
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.replace(rels.find("</Relationships>"), 0, relationships);
    // Without items the minimal shared strings stay, so cells can still name strings 0 and 1.
    if (!sharedStrings.empty())
        parts["xl/sharedStrings.xml"] =
            R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
            sharedStrings + "</sst>";
    return parts;
}

}  // namespace workbook_testing
