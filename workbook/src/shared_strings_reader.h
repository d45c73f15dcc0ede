#pragma once
// Reads the shared strings part into the table: one entry per "si", in order.

#include <string>

#include "rich_text_reader.h"
#include "workbook/shared_strings.h"

class WorkbookPackage;

class SharedStringsReader final : public XmlPartHandler {
public:
    explicit SharedStringsReader(ZqSharedStrings& strings);

    void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) override;
    void EndElement(XmlSpace space, std::string_view local) override;
    void Characters(std::string_view text) override;

private:
    ZqSharedStrings& fStrings;
    RichTextReader fString;
    int fDepth = 0;
    bool fInString = false;
};

void ReadSharedStrings(const WorkbookPackage& package, const std::string& partName, ZqSharedStrings& strings);
