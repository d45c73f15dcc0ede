/*
 * Registers a factory that makes a new BramoScanner for a document, handed out as a
 * CTaggedTextScanner.
 */
#include "xpresstags/bramo_registration.h"

#include "bramo_scanner.h"
#include "docmodel/tagged_text_scanner.h"

namespace {

CTaggedTextScanner* MakeBramoScanner(ZqDocument* document) { return new BramoScanner(document); }

}  // namespace

void RegisterBramoScanner() { RegisterXPressTagsScannerFactory(&MakeBramoScanner); }
