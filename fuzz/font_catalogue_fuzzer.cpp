// Feeds font catalogue texts to the host's catalogue reader, then asks the font manager about
// what it read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/fonts.h"
#include "host/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::LoadFontCatalogueText(std::string_view(reinterpret_cast<const char*>(data), size));
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    for (int32 i = 0; fonts && i < fonts->GetFamilyCount(); ++i) {
        InterfacePtr<IFontFamily> family(fonts->QueryFamily(i));
        for (int32 face = 0; face < family->GetNumFaces(0); ++face)
            family->GetCounterpartStyleName(family->GetFaceStyleName(face), 2);
    }
    return 0;
}
