// The host's ICML export (utility 103682): a story as one ICML document, written through a host
// write stream in pieces whose size tests choose.

#include <random>
#include <set>
#include <string>

#include "host/command_data.h"
#include "host/document.h"
#include "host/fonts.h"
#include "host/hyperlink_files.h"
#include "host/hyperlinks.h"
#include "host/icml.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/testing/icml.h"
#include "icml_format.h"
#include "icml_writer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/utf_text.h"
#include "text/font_catalogue.h"

namespace host {
namespace {

using icml::Attribute;
using icml::Escaped;
using icml::NumberText;

// Exports one story as an ICML document built whole in memory and then handed to a host stream.
// The story is written first, because only then are its fonts, its text anchors and the map of its
// text indexes known. Hyperlinks follow, gathering the destinations they need, and the parts are
// joined in another order, with fonts ahead of the story and destinations ahead of the hyperlinks
// that refer to them. Piece size and seed are process-wide settings that tests change and a reset
// restores; they alter how the bytes are cut up, not the bytes.
struct WritePieces {
    testing::ICMLWritePieces pieces = testing::ICMLWritePieces::kWhole;
    uint32 seed = 0;
};

// One static object serves all calls and is handed out by reference, so a setting stays in force
// for later exports until it is replaced or reset.
WritePieces& CurrentWritePieces() {
    static WritePieces pieces;
    return pieces;
}

// One ICML document of a story: the fonts its runs name, the story (with the stories of its
// inline text frames inside), the destinations its hyperlinks lead to that are not text anchors
// of it, and those hyperlinks.
class DocumentWriter {
public:
    DocumentWriter(IDataBase* db, UID story) : fDb(db), fStory(story), fStories(db) {}

    // False when the story has no text model.
    bool Write(std::string& out) {
        std::string story;
        // Also false when a limit inside the story is passed. Nothing has been added to out yet,
        // so no half-written document reaches it.
        if (!fStories.WriteStory(fStory, story))
            return false;
        std::string hyperlinks;
        WriteHyperlinks(hyperlinks);
        out +=
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<?aid style=\"50\" type=\"snippet\" readerVersion=\"6.0\" featureSet=\"513\" "
            "product=\"19.0(1)\" ?>\n"
            "<?aid SnippetType=\"StoryInterchange\"?>\n"
            "<Document DOMVersion=\"19.0\" Self=\"d\">\n";
        WriteFonts(out);
        out += story + fDestinations + hyperlinks + "</Document>\n";
        return true;
    }

private:
    // Each family with all its faces.
    void WriteFonts(std::string& out) {
        for (UID uid : fStories.GetFontFamilies()) {
            InterfacePtr<IFontFamily> family(fDb, uid, UseDefaultIID());
            const FontFamilyRecord* record = family ? CatalogueFamily(family->GetFamilyIndex()) : nullptr;
            if (!record)
                continue;
            const std::string name = UTF8FromUTF16(record->name);
            out +=
                "<FontFamily" + Attribute("Self", "d" + icml::SelfOf(uid)) + Attribute("Name", name) + ">\n";
            // The index tells the faces of a family apart: for a SelfOf text of u12 the first face
            // is du12Font0 and the second du12Font1.
            for (std::size_t n = 0; n < record->faces.size(); ++n) {
                const FontFaceRecord& face = record->faces[n];
                const std::string style = UTF8FromUTF16(face.styleName);
                out += "<Font" + Attribute("Self", "d" + icml::SelfOf(uid) + "Font" + std::to_string(n)) +
                       Attribute("FontFamily", name) + Attribute("Name", name + " " + style) +
                       Attribute("PostScriptName", UTF8FromUTF16(face.postScriptName)) +
                       Attribute("Status", face.status == 1 ? "Installed" : "NotAvailable") +
                       Attribute("FontStyleName", style) +
                       Attribute("PlatformName",
                                 face.platformNameUnwritten ? "$ID/" : UTF8FromUTF16(face.platformName)) +
                       "/>\n";
            }
            out += "</FontFamily>\n";
        }
    }

