#pragma once
// The Resource Manager as plug-ins see it. Each plug-in's resources are compiled from its
// readable resource file into a table in the plug-in (host/rsrc/hostrc), registered under the
// plug-in's ID when it loads. A string list ('STR#') holds the classic bytes: a big-endian
// int16 count, then that many strings, each a length byte and up to 255 Mac Roman bytes. An
// error-string table ('ERRS') holds a big-endian int16 count, then per entry a big-endian int32
// error code, a big-endian uint16 length and that many bytes of UTF-8 text. A key table ('KEYS',
// ID 0) holds a big-endian int16 count, then per entry the key and its translation, each a
// big-endian uint16 length and that many bytes of UTF-8 text. A picture ('PNGA') holds the
// bytes of a PNG file. A plug-in record ('PLUG', ID 0) holds the plug-in's big-endian uint32 ID,
// then its name and its version, each a big-endian uint16 length and that many bytes of UTF-8
// text. An action list ('ACTN', ID 0) holds a big-endian int16 count, then per action its
// big-endian uint32 ID, its name and its menu text key (each as the record's texts) and one
// byte, 1 when the plug-in's action component decides the action's state. A view ('VIEW') holds
// the lines of a dialog's or panel's layout as UTF-8 text (host/dialog_views.h). A panel list
// ('PNLS') holds a big-endian int16 count, then the panels' big-endian uint32 IDs in the order a
// dialog with switchable panels shows them.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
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
constexpr ResType kErrorTableResourceType = MakeResType("ERRS");
constexpr ResType kPictureResourceType = MakeResType("PNGA");
constexpr ResType kKeyTableResourceType = MakeResType("KEYS");
constexpr ResType kPlugInResourceType = MakeResType("PLUG");
constexpr ResType kActionListResourceType = MakeResType("ACTN");
constexpr ResType kViewResourceType = MakeResType("VIEW");
constexpr ResType kPanelListResourceType = MakeResType("PNLS");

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

// One text of an error-string table.
struct ErrorText {
    ErrorCode code;
    std::string utf8;
};
// The bytes of an error-string table. False, with a message in `error`, for a text that is not
// valid UTF-8 or takes more than 65535 bytes, a code listed twice, or more than 32767 texts.
bool MakeErrorTableBytes(const std::vector<ErrorText>& texts, std::vector<uint8>& bytes, std::string& error);
// The UTF-8 text of `code` in an error-string table's bytes; false when the table has none for
// it or its bytes end early.
bool FindErrorTableText(std::span<const uint8> table, ErrorCode code, std::string& utf8);

// One translation of a key table: the key and its text, both UTF-8.
struct KeyText {
    std::string key;
    std::string utf8;
};
// The bytes of a key table. False, with a message in `error`, for a key or text that is not
// valid UTF-8 or takes more than 65535 bytes, a key listed twice, or more than 32767 keys.
bool MakeKeyTableBytes(const std::vector<KeyText>& texts, std::vector<uint8>& bytes, std::string& error);
// The UTF-8 text of `key` in a key table's bytes; false when the table has none for it or its
// bytes end early.
bool FindKeyTableText(std::span<const uint8> table, std::string_view key, std::string& utf8);

// A plug-in's record: who it is and its version as people read it ("0.1.0").
struct PlugInRecord {
    PluginID id{};
    std::string name;
    std::string version;
};
// The bytes of a plug-in record. False, with a message in `error`, for a text that is not valid
// UTF-8 or takes more than 65535 bytes.
bool MakePlugInRecordBytes(const PlugInRecord& record, std::vector<uint8>& bytes, std::string& error);
// False when the bytes end early.
bool ReadPlugInRecord(std::span<const uint8> bytes, PlugInRecord& record);

// One menu action of a plug-in: its ID, the name a user calls it by, the key of its menu text,
// and whether the plug-in's action component decides its state (else the host enables it).
struct ActionRecord {
    ActionID id{};
    std::string name;
    std::string key;
    bool decides = false;
};
// The bytes of an action list. False, with a message in `error`, for an ID or a name listed
// twice, a text that is not valid UTF-8 or takes more than 65535 bytes, or more than 32767
// actions.
bool MakeActionListBytes(const std::vector<ActionRecord>& actions, std::vector<uint8>& bytes,
                         std::string& error);
// False when the bytes end early.
bool ReadActionList(std::span<const uint8> bytes, std::vector<ActionRecord>& actions);

// The bytes of a panel list. False, with a message in `error`, for a panel listed twice or more
// than 32767 panels.
bool MakePanelListBytes(const std::vector<WidgetID>& panels, std::vector<uint8>& bytes, std::string& error);
// False when the bytes end early.
bool ReadPanelList(std::span<const uint8> bytes, std::vector<WidgetID>& panels);

// The resources of type `type` that the loaded plug-in `plugin` brought (none when it is not
// loaded), in the order of its table.
std::vector<CompiledResource> FindPlugInResources(PluginID plugin, ResType type);
// The IDs of the loaded plug-ins, in load order.
std::vector<PluginID> LoadedResourcePlugIns();

}  // namespace host

// Makes a plug-in's resources the current ones for the life of the object: resource reads look
// in them before the other loaded plug-ins' (after what tests installed). Its end brings the
// ones current before it back, so contexts nest.
class MResourceAccess {
public:
    explicit MResourceAccess(PluginID plugin);
    ~MResourceAccess();
    MResourceAccess(const MResourceAccess&) = delete;
    MResourceAccess& operator=(const MResourceAccess&) = delete;

private:
    PluginID fPrevious;
};

namespace host {
// The plug-in whose resources are current; PluginID{} for none.
PluginID CurrentResourcePlugIn();
}  // namespace host
