#include "xpresstags/bramo_registration.h"

#include "docmodel/tagged_text_scanner.h"
#include "xpresstags/bramo_scanner.h"

namespace {

CTaggedTextScanner* MakeBramoScanner(ZqDocument* document) { return new BramoScanner(document); }

}  // namespace

void RegisterBramoScanner() { RegisterXPressTagsScannerFactory(&MakeBramoScanner); }
