// Translation files: "&tt", "&tt2", "&ttw" and "&tt2w" replace the translation table by the
// entries of a file. The file is found by the agent (as it resolves names of the text), else in a
// "Bramo" folder of the application's folder, else in the "Bramo" folder of the Preferences
// folder (the Documents folder where there is none) of the user's, the local and the network
// domain. Only a regular file is read: a pipe or a device named in field data would block the
// scan or never end.

#include <sys/stat.h>

#include <new>

#include "bramo_scanner.h"
#include "foundation/file_stream_agent.h"
#include "foundation/file_uri.h"
#include "foundation/path_text.h"
#include "foundation/text_source.h"
#include "foundation/unicode_codec.h"
#include "host/file_manager.h"
#include "host/folders.h"
#include "xpresstags/xlation_text_stream.h"

namespace {

constexpr int32 kCR = 0x0D;
constexpr int32 kTab = 0x09;
constexpr OSErr kIsFolder = -1302;
constexpr char16_t kBramoFolderName[] = u"Bramo";

// Whether a relative name stays inside the folder it is appended to: no part of it is "..", nor
// in colon style an empty part between two others (which also goes up).
bool StaysInside(const U16String& name, bool posixStyle) {
    const UTF16TextChar separator = posixStyle ? u'/' : u':';
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index) {
        const std::size_t end = name.find(separator, start);
        const std::size_t length = (end == U16String::npos ? name.size() : end) - start;
        const std::u16string_view part(name.data() + start, length);
        if (part == u"..")
            return false;
        if (!posixStyle && part.empty() && index > 0 && end != U16String::npos)
            return false;
        if (end == U16String::npos)
            return true;
        start = end + 1;
    }
}

// Whether the file (an alias followed to its target) is a regular file.
bool IsRegularFile(const ZqFile& file) {
    FSRef ref{};
    if (file.GetSpec().GetFSRef(ref) != noErr)
        return false;
    bool isFolder = false;
    if (ResolveAliasFSRef(ref, &isFolder, nullptr) != noErr || isFolder)
        return false;
    FSCatalogInfo info{};
    if (FSGetCatalogInfo(&ref, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr) != noErr)
        return false;
    return S_ISREG(info.permissions.mode);
}

}  // namespace

OSErr BramoScanner::FindInBramoFolder(ZqFile& folder, const U16String& name) {
    U16String relative = name;
    ConvertWindowsPath(relative);
    const auto length = static_cast<int32>(relative.size());
    if (length == 0 || !IsRelativePath(relative.data(), length))
        return bdNamErr;
    const bool posixStyle = IsPOSIXStylePath(relative.data(), length, nullptr);
    if (!StaysInside(relative, posixStyle))
        return bdNamErr;
    ZqFileSpec& spec = folder.GetSpec();
    if (const OSErr error = spec.AppendPath(kBramoFolderName, 5, true); error != noErr)
        return error == fnfErr ? dirNFErr : error;
    if (const OSErr error = spec.AppendPath(relative.data(), length, posixStyle); error != noErr)
        return error;
    bool isFolder = false;
    if (const OSErr error = spec.ResolveAlias(&isFolder, nullptr); error != noErr)
        return error;
    return isFolder ? kIsFolder : noErr;
}

bool BramoScanner::FindTranslationFile(const U16String& name, ZqFile& file) {
    if (fAgent) {
        URI uri;
        if (fAgent->ResolveFile(&uri, name.c_str()) == 0 && GetFileFromURI(uri, file) == noErr)
            return true;
    }
    file.Clear();
    if (file.SetToAppFolder() == noErr && FindInBramoFolder(file, name) == noErr)
        return true;
    for (const FSVolumeRefNum domain : {kUserDomain, kLocalDomain, kNetworkDomain}) {
        file.Clear();
        ZqFileSpec& spec = file.GetSpec();
        if (spec.SetToFolder(domain, kPreferencesFolderType, false) != noErr &&
            spec.SetToFolder(domain, kDocumentsFolderType, false) != noErr)
            continue;
        if (FindInBramoFolder(file, name) == noErr)
            return true;
    }
    return false;
}

