/*
 * Packs a 16-bit file error into a 32-bit code and turns either form into message text. The low
 * byte of a packed code is 255 minus the error's row in kErrorMessages, and the upper 24 bits hold
 * a plug-in prefix. Packing and unpacking share that table, so a row that moves changes the
 * meaning of codes already packed.
 */
#include "foundation/error_codes.h"

#include <iterator>
#include <string>

#include "host/file_manager.h"
#include "host/plug_in.h"

namespace {

struct ErrorMessage {
    int16 code;
    const char* text;
};

// Row 0 is the message of every code that no other row holds.
constexpr ErrorMessage kErrorMessages[] = {
    {0, "Unknown Error"},
    {-33, "Directory is full."},
    {-34, "Disk is full."},
    {-35, "Can't find required volume of folder."},
    {-36, "I/O error trying to read or write to disk."},
    {-37, "Bad file name."},
    {-39, "Unexpected end-of-file encountered."},
    {-42, "Can't open any more files."},
    {-43, "File not found."},
    {-120, "Directory not found."},
    {-44, "Disk is write protected."},
    {-45, "File is locked."},
    {-47, "File is already open."},
    {-48, "Duplicate file name."},
    {-49, "File is already opened for writing."},
    {-53, "Volume is not on-line."},
    {-54, "File is locked."},
    {-61, "Can't write to disk."},
};
constexpr int32 kRowCount = static_cast<int32>(std::size(kErrorMessages));

// The row that holds the code, searched from the last row down; 0 when none does.
int32 FindRow(int16 code) {
    for (int32 row = kRowCount - 1; row > 0; --row) {
        if (kErrorMessages[row].code == code)
            return row;
    }
    return 0;
}

// Undoes the packing of the low byte: 0xF7 is 247, which gives row 8, "File not found."
int32 RowOfPackedCode(int32 code) { return 255 - (code & 0xFF); }

}  // namespace

int32 PackErrorCode(int16 code, int32 prefix) {
    if (code == 0)
        return kSuccess;
    if (code == userCanceledErr)
        return kCancel;
    if (prefix == 0)
        prefix = static_cast<int32>(GetPlugIn()->GetPluginID());
    // The prefix loses its low byte to make room for the row. Code -43 is in row 8, so its byte is
    // 247; a code without a row gets 255, and its own number cannot be recovered.
    return (prefix & ~0xFF) | (255 - FindRow(code));
}

// With 18 rows, low bytes 238 to 255 pass. The prefix is not examined.
bool IsPackedErrorCode(int32 code) { return RowOfPackedCode(code) < kRowCount; }

void GetPackedErrorMessage(PMString& message, int32 packed) {
    if (packed == 0 || !IsPackedErrorCode(packed)) {
        message = PMString();
        message.SetTranslatable(kFalse);
        return;
    }
    GetErrorCodeMessage(message, kErrorMessages[RowOfPackedCode(packed)].code);
}

void GetErrorCodeMessage(PMString& message, int16 code) {
    const std::string text =
        std::string(kErrorMessages[FindRow(code)].text) + " [" + std::to_string(code) + "]";
    message = PMString(text.c_str());
    message.SetTranslatable(kFalse);
}
