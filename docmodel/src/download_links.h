#pragma once
// The link of a picture placed from a download's temporary file.

#include <string>

#include "host/database.h"

// Fixes up the link of the document's last import, a picture read from a download's temporary
// file: without linkDownloads (or when the link cannot be given another file) its resource is
// embedded, so the picture no longer depends on the temporary file; otherwise the link stands
// for the URL: it shares the resource of an earlier link to the same URL, or its own resource
// takes the URL's local-file form (file:/host/path). Nothing without a link.
void FixUpDownloadLink(IDataBase* db, uint8 linkDownloads, const std::string& finalURL);
