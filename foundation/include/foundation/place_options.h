#pragma once
// The core's place-options object, as the rest of Corvel reaches it: while a run places a
// picture, an object of kCorvelPlaceOptionsBoss carries the PDF page and crop the prototype asks
// for (IPDFPlacePrefs, 9487), which of the two to force (IBoolListData, 4129: page, then crop),
// the document root whose place messages it watches (IUIDData, 4100), and its observer (282),
// which forces them onto each place made meanwhile. Declarations only: the class is the core
// plug-in's, its observer the language's, both reached through the host's object model.

#include "foundation/corvel_ids.h"

constexpr ClassID kCorvelPlaceOptionsBoss{kCorvelPrefix + 0x09};
constexpr ImplementationID kPDFPlaceCmdObserverImpl{kCorvelPrefix + 0x13};

// The entries of the place-options object's flag list (4129).
enum PlaceOptionsFlag : int32 { kForcePDFPage = 0, kForcePDFCrop = 1 };
