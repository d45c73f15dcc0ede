#pragma once
// Reads the XML of a package part through expat, handing its elements to a handler as they
// come. Names are matched by namespace, not by prefix. A part with a DOCTYPE is refused, so no
// entity of the part's own is ever expanded.

#include <exception>
#include <memory>
#include <span>
#include <string_view>

#include "host/ids.h"

class PartStream;
class WorkbookPackage;

// Expat joins a namespace and a local name with this; no namespace holds it in a workbook.
inline constexpr char kXmlNameSeparator = ' ';

// The namespaces the reader knows; both the transitional and the strict names of each.
enum class XmlSpace : uint8 {
    kNone,  // no namespace
    kOther,
    kSpreadsheet,   // the spreadsheet markup: workbook, sheets, strings, styles
    kRelationship,  // relationship ids on elements of other parts (r:id)
    kPackage,       // the package's relationship parts
    kDrawing,       // the theme
};

// The space of a namespace name; kOther for one the reader does not know.
XmlSpace ClassifyXmlSpace(std::string_view uri);

// An attribute as the plain scanner states it: the value ends at a NUL.
struct XmlAttribute {
    XmlSpace space;
    std::string_view local;
    const char* value;
};

// The attributes of one start tag: expat's pairs of "namespace local" names and values, or the
// plain scanner's attributes.
class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : fPairs(pairs) {}
    explicit XmlAttributes(std::span<const XmlAttribute> scanned) : fScanned(scanned) {}
    // The value of the attribute, or null.
    const char* Find(XmlSpace space, std::string_view local) const;
    // An unqualified attribute, as most are.
    const char* Find(std::string_view local) const { return Find(XmlSpace::kNone, local); }
    // Calls visit(local name, value) for each unqualified attribute.
    template <typename Visit>
    void ForEachUnqualified(Visit visit) const {
        if (!fPairs) {
            for (const XmlAttribute& attribute : fScanned) {
                if (attribute.space == XmlSpace::kNone)
                    visit(attribute.local, attribute.value);
            }
            return;
        }
        for (const char** pair = fPairs; *pair; pair += 2) {
            const std::string_view name(pair[0]);
            if (name.find(kXmlNameSeparator) == std::string_view::npos)
                visit(name, pair[1]);
        }
    }

private:
    const char** fPairs = nullptr;
    std::span<const XmlAttribute> fScanned;
};

class XmlPartHandler {
public:
    virtual ~XmlPartHandler() = default;
    // A handler may throw; the parse stops and the exception reaches the caller of Parse.
    virtual void StartElement(XmlSpace space, std::string_view local, const XmlAttributes& attributes) = 0;
    virtual void EndElement(XmlSpace space, std::string_view local) = 0;
    virtual void Characters(std::string_view text) = 0;
};

class XmlPartParser {
public:
    XmlPartParser(PartStream& part, XmlPartHandler& handler);
    ~XmlPartParser();
    XmlPartParser(const XmlPartParser&) = delete;
    XmlPartParser& operator=(const XmlPartParser&) = delete;

    // Parses until the part ends (false) or the handler pauses (true); the next call goes on
    // from there. Throws ZqWorkbookError for XML that is not well-formed.
    bool Parse();
    // From within a handler: stop after the current event.
    void Pause();

    // Expat's callbacks.
    struct Callbacks;

private:
    void Check(int status);

    PartStream& fPart;
    XmlPartHandler& fHandler;
    struct XML_ParserStruct* fParser;
    std::exception_ptr fFailure;
    bool fPaused = false;
    bool fEnded = false;
};

// Reads a whole part, held to the limit for parts held whole.
void ParseWholePart(const WorkbookPackage& package, std::string_view name, XmlPartHandler& handler);

// Whether the text is only XML white space.
bool IsXmlWhiteSpace(std::string_view text);
