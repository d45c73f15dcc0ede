// The host's import providers: plain text for the text import service (29441), and one place
// provider per kind of picture for the import service (5889).

#include "host/import_providers.h"

#include <array>
#include <string>
#include <vector>

#include "file_import_provider.h"
#include "host/object_model.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/tagged_text.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/utf_text.h"

namespace host {
namespace {

// UTF-8 text without a byte-order mark and with CR line ends; false for bytes that are not
// UTF-8 text or hold a NUL (binary data).
bool DecodePlainText(const std::vector<uint8>& bytes, std::u16string& text) {
    std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The mark's three bytes go before any check, so a file holding nothing else decodes like an
    // empty one.
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    text.clear();
    // NUL needs its own test because U+0000 is well-formed UTF-8. The text is cleared beforehand,
    // so a refusal leaves it empty rather than holding what the caller passed in.
    if (!IsWellFormedUTF8(utf8) || utf8.find('\0') != std::string_view::npos)
        return false;
    for (const char16_t unit : UTF16FromUTF8(utf8)) {
        if (unit == u'\n' && !text.empty() && text.back() == kTextChar_CR)
            continue;
        text.push_back(unit == u'\n' ? kTextChar_CR : unit);
    }
    return true;
}

// Reads from the stream's current position and leaves it at the end, so whoever uses the stream
// next has to rewind it first.
std::vector<uint8> ReadAll(IPMStream* stream) {
    std::vector<uint8> bytes;
    ReadStreamToEnd(stream, bytes);
    return bytes;
}

class PlainTextImport final : public FileImportProvider<kTextFileType> {
public:
    using FileImportProvider::FileImportProvider;
    // Decodes the whole stream just to judge it and throws the text away. ChooseTextProvider takes
    // a later provider only when its confidence is strictly higher, so a more specific format must
    // answer above medium to win over one already chosen.
    int32 CanImportThisStream(IPMStream* stream) const override {
        std::u16string text;
        return stream && DecodePlainText(ReadAll(stream), text) ? kMediumConfidence : kNoConfidence;
    }
    // Makes new stories only: a target that names an existing item is refused. Nothing is kept
    // from the confidence check, so the bytes are read and decoded again, and `*story` is set only
    // on success.
    ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32, UIDRef* story, const UIDRef& target, int32,
                         int32) override {
        std::u16string text;
        if (!db || !stream || !story || target.GetUID() != kInvalidUID ||
            !DecodePlainText(ReadAll(stream), text))
            return FailImport(kFailure);
        *story = UIDRef(db, NewStory(db, text));
        return kSuccess;
    }
};

// A row's position in the table below carries meaning: PlaceProviderClass derives the class ID
// from it and PlaceProviderName expects it to equal the PictureKind less one. Rows must therefore
// follow the order of that enum.
struct PicturePlaceProvider {
    const char* name;
    uint32 fileType;
};

// The place providers of the import service, in registration order.
constexpr std::array kPicturePlaceProviders = {
    PicturePlaceProvider{"PNG", 0x504E4766},   // 'PNGf'
    PicturePlaceProvider{"JPEG", 0x4A504547},  // 'JPEG'
    PicturePlaceProvider{"GIF", 0x47494666},   // 'GIFf'
    PicturePlaceProvider{"TIFF", 0x54494646},  // 'TIFF'
    PicturePlaceProvider{"PDF", 0x50444620},   // 'PDF '
};

// Row 0 (PNG) gets HostClass(602) and row 4 (PDF) HostClass(606); a sixth row would take 607,
// which must then be free.
ClassID PlaceProviderClass(std::size_t index) { return HostClass(602 + static_cast<uint32>(index)); }

// One implementation serves the classes of all the rows; an object learns which picture kind it
// stands for from the class of its boss.
class PicturePlace final : public CPMUnknown<IPlaceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override {
        PMString name(Provider().name);
        name.SetTranslatable(kFalse);
        return name;
    }
    bool16 CanPlaceFileType(uint32 fileType) const override {
        return fileType == Provider().fileType ? kTrue : kFalse;
    }

private:
    // Compares the boss's class with each row's derived ID. The first row is the fallback, as a
    // reference has to be returned even when no class matches.
    const PicturePlaceProvider& Provider() const {
        for (std::size_t i = 0; i < kPicturePlaceProviders.size(); ++i) {
            if (GetBoss()->GetClass() == PlaceProviderClass(i))
                return kPicturePlaceProviders[i];
        }
        return kPicturePlaceProviders[0];
    }
};

}  // namespace

// Gives an empty name for a kind without a row. The subtraction is unsigned, so a kind of 0 would
// wrap to a huge index, which the size test also catches.
PMString PlaceProviderName(PictureKind kind) {
    const auto index = static_cast<std::size_t>(kind) - 1;
    PMString name(kind == PictureKind::kUnknown || index >= kPicturePlaceProviders.size()
                      ? ""
                      : kPicturePlaceProviders[index].name);
    name.SetTranslatable(kFalse);
    return name;
}

void RegisterImportProviderClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kPlainTextImportImpl, &MakeImplementation<PlainTextImport>},
        {kPicturePlaceProviderImpl, &MakeImplementation<PicturePlace>},
    };
    // Built by a lambda because the picture classes are computed from the table; being static, the
    // list is made on the first call only.
    static const std::vector<ClassDescription> kClasses = [] {
        std::vector<ClassDescription> classes{
            {kPlainTextImportProviderBoss,
             ClassID{},
             {{PMIID{IImportProvider::kDefaultIID}, kPlainTextImportImpl}}}};
        for (std::size_t i = 0; i < kPicturePlaceProviders.size(); ++i)
            classes.push_back({PlaceProviderClass(i),
                               ClassID{},
                               {{PMIID{IPlaceProvider::kDefaultIID}, kPicturePlaceProviderImpl}}});
        return classes;
    }();
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

void RegisterImportServices() {
    // Each provider is taken out before it is added, so calling this again does not list it twice.
    // The order matters for text: on equal confidence ChooseTextProvider keeps the provider it met
    // first.
    UnregisterServiceProvider(kTextImportService, kPlainTextImportProviderBoss);
    RegisterServiceProvider(kTextImportService, kPlainTextImportProviderBoss);
    UnregisterServiceProvider(kTextImportService, kICMLImportProviderBoss);
    RegisterServiceProvider(kTextImportService, kICMLImportProviderBoss);
    UnregisterServiceProvider(kTextImportService, kTaggedTextImportProviderBoss);
    RegisterServiceProvider(kTextImportService, kTaggedTextImportProviderBoss);
    for (std::size_t i = 0; i < kPicturePlaceProviders.size(); ++i) {
        UnregisterServiceProvider(kImportService, PlaceProviderClass(i));
        RegisterServiceProvider(kImportService, PlaceProviderClass(i));
    }
}

}  // namespace host
