// The reader registers how it is made, so that the language's output makes it through the
// document model without linking it: whoever links the reader whole (the deliverable) has it.

#include "docmodel/tagged_text_scanner.h"
#include "xpresstags/bramo_scanner.h"

namespace {

CTaggedTextScanner* MakeBramoScanner(ZqDocument* document) { return new BramoScanner(document); }

[[maybe_unused]] const bool gRegistered = (RegisterXPressTagsScannerFactory(&MakeBramoScanner), true);

}  // namespace
