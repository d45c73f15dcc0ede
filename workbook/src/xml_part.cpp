/*
 * Drives expat over a package part and passes its events to a handler. Parse feeds chunks to
 * expat, whose callbacks split the names and call the handler through Guard. A handler can pause
 * the parse, and the next Parse resumes inside the same chunk, or it can throw, in which case
 * Guard keeps the exception until Check rethrows it from Parse.
 */
#include "xml_part.h"

#include <expat.h>
#include <cstring>
#include <string>

#include "package.h"
#include "workbook/workbook_error.h"

namespace {

constexpr int kChunkSize = 64 * 1024;

struct KnownSpace {
    std::string_view uri;
    XmlSpace space;
};

constexpr KnownSpace kKnownSpaces[] = {
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", XmlSpace::kSpreadsheet},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", XmlSpace::kSpreadsheet},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", XmlSpace::kRelationship},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", XmlSpace::kRelationship},
    {"http://schemas.openxmlformats.org/package/2006/relationships", XmlSpace::kPackage},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", XmlSpace::kDrawing},
    {"http://purl.oclc.org/ooxml/drawingml/main", XmlSpace::kDrawing},
};

// Splits expat's "namespace local" form.
void SplitName(const char* name, XmlSpace& space, std::string_view& local) {
    const std::string_view whole(name);
    // A local name cannot hold a space, so the last separator is the right place to split. A name
    // without one has no namespace: "r" gives kNone and "r".
    const std::size_t separator = whole.rfind(kXmlNameSeparator);
    if (separator == std::string_view::npos) {
        space = XmlSpace::kNone;
        local = whole;
        return;
    }
    space = ClassifyXmlSpace(whole.substr(0, separator));
    local = whole.substr(separator + 1);
}

}  // namespace

XmlSpace ClassifyXmlSpace(std::string_view uri) {
    for (const KnownSpace& known : kKnownSpaces) {
        if (known.uri == uri)
            return known.space;
    }
    return XmlSpace::kOther;
}

const char* XmlAttributes::Find(XmlSpace space, std::string_view local) const {
    // Null pairs mark the plain scanner's form. Expat passes a non-null array even for a tag
    // without attributes, with names and values in turn and a null at the end.
    if (!fPairs) {
        for (const XmlAttribute& attribute : fScanned) {
            if (attribute.local == local && attribute.space == space)
                return attribute.value;
        }
        return nullptr;
    }
    for (const char** pair = fPairs; *pair; pair += 2) {
        XmlSpace attributeSpace;
        std::string_view attributeLocal;
        SplitName(pair[0], attributeSpace, attributeLocal);
        if (attributeLocal == local && attributeSpace == space)
            return pair[1];
    }
    return nullptr;
}

// Tests the four characters XML counts as white space, so a no-break space or form feed gives
// false. Empty text gives true.
bool IsXmlWhiteSpace(std::string_view text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// Each callback stops the parse once a handler has thrown, since expat may still deliver the
// rest of the current token.
struct XmlPartParser::Callbacks {
    // Exceptions must not unwind through expat's C code, so they are caught here and stored. The
    // stop is final (XML_FALSE), and a failed parse cannot be resumed.
    template <typename Call>
    static void Guard(XmlPartParser& parser, Call call) {
        if (parser.fFailure)
            return;
        try {
            call();
        } catch (...) {
            parser.fFailure = std::current_exception();
            XML_StopParser(parser.fParser, XML_FALSE);
        }
    }

    static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& parser = *static_cast<XmlPartParser*>(data);
        Guard(parser, [&] {
            XmlSpace space;
            std::string_view local;
            SplitName(name, space, local);
            parser.fHandler.StartElement(space, local, XmlAttributes(attributes));
        });
    }

    static void End(void* data, const XML_Char* name) {
        auto& parser = *static_cast<XmlPartParser*>(data);
        Guard(parser, [&] {
            XmlSpace space;
            std::string_view local;
            SplitName(name, space, local);
            parser.fHandler.EndElement(space, local);
        });
    }

    static void Text(void* data, const XML_Char* text, int length) {
        auto& parser = *static_cast<XmlPartParser*>(data);
        Guard(parser,
              [&] { parser.fHandler.Characters(std::string_view(text, static_cast<std::size_t>(length))); });
    }

    static void Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto& parser = *static_cast<XmlPartParser*>(data);
        // Expat reports the DOCTYPE before it reads the declarations inside, so the parse stops
        // ahead of any entity. Throwing within Guard takes this message to the caller of Parse.
        Guard(parser, [&] {
            throw ZqWorkbookError("the part " + parser.fPart.Name() +
                                  " holds a DOCTYPE, which no workbook needs");
        });
    }
};

XmlPartParser::XmlPartParser(PartStream& part, XmlPartHandler& handler)
    : fPart(part), fHandler(handler), fParser(XML_ParserCreateNS(nullptr, kXmlNameSeparator)) {
    if (!fParser)
        throw std::bad_alloc();
    // The callbacks get this address back as their data, so the object must stay where it is; the
    // deleted copy operations see to that.
    XML_SetUserData(fParser, this);
    XML_SetElementHandler(fParser, Callbacks::Start, Callbacks::End);
    XML_SetCharacterDataHandler(fParser, Callbacks::Text);
    XML_SetStartDoctypeDeclHandler(fParser, Callbacks::Doctype);
}

XmlPartParser::~XmlPartParser() { XML_ParserFree(fParser); }

void XmlPartParser::Pause() {
    // Tells the next Parse to resume expat before it reads more, as the rest of the current chunk
    // is still unparsed.
    fPaused = true;
    XML_StopParser(fParser, XML_TRUE);
}

void XmlPartParser::Check(int status) {
    // Must come before the status test: stopping expat after a throw also yields XML_STATUS_ERROR,
    // and the handler's own error would be lost behind expat's message.
    if (fFailure)
        std::rethrow_exception(fFailure);
    if (status == XML_STATUS_ERROR) {
        throw ZqWorkbookError("the part " + fPart.Name() + " is damaged (" +
                              XML_ErrorString(XML_GetErrorCode(fParser)) + " at line " +
                              std::to_string(XML_GetCurrentLineNumber(fParser)) + ")");
    }
}

bool XmlPartParser::Parse() {
    for (;;) {
        // One chunk may hold many pauses. For a part of 10 KB, each call resumes in the only chunk
        // until it is used up; then a read of 0 bytes makes the final call, and false is returned.
        if (fPaused) {
            fPaused = false;
            const XML_Status status = XML_ResumeParser(fParser);
            Check(status);
            if (status == XML_STATUS_SUSPENDED)
                return true;
            if (fEnded)
                return false;
            continue;
        }
        if (fEnded)
            return false;
        void* buffer = XML_GetBuffer(fParser, kChunkSize);
        if (!buffer)
            throw std::bad_alloc();
        const std::size_t count = fPart.Read(static_cast<char*>(buffer), kChunkSize);
        // The empty last read tells expat that the input is complete, which is when it reports
        // elements left open.
        fEnded = count == 0;
        const XML_Status status = XML_ParseBuffer(fParser, static_cast<int>(count), fEnded);
        Check(status);
        if (status == XML_STATUS_SUSPENDED)
            return true;
    }
}

void ParseWholePart(const WorkbookPackage& package, std::string_view name, XmlPartHandler& handler) {
    const std::unique_ptr<PartStream> part = package.OpenPart(name, kWholePartLimit);
    XmlPartParser parser(*part, handler);
    // A pause has no lasting effect here, since the loop resumes at once.
    while (parser.Parse()) {
    }
}
