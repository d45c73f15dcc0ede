#pragma once
// Import providers: the providers of the text import service (29441), which read a stream into
// a new story, and the place providers of the import service (5889), which name the kinds of
// files they place.

#include "host/database.h"
#include "host/host_ids.h"
#include "host/picture_bounds.h"
#include "host/pm_string.h"

class IPMStream;

// Flavors of data a provider reads.
using PMFlavor = uint32;
constexpr PMFlavor kPMTextFlavor = 0x504D7478;  // 'PMtx'
constexpr PMFlavor kTEXTFlavor = 0x54455854;    // 'TEXT'
// The file type of text, which a provider without a flavor names.
constexpr uint32 kTextFileType = 0x54455854;  // 'TEXT'

// How sure a provider is that it can read a stream.
enum ImportConfidence : int32 {
    kNoConfidence = 0,
    kLowConfidence = 25,
    kMediumConfidence = 50,
    kHighConfidence = 100
};

class IImportProvider : public IPMUnknown {
public:
    enum { kDefaultIID = 29441 };
    virtual int32 CountFileTypes() const = 0;           // 3
    virtual uint32 GetFileType(int32 index) const = 0;  // 4: a four-character file type
    virtual PMFlavor GetFormat() const = 0;             // 5: 0 for a provider of files
    // 13: how sure it is that it can read the stream from its position.
    virtual int32 CanImportThisStream(IPMStream* stream) const = 0;
    // 14: reads the stream from its position into a new story of the database (not placed in
    // any frame), handed out through `story`. Fails by setting the global error code, which it
    // answers; a failure may come after the story was made.
    virtual ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32 uiFlags, UIDRef* story,
                                 int32 unused1, int32 unused2) = 0;
};

// What a place provider of the import service (5889) answers.
class IPlaceProvider : public IPMUnknown {
public:
    enum { kDefaultIID = 5891 };
    virtual PMString GetName() const = 0;                        // 5
    virtual bool16 CanPlaceFileType(uint32 fileType) const = 0;  // 7
};

namespace host {
constexpr ServiceID kTextImportService{29441};
constexpr ServiceID kImportService{5889};
// The host's plain-text provider: UTF-8 text (a byte-order mark is dropped) whose line ends
// become CRs.
constexpr ClassID kPlainTextImportProviderBoss = HostClass(601);
// The name of the place provider of a picture kind ("PNG", "JPEG", "GIF", "TIFF", "PDF"); empty
// for no kind. Not translatable.
PMString PlaceProviderName(PictureKind kind);
}  // namespace host