    // The reference a hyperlink's destination gets ("HyperlinkURLDestination/u12"), writing the
    // destination the first time; empty for a destination the ICML cannot carry.
    std::string DestinationReference(UID uid) {
        InterfacePtr<IHyperlinkDestination> destination(fDb, uid, UseDefaultIID());
        if (!destination)
            return {};
        const std::string self = icml::SelfOf(uid);
        const std::string common =
            Attribute("Self", self) + Attribute("Name", destination->GetName().GetUTF8String()) +
            Attribute("AutomaticName", destination->IsNameAutomatic() ? "true" : "false");
        // True only at the first meeting of this destination. Three hyperlinks to one URL give one
        // destination element and the same reference three times.
        const bool first = fWritten.insert(uid).second;
        if (InterfacePtr<ITextDestination>(destination.get(), UseDefaultIID())) {
            // A text anchor outside the story is named only, to be found by its name.
            if (first && !fStories.WroteAnchor(uid))
                fDestinations += "<HyperlinkTextDestination" + common + "/>\n";
            return "HyperlinkTextDestination/" + self;
        }
        if (InterfacePtr<IPageDestination> page(destination.get(), UseDefaultIID()); page) {
            InterfacePtr<IPageList> pages(fDb, fDb->GetRootUID(), UseDefaultIID());
            // The page goes out as its index in the document's page list. Without a list, or with
            // a negative index, the reference stays empty on later calls too.
            const int32 index = pages ? pages->GetPageIndex(page->GetPageUID()) : -1;
            if (index < 0)
                return {};
            if (first)
                fDestinations += "<HyperlinkPageDestination" + common +
                                 Attribute("PageIndex", std::to_string(index)) +
                                 Attribute("Zoom", NumberText(page->GetZoom())) +
                                 Attribute("ZoomSetting", std::to_string(page->GetZoomSetting())) + "/>\n";
            return "HyperlinkPageDestination/" + self;
        }
        // Holding a string is not enough; the kind must be a URL too. A destination that matches
        // no case falls through to the empty reference, and its hyperlink is left out.
        if (InterfacePtr<IStringData> url(destination.get(), UseDefaultIID());
            url && destination->GetKind() == IHyperlinkDestination::kURL) {
            if (first)
                fDestinations += "<HyperlinkURLDestination" + common +
                                 Attribute("DestinationURL", url->Get().GetUTF8String()) + "/>\n";
            return "HyperlinkURLDestination/" + self;
        }
        return {};
    }

    // Hyperlinks from text of the stories written: each with its source's range in the text as
    // written and its destination, a file by its path, any other by reference.
    void WriteHyperlinks(std::string& out) {
        InterfacePtr<IHyperlinkTable> table(fDb, fDb->GetRootUID(), UseDefaultIID());
        for (int32 n = 0; table && n < table->GetHyperlinkCount(); ++n) {
            const UID uid = table->GetNthHyperlinkUID(n);
            InterfacePtr<IHyperlink> hyperlink(fDb, uid, UseDefaultIID());
            InterfacePtr<IRangeObject> range(fDb, hyperlink ? hyperlink->GetSourceUID() : kInvalidUID,
                                             UseDefaultIID());
            // A missing hyperlink gives a null range, so the first test also guards the uses of
            // hyperlink after it. A destination in another database is refused because a UID has a
            // meaning only within its own.
            if (!range || !fStories.Wrote(range->GetTextModelUID()) ||
                hyperlink->GetDestinationRef().GetDataBase() != fDb)
                continue;
            InterfacePtr<IFileDestination> file(fDb, hyperlink->GetDestinationUID(), UseDefaultIID());
            // A file gets no destination element: its path goes into the hyperlink itself, so no
            // reference is asked for.
            const std::string reference =
                file ? std::string() : DestinationReference(hyperlink->GetDestinationUID());
            int32 start = 0, length = 0;
            // start comes back as -1 when the range has no place in the written text, and the
            // hyperlink is then dropped.
            fStories.MapRange(range->GetTextModelUID(), range->GetStart(), range->GetLength(), &start,
                              &length);
            if ((!file && reference.empty()) || start < 0)
                continue;
            const std::string source = icml::SelfOf(hyperlink->GetSourceUID());
            out += "<HyperlinkTextSource" + Attribute("Self", source) +
                   Attribute("Story", icml::SelfOf(range->GetTextModelUID())) +
                   Attribute("Start", std::to_string(start)) + Attribute("Length", std::to_string(length)) +
                   CrossReferenceAttributes(hyperlink->GetSourceUID()) + "/>\n";
            InterfacePtr<IHyperlinkAppearance> look(hyperlink.get(), UseDefaultIID());
            out += "<Hyperlink" + Attribute("Self", icml::SelfOf(uid)) + Attribute("Source", source) +
                   Attribute("Name", hyperlink->GetName().GetUTF8String()) +
                   Attribute("Hidden", hyperlink->IsHidden() ? "true" : "false");
            if (look)
                out += Attribute("BorderVisible", look->IsVisible() ? "true" : "false") +
                       Attribute("Width", std::to_string(look->GetWidth())) +
                       Attribute("Highlight", std::to_string(look->GetHighlight())) +
                       Attribute("BorderColor", std::to_string(look->GetColorUID())) +
                       Attribute("BorderStyle", std::to_string(look->GetBorderStyle()));
            out += "><Properties>";
            if (file)
                out += "<Destination type=\"list\"><ListItem type=\"string\">" +
                       Escaped(file->GetPath().GetUTF8String(), false) + "</ListItem></Destination>";
            else
                out += "<Destination type=\"object\">" + Escaped(reference, false) + "</Destination>";
            out += "</Properties></Hyperlink>\n";
        }
    }

