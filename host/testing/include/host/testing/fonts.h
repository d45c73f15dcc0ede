#pragma once
// The reset between tests puts the stand-in's own, compiled-in font catalogue back (read again
// on first use); tests replace it with host::LoadFontCatalogueText.

namespace host::testing {
void ResetFontCatalogue();
}  // namespace host::testing
