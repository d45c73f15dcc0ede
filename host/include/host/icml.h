#pragma once
// ICML, the host's XML story format: the export utility (103682) writes a story as ICML through a
// host write stream, and the ICML provider of the text import service (class 94465, answering
// 29441) reads it back into a new story (host/src/exchange/README.md, "ICML").

#include "host/database.h"
#include "host/host_ids.h"

class IPMStream;

class IICMLExportUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 103682 };
    // 5: writes the list's one story as an ICML document (UTF-8) into a writing stream. kFailure,
    // writing nothing, for a list that is not exactly one story of its database or a stream
    // that is not writing; the stream's own failure when it takes fewer bytes than given.
    virtual ErrorCode ExportStoryAsICML(const UIDList& stories, IPMStream* stream) = 0;
};
