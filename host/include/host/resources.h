#pragma once
// The Resource Manager as plug-ins see it. Each plug-in's resources are compiled from its
// readable resource file into a table in the plug-in (host/rsrc/hostrc), registered under the
// plug-in's ID when it loads. A string list ('STR#') holds the classic bytes: a big-endian
// int16 count, then that many strings, each a length byte and up to 255 Mac Roman bytes.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "host/ids.h"

using ResType = uint32;
// A handle: a pointer to the pointer to the resource's bytes.
using Handle = char**;

constexpr ResType MakeResType(const char (&name)[5]) {
    return static_cast<ResType>(static_cast<uint8>(name[0])) << 24 |
           static_cast<ResType>(static_cast<uint8>(name[1])) << 16 |
           static_cast<ResType>(static_cast<uint8>(name[2])) << 8 | static_cast<uint8>(name[3]);
}

constexpr ResType kStringListResourceType = MakeResType("STR#");

struct CompiledResource {
    ResType type;
    int16 id;
    const uint8* bytes;
    std::size_t size;
};

// A copy of the resource's bytes, found in the resources that tests installed, then in the
// loaded plug-ins in load order; null when none holds it. The caller releases it.
Handle Get1Resource(ResType type, int16 id);
void ReleaseResource(Handle resource);
// The number of bytes the handle holds; 0 for null.
int32 GetHandleSize(Handle resource);

namespace host {

// Makes a plug-in's resources findable. False when the plug-in's resources are registered
// already.
bool RegisterResources(PluginID plugin, std::span<const CompiledResource> resources);
void UnregisterResources(PluginID plugin);

// The bytes of a string list holding the UTF-8 texts converted to Mac Roman. False, with a
// message in `error`, when a text is not valid UTF-8, has a character outside Mac Roman or
// takes more than 255 bytes, or when there are more than 32767 texts.
bool MakeStringListBytes(const std::vector<std::string>& utf8Texts, std::vector<uint8>& bytes,
                         std::string& error);

}  // namespace host