void BramoScanner::LoadTranslationFile(const U16String& name, bool escapes, bool quiet) {
    // The old table goes first, whatever becomes of the new one.
    fInput.SetTranslations(nullptr);
    fTranslations.reset();
    CodePoints source;
    CodePoints replacement;
    try {
        source.reserve(kSourceCapacity);
        replacement.reserve(kReplacementCapacity);
        fTranslations = std::make_unique<TranslationTable>();
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusTranslationMemory);
        return;
    }
    fInput.SetTranslations(fTranslations.get());
    // What the lexer has read ahead was matched against the old table: the next refill looks
    // at it again.
    fInput.HoldBackWaiting();

    try {
        ZqFile file;
        ZqFileStreamAgent agent(kZqEncodingUnspecified8Bit);
        if (!FindTranslationFile(name, file) || !IsRegularFile(file) ||
            agent.Open(file, ZqFileAgentBase::kRead, 0) != noErr) {
            if (!quiet)
                SetStatus(kStatusTranslationFile);
            return;
        }
        const ZqTextEncoding fallback =
            fSource ? fSource->GetEncoding() : EncodingOfHeaderDigit(fEncodingIndex);
        XlationTextStream stream(&agent, kZqEncodingUnspecified8Bit, ZqStream::kFoldLineEnds, fallback);
        ReadTranslationFile(stream, escapes, source, replacement);
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusTranslationMemory);
    }
}

// Line 1 is the header; every later line is a source, one or more TABs and a replacement.
void BramoScanner::ReadTranslationFile(ZqTextStream& stream, bool escapes, CodePoints& source,
                                       CodePoints& replacement) {
    // The header: its first character is the comment character; "?e<digit>" before any TAB
    // names the encoding of the rest, unless a byte-order mark settled it.
    int32 comment = -1;
    int32 header[3] = {-1, -1, -1};
    int32 headerLength = 0;
    bool headerTab = false;
    int32 c = stream.GetChar();
    for (; c >= 0 && c != kCR; c = stream.GetChar()) {
        if (IsNoncharacter(c))
            continue;
        if (comment < 0)
            comment = c;
        headerTab = headerTab || c == kTab;
        if (!headerTab && headerLength < 3)
            header[headerLength++] = c;
    }
    if (headerLength == 3 && header[1] == 'e' && header[2] >= '0' && header[2] <= '9' &&
        !stream.IsEncodingSettled())
        stream.SetEncoding(EncodingOfHeaderDigit(header[2] - '0'), false);

    enum class Part { kSource, kTabs, kReplacement, kRest };
    while (c >= 0) {
        source.clear();
        replacement.clear();
        Part part = Part::kSource;
        bool sourceTooLong = false;
        bool commented = false;
        bool backslash = false;
        for (c = stream.GetChar(); c >= 0 && c != kCR; c = stream.GetChar()) {
            if (commented || IsNoncharacter(c))
                continue;
            if (c == comment) {
                commented = true;
                continue;
            }
            switch (part) {
            case Part::kSource:
                if (backslash) {
                    backslash = false;
                    c = TranslationEscapeValue(c);
                    if (c < 0)
                        continue;
                } else if (c == kTab) {
                    part = Part::kTabs;
                    if (sourceTooLong) {
                        SetStatus(kStatusSourceTooLong);
                        return;
                    }
                    continue;
                } else if (escapes && c == '\\') {
                    backslash = true;
                    continue;
                }
                if (source.size() >= static_cast<std::size_t>(kSourceCapacity))
                    sourceTooLong = true;  // reported once a TAB makes the line an entry
                else
                    source.push_back(static_cast<UTF32TextChar>(c));
                break;
            case Part::kTabs:
            case Part::kReplacement:
                if (c == kTab) {
                    if (part == Part::kReplacement)
                        part = Part::kRest;
                    continue;
                }
                part = Part::kReplacement;
                if (replacement.size() >= static_cast<std::size_t>(kReplacementCapacity)) {
                    SetStatus(kStatusReplacementTooLong);
                    return;
                }
                replacement.push_back(static_cast<UTF32TextChar>(c));
                break;
            case Part::kRest:
                break;
            }
        }
        // A line without a TAB after its source is no entry.
        if (part == Part::kSource || source.empty())
            continue;
        if (!fTranslations->AddTranslation(source.data(), static_cast<int32>(source.size()),
                                           replacement.data(), static_cast<int32>(replacement.size()))) {
            SetStatus(kStatusTranslationMemory);
            return;
        }
    }
}
