/*
 * Fills the shared string table and looks entries up in it. The reader finds each string element,
 * hands the events inside it to a RichTextReader, and at its end records where its text and runs
 * lie in the table's common buffers.
 */
#include "workbook/shared_strings.h"

#include "shared_strings_reader.h"
#include "xml_part.h"

// The index must be below the number of entries. Run offsets count from the entry's own text, not
// from the whole buffer.
ZqRichTextView ZqSharedStrings::Get(std::size_t index) const {
    const Entry& entry = fEntries[index];
    return {std::string_view(fText).substr(entry.textStart, entry.textLength),
            std::span<const ZqTextRun>(fRuns).subspan(entry.firstRun, entry.runCount)};
}

SharedStringsReader::SharedStringsReader(ZqSharedStrings& strings)
    : fStrings(strings), fString(strings.fText, strings.fRuns, strings.fFonts) {}

void SharedStringsReader::StartElement(XmlSpace space, std::string_view local,
                                       const XmlAttributes& attributes) {
    ++fDepth;
    if (fInString) {
        fString.StartElement(space, local, attributes);
        return;
    }
    // Depth 2 is a direct child of the root element.
    if (fDepth == 2 && space == XmlSpace::kSpreadsheet && local == "si") {
        fInString = true;
        fString.Begin();
    }
}

void SharedStringsReader::EndElement(XmlSpace, std::string_view) {
    --fDepth;
    // False comes only at the string element's own end, which is when its lengths are final.
    if (!fInString || fString.EndElement())
        return;
    fInString = false;
    fStrings.fEntries.push_back({fString.TextStart(), static_cast<uint32>(fString.TextLength()),
                                 static_cast<uint32>(fString.FirstRun()),
                                 static_cast<uint32>(fString.RunCount())});
}

void SharedStringsReader::Characters(std::string_view text) {
    if (fInString)
        fString.Characters(text);
}

void ReadSharedStrings(const WorkbookPackage& package, const std::string& partName,
                       ZqSharedStrings& strings) {
    SharedStringsReader reader(strings);
    ParseWholePart(package, partName, reader);
}
