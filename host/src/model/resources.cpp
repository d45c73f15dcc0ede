/*
 * Keeps the resources of loaded plug-ins and those installed by tests, and hands out copies of
 * them as handles. A lookup prefers an installed resource, then the current plug-in's, then the
 * first match in load order. One mutex guards all of this state. A handle owns its bytes, so it
 * stays good after the resources are unregistered and lasts until it is released.
 */
#include "host/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "host/testing/resources.h"

namespace {

struct PluginResources {
    PluginID plugin;
    // A view, not a copy: the table must stay in place until the plug-in's resources are
    // unregistered.
    std::span<const CompiledResource> resources;
};

std::mutex gResourcesMutex;
std::vector<PluginResources> gPlugins;  // in load order
std::map<std::pair<ResType, int16>, std::vector<uint8>> gInstalled;
PluginID gCurrentPlugIn{};  // whose resources are current; none at start

// A handle's block: the master pointer comes first, so the handle is the block's address.
struct HandleBlock {
    char* bytes;
    std::size_t size;
};
// Standard layout lets a pointer to the first member be cast back to the block, which BlockOf
// relies on.
static_assert(std::is_standard_layout_v<HandleBlock>);

Handle MakeHandle(const uint8* bytes, std::size_t size) {
    // An empty resource still gets one byte of storage, while its recorded size stays 0.
    auto* block = new HandleBlock{new char[size == 0 ? 1 : size], size};
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (size > 0)
        std::memcpy(block->bytes, bytes, size);
    return &block->bytes;
}

HandleBlock* BlockOf(Handle resource) { return reinterpret_cast<HandleBlock*>(resource); }

}  // namespace

Handle Get1Resource(ResType type, int16 id) {
    std::lock_guard lock(gResourcesMutex);
    if (const auto installed = gInstalled.find({type, id}); installed != gInstalled.end())
        return MakeHandle(installed->second.data(), installed->second.size());
    const CompiledResource* found = nullptr;
    for (const PluginResources& plugin : gPlugins) {
        for (const CompiledResource& resource : plugin.resources) {
            if (resource.type != type || resource.id != id)
                continue;
            // The current plug-in's match wins at once, even over one already found in an earlier
            // plug-in; that earlier one is only the fallback.
            if (plugin.plugin == gCurrentPlugIn)
                return MakeHandle(resource.bytes, resource.size);
            if (!found)
                found = &resource;
        }
    }
    return found ? MakeHandle(found->bytes, found->size) : nullptr;
}

// Makes a plug-in's resources current for the lifetime of this object. Nested objects must end in
// reverse order for the right plug-in to come back. The lock covers only the exchange, so
// Get1Resource can take the same non-recursive mutex in between. The setting is shared by all
// threads.
MResourceAccess::MResourceAccess(PluginID plugin) {
    std::lock_guard lock(gResourcesMutex);
    fPrevious = std::exchange(gCurrentPlugIn, plugin);
}

MResourceAccess::~MResourceAccess() {
    std::lock_guard lock(gResourcesMutex);
    gCurrentPlugIn = fPrevious;
}

// Accepts null. Any other handle must come from Get1Resource and be released once, because both
// its bytes and its block are deleted here.
void ReleaseResource(Handle resource) {
    if (!resource)
        return;
    HandleBlock* block = BlockOf(resource);
    delete[] block->bytes;
    delete block;
}

int32 GetHandleSize(Handle resource) { return resource ? static_cast<int32>(BlockOf(resource)->size) : 0; }

namespace host {

PluginID CurrentResourcePlugIn() {
    std::lock_guard lock(gResourcesMutex);
    return gCurrentPlugIn;
}

bool RegisterResources(PluginID plugin, std::span<const CompiledResource> resources) {
    std::lock_guard lock(gResourcesMutex);
    const bool known = std::any_of(gPlugins.begin(), gPlugins.end(),
                                   [plugin](const PluginResources& p) { return p.plugin == plugin; });
    // A second set for the same plug-in is refused and the first stays as it was.
    if (known)
        return false;
    gPlugins.push_back({plugin, resources});
    return true;
}

void UnregisterResources(PluginID plugin) {
    std::lock_guard lock(gResourcesMutex);
    std::erase_if(gPlugins, [plugin](const PluginResources& p) { return p.plugin == plugin; });
}

// Copies the entries so that the caller can walk them without the lock; the bytes they point to
// still belong to the registered table.
std::vector<CompiledResource> FindPlugInResources(PluginID plugin, ResType type) {
    std::lock_guard lock(gResourcesMutex);
    std::vector<CompiledResource> found;
    for (const PluginResources& loaded : gPlugins) {
        if (loaded.plugin != plugin)
            continue;
        for (const CompiledResource& resource : loaded.resources) {
            if (resource.type == type)
                found.push_back(resource);
        }
    }
    return found;
}

// Answers a copy because callers go on to FindPlugInResources for each ID, and that locks the same
// mutex.
std::vector<PluginID> LoadedResourcePlugIns() {
    std::lock_guard lock(gResourcesMutex);
    std::vector<PluginID> plugins;
    for (const PluginResources& loaded : gPlugins)
        plugins.push_back(loaded.plugin);
    return plugins;
}

}  // namespace host

namespace host::testing {

void InstallResource(ResType type, int16 id, std::vector<uint8> bytes) {
    std::lock_guard lock(gResourcesMutex);
    // Replaces an earlier resource of the same type and ID; handles already given out keep their
    // old bytes.
    gInstalled[{type, id}] = std::move(bytes);
}

void InstallStringList(int16 id, const std::vector<std::string>& utf8Texts) {
    std::vector<uint8> bytes;
    std::string error;
    // Texts that cannot be encoded throw before anything is installed.
    if (!MakeStringListBytes(utf8Texts, bytes, error))
        throw std::invalid_argument(error);
    InstallResource(kStringListResourceType, id, std::move(bytes));
}

void ClearInstalledResources() {
    std::lock_guard lock(gResourcesMutex);
    gInstalled.clear();
}

}  // namespace host::testing
