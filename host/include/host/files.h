#pragma once
// The host's own file objects: AString (UTF-16 text), APath (a path text), AFile and IDFile
// (a file named by a normalised absolute path), and the FileUtils calls Corvel makes. Paths
// are in the platform's POSIX form (see host/volumes.h).

#include <cstdio>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "host/file_manager.h"
#include "host/pm_string.h"

namespace adobe::afl {

// UTF-16 text, always followed by a zero unit.
class AString {
public:
    AString() = default;
    AString(const UTF16TextChar* units, std::size_t count) : fUnits(units, count) {}
    explicit AString(std::u16string_view units) : fUnits(units) {}

    std::size_t size() const { return fUnits.size(); }
    bool empty() const { return fUnits.empty(); }
    const UTF16TextChar* c_str() const { return fUnits.c_str(); }
    UTF16TextChar operator[](std::size_t index) const { return fUnits[index]; }
    std::u16string_view View() const { return fUnits; }

    void assign(const UTF16TextChar* units, std::size_t count) { fUnits.assign(units, count); }
    void append(const UTF16TextChar* units, std::size_t count) { fUnits.append(units, count); }
    void push_back(UTF16TextChar unit) { fUnits.push_back(unit); }
    void clear() { fUnits.clear(); }

    friend bool operator==(const AString& a, const AString& b) { return a.fUnits == b.fUnits; }

private:
    std::u16string fUnits;
};

// A path text as the platform writes it.
class APath {
public:
    APath() = default;
    explicit APath(AString text) : fText(std::move(text)) {}
    const AString& GetText() const { return fText; }
    bool empty() const { return fText.empty(); }
    friend bool operator==(const APath& a, const APath& b) { return a.fText == b.fText; }

private:
    AString fText;
};

enum AFileBooleanAttribute : int32 { kAFileIsFolder = 2 };
enum AFileTimeAttribute : int32 { kAFileModificationTime = 2 };

// A file or folder named by an absolute path, whether it exists or not. The path is
// normalised as text: repeated and final '/' go, "." and ".." are walked. A path that is not
// absolute makes an unset file.
class AFile {
public:
    AFile() = default;
    explicit AFile(const APath& path);

    const APath& GetPath() const { return fPath; }
    bool IsSet() const { return !fPath.empty(); }
    // Appends one name; refuses an unset file and names that are empty, "." or "..", hold a
    // '/' or take more than 255 bytes in UTF-8.
    bool AppendName(const AString& name);
    // Whether the item exists (a symbolic link is followed).
    bool Exists() const;
    // false when the item does not exist; else the attribute in `value`.
    bool GetAttribute(AFileBooleanAttribute which, bool& value) const;
    // The item's modification time (a symbolic link is followed); false when the item does not
    // exist or the attribute is not a time the host keeps.
    bool GetAttribute(AFileTimeAttribute which, IDTime& time) const;
    bool SetAttribute(AFileTimeAttribute which, const IDTime& time) const;
    // Makes an empty file where none is (an existing file stays as it is), with the folders on
    // the way when `createFolders` is true. False when it cannot, or when a folder is there.
    bool MakeFile(bool createFolders) const;
    // Deletes the file (not a folder); false when there is none or it cannot be deleted.
    bool Delete() const;
    // Gives the file (not a folder) another name in its folder, replacing a file of that name;
    // false when the file is missing, the name is refused (as AppendName refuses it) or the
    // renaming fails.
    bool Rename(const AString& name) const;

    friend bool operator==(const AFile& a, const AFile& b) { return a.fPath == b.fPath; }

private:
    APath fPath;
};

}  // namespace adobe::afl

class IDFile : public adobe::afl::AFile {
public:
    using AFile::AFile;
};

namespace FileUtils {

// The host application's folder; false when there is none.
bool16 GetAppInstallationFolder(IDFile* folder);
// The user's roaming folder (the Folder Manager's application-support folder of the user
// domain), whether it exists or not; false when the Folder Manager names none.
bool16 GetUserRoamingFolder(IDFile& folder);
// The folder the program works in (its working folder); false when it cannot be read.
bool16 GetCurrentFolder(IDFile& folder);
bool16 FSRefToIDFile(const FSRef& ref, IDFile& file);
// The name of the volume that holds the file (whether the file exists or not).
bool16 GetVolumeName(const IDFile& file, PMString& name);
// The file's leaf name; false for an unset file.
bool16 GetFileName(const IDFile& file, PMString& name);
// The file's whole path in the platform's form, not translatable; empty for an unset file.
void IDFileToPMString(const IDFile& file, PMString& path);
// Copies the source file's bytes into the target, which is made or overwritten; the target's
// folder must exist. False when the source is missing or either cannot be used.
bool16 CopyFile(const IDFile& source, const IDFile& target);
// Opens the file as fopen does with `mode`; null when it cannot be opened.
FILE* OpenFile(const IDFile& file, const char* mode);

}  // namespace FileUtils

namespace host {

// The application's folder (a real path); empty for none. By default the folder of the
// running program.
void SetAppInstallationFolder(std::string realPath);
void ResetAppInstallationFolder();

}  // namespace host