    // A cross-reference's format by name, and whether its text is kept as it stands.
    std::string CrossReferenceAttributes(UID source) const {
        // A source with no cross-reference data, or with no format, gets no extra attributes and
        // is written as a plain hyperlink source.
        InterfacePtr<ICrossReferenceInfo> info(fDb, source, UseDefaultIID());
        InterfacePtr<ICrossReferenceFormat> format(fDb, info ? info->GetFormatUID() : kInvalidUID,
                                                   UseDefaultIID());
        if (!info || !info->IsCrossReference() || !format)
            return {};
        return Attribute("CrossReferenceFormat", format->GetName().GetUTF8String()) +
               Attribute("UsesDestinationText", format->UsesDestinationText() ? "true" : "false") +
               Attribute("Locked", info->IsLocked() ? "true" : "false");
    }

    IDataBase* fDb;
    UID fStory;
    // Keeps what it learned while writing the story, from which fonts and hyperlinks are then
    // written, so one object must serve the whole of Write.
    icml::StoryWriter fStories;
    // Destinations already met, including those for which no element was written.
    std::set<UID> fWritten;
    std::string fDestinations;
};

// Hands the bytes to the stream in the pieces tests chose; false when the stream took fewer.
bool WriteInPieces(IPMStream* stream, std::string& bytes) {
    const WritePieces& chosen = CurrentWritePieces();
    // The same seed gives the same run of sizes, so a test's cuts can be repeated.
    std::mt19937 generator(chosen.seed);
    std::uniform_int_distribution<int32> size(1, 64);
    for (std::size_t at = 0; at < bytes.size();) {
        // Without a setting the rest goes out in one call. A random size is cut to what is left:
        // with 100 bytes left a draw of 40 sends 40, with 10 left it sends 10.
        int32 piece = static_cast<int32>(bytes.size() - at);
        if (chosen.pieces == testing::ICMLWritePieces::kOneByte)
            piece = 1;
        else if (chosen.pieces == testing::ICMLWritePieces::kRandom)
            piece = std::min(piece, size(generator));
        // A short count ends the export at once: nothing is tried again and Flush is not reached,
        // though earlier pieces have already been handed over.
        if (stream->XferByte(reinterpret_cast<uint8*>(bytes.data() + at), piece) != piece)
            return false;
        at += static_cast<std::size_t>(piece);
    }
    stream->Flush();
    return true;
}

class ICMLExportUtils final : public CPMUnknown<IICMLExportUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes exactly one story, with its database, and a stream open for writing. The document is
    // complete before the first byte is sent, so a story that cannot be written leaves the stream
    // without output; a failing stream can already have taken some bytes.
    ErrorCode ExportStoryAsICML(const UIDList& stories, IPMStream* stream) override {
        if (stories.Length() != 1 || !stories.GetDataBase() || !stream || !stream->IsWriting())
            return kFailure;
        std::string bytes;
        if (!DocumentWriter(stories.GetDataBase(), stories[0]).Write(bytes))
            return kFailure;
        return WriteInPieces(stream, bytes) ? kSuccess : kFailure;
    }
};

}  // namespace

// Brings back whole pieces and seed 0, the defaults of WritePieces.
void ResetICMLExport() { CurrentWritePieces() = WritePieces(); }

// The add-in puts the export interface on kUtilsBoss by naming the implementation id that the
// first table ties to the class, so both tables must use the same id.
void RegisterICMLExportClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kICMLExportUtilsImpl, &MakeImplementation<ICMLExportUtils>},
    };
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IICMLExportUtils::kDefaultIID}, kICMLExportUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {
// Both values are replaced together; the seed has an effect only with random pieces.
void SetICMLWritePieces(ICMLWritePieces pieces, uint32 seed) { CurrentWritePieces() = {pieces, seed}; }
}  // namespace host::testing
