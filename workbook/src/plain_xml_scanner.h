#pragma once
// Reads a part's XML in the plain forms that producers write, several times faster than expat,
// handing the handler the events expat would hand it: elements with their namespaces resolved,
// attributes with their entities and white space as expat leaves them, texts with their line
// ends joined. Anything else (a DOCTYPE, a comment, a processing instruction, CDATA, an encoding
// but UTF-8, a name outside ASCII, nesting past 256 elements, a tag or text past 1 MiB, and any
// XML that is not well-formed) stops the scanner, which then says the part lies outside it: the
// caller reads the part again through expat, which refuses or reads it as it always has.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "xml_part.h"

class PartStream;

// A handler's way past the general events for the elements it meets most, in the one plain form
// that producers write them: it reads such an element whole from the scanner's buffer and acts
// as the events of the element would make it act.
class PlainXmlShortcut {
public:
    // `p` is the '<' of a start tag and `end` the end of the bytes at hand; `space` is the
    // namespace of an unprefixed element there. Takes the element when it lies whole before
    // `end` with nothing in it that the shortcut does not know (the shortcut declines whatever
    // else, so the scanner's reading and errors stay as they were), no namespace declaration
    // and no prefix, and answers the position after its end; else null, and the scanner reads
    // it as usual.
    virtual const char* TakeElement(const char* p, const char* end, XmlSpace space) = 0;

protected:
    ~PlainXmlShortcut() = default;
};

class PlainXmlScanner {
public:
    enum class Result : uint8 {
        kPaused,   // the handler paused; the next call goes on
        kEnded,    // the part ended, well-formed
        kOutside,  // the part holds what the scanner leaves to expat; nothing more is read
    };

    PlainXmlScanner(PartStream& part, XmlPartHandler& handler);
    PlainXmlScanner(const PlainXmlScanner&) = delete;
    PlainXmlScanner& operator=(const PlainXmlScanner&) = delete;

    // Scans until the part ends, the handler pauses or the part lies outside the scanner. The
    // handler's exceptions and the part's read errors reach the caller.
    Result Parse();
    // From within a handler: stop after the current event.
    void Pause() { fPaused = true; }
    // The shortcut offered each start tag inside the root element before the scanner reads it;
    // null for none.
    void SetShortcut(PlainXmlShortcut* shortcut) { fShortcut = shortcut; }
    // The attribute names compared so far in looking for one given twice in a tag, a pair
    // compared or a name looked up counting one: the work that grows with a tag's attributes.
    uint64 NameComparisons() const { return fNames.Comparisons() + fQualifiedNames.Comparisons(); }

private:
    // What scanning one token found.
    enum class Step : uint8 { kDone, kMore, kOutside };

    struct OpenElement {
        std::size_t nameStart;  // in fOpenNames
        XmlSpace space;
        uint32 localOffset;  // of the local name within the qualified one
    };
    struct Binding {
        std::string prefix;  // empty for the default namespace
        XmlSpace space;
        bool bound;  // false where xmlns="" takes the default namespace away
        std::size_t depth;
    };
    // The names met so far in one tag, to find one met twice: while they are few, as in the
    // tags producers write, the new name is compared with those before it where the tag keeps
    // them; once they are many, through a hash set, so that a tag costs time linear in its
    // attributes however many it has.
    class SeenNames {
    public:
        void Clear() {
            if (!fMany.empty())
                fMany = {};  // a set grown by one tag of many attributes is let go
        }
        // False when the name is among those before it, which the caller keeps in order;
        // `nameOf` gives the name of each.
        template <typename Names, typename NameOf>
        bool Add(std::string_view name, const Names& before, NameOf nameOf) {
            if (before.size() < kFew) {
                for (const auto& other : before) {
                    ++fComparisons;
                    if (nameOf(other) == name)
                        return false;
                }
                return true;
            }
            if (fMany.empty()) {
                for (const auto& other : before)
                    fMany.insert(nameOf(other));
            }
            ++fComparisons;
            return fMany.insert(name).second;
        }
        uint64 Comparisons() const { return fComparisons; }

    private:
        static constexpr std::size_t kFew = 16;
        std::unordered_set<std::string_view> fMany;
        uint64 fComparisons = 0;
    };
    struct ScannedAttribute {
        std::string_view name;
        std::size_t colon = 0;        // in the name, or npos
        const char* value = nullptr;  // in the buffer, or once the tag is read in fValues
        std::size_t valueOffset = 0;  // in fValues, for a value decoded there
        std::size_t valueLength = 0;
        bool declaration = false;  // xmlns or xmlns:prefix
    };

    bool Fill();
    Step ScanToken();
    Step ScanDeclaration();
    Step ScanText();
    Step ScanStartTag();
    Step ScanEndTag();
    Step ScanValue(const char*& p, char quote, ScannedAttribute& attribute);
    bool Resolve(std::string_view prefix, XmlSpace& space) const;
    bool Bind(std::string_view prefix, std::string_view uri);
    // Drops the declarations of the elements that have ended.
    void EndBindings();

    PartStream& fPart;
    XmlPartHandler& fHandler;
    PlainXmlShortcut* fShortcut = nullptr;
    std::vector<char> fBuffer;
    const char* fPos = nullptr;
    const char* fEnd = nullptr;
    bool fPartEnded = false;
    bool fPaused = false;
    bool fByteOrderMarkPassed = false;
    bool fStarted = false;     // the XML declaration, if any, lies behind
    bool fRootClosed = false;  // only white space may follow

    std::string fOpenNames;  // the qualified names of the open elements, one after another
    std::vector<OpenElement> fOpen;
    std::vector<Binding> fBindings;
    XmlSpace fDefaultSpace = XmlSpace::kNone;  // of unprefixed elements
    std::string fText;    // a text with entities or carriage returns, as expat hands it on
    std::string fValues;  // the current tag's decoded attribute values, each ending at a NUL
    std::vector<ScannedAttribute> fScanned;
    std::vector<XmlAttribute> fAttributes;
    SeenNames fNames;           // of the current tag's attributes
    SeenNames fQualifiedNames;  // the local names of its attributes with a namespace
    std::vector<std::string_view> fQualifiedLocals;
};
