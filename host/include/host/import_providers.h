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

// A file format an import provider is asked to read (method 12): the caller makes one for the
// call. It answers no interfaces of its own.
class IFormatType : public IPMUnknown {
public:
    virtual void SetFileType(uint32 fileType) = 0;             // 3
    virtual void SetExtension(const PMString& extension) = 0;  // 4
    virtual uint32 GetFileType() const = 0;                    // 5: a four-character file type
    virtual uint32 GetCreator() const = 0;                     // 6: 0 for any creator
    virtual void GetExtension(PMString& extension) const = 0;  // 7: without the dot
    virtual void Clear() = 0;                                  // 8

protected:
    ~IFormatType() = default;
};

class IImportProvider : public IPMUnknown {
public:
    enum { kDefaultIID = 29441 };
    virtual int32 CountFileTypes() const = 0;           // 3
    virtual uint32 GetFileType(int32 index) const = 0;  // 4: a four-character file type
    virtual PMFlavor GetFormat() const = 0;             // 5: 0 for a provider of files
    // 12: the index of the provider's file type that the format names (by its type or its
    // extension); -1 when the provider reads no such format.
    virtual int32 SelectFormat(const IFormatType* format) const = 0;
    // 13: how sure it is that it can read the stream from its position.
    virtual int32 CanImportThisStream(IPMStream* stream) const = 0;
    // 14: reads the stream from its position into a new story of the database (not placed in
    // any frame), handed out through `story`. Fails by setting the global error code, which it
    // answers; a failure may come after the story was made. A target naming an object (a UID)
    // is refused by the host's providers (kFailure); the format is what method 12
    // answered, and with `unused` it is accepted and not used.
    virtual ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32 uiFlags, UIDRef* story,
                                 const UIDRef& target = UIDRef(), int32 format = 0, int32 unused = 0) = 0;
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
// The host's ICML provider: ICML, the host's XML story format (host/src/exchange/README.md, "ICML").
constexpr ClassID kICMLImportProviderBoss{94465};
// The name of the place provider of a picture kind ("PNG", "JPEG", "GIF", "TIFF", "PDF"); empty
// for no kind. Not translatable.
PMString PlaceProviderName(PictureKind kind);
}  // namespace host
