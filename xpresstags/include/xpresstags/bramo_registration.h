#pragma once
// Registers the XPress Tags reader with the document model, which makes it for the language's
// output without linking the reader. The core plug-in calls this when it loads; a program that
// reads XPress Tags through the document model without the core calls it itself.

void RegisterBramoScanner();
