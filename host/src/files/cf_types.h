#pragma once
// The objects behind the CF references: one reference count each, deleted through the base
// when the last reference goes. Objects that live for the whole process ignore counting.

#include <atomic>
#include <string>
#include <vector>

#include "host/core_foundation.h"

struct __CFType {
    explicit __CFType(bool immortal = false) : fImmortal(immortal) {}
    virtual ~__CFType() = default;
    const bool fImmortal;
    mutable std::atomic<int> fReferences{1};
};

struct __CFString : __CFType {
    explicit __CFString(std::u16string units, bool immortal = false)
        : __CFType(immortal), fUnits(std::move(units)) {}
    std::u16string fUnits;
};

struct __CFBoolean : __CFType {
    explicit __CFBoolean(bool value) : __CFType(true), fValue(value) {}
    bool fValue;
};

struct __CFData : __CFType {
    explicit __CFData(std::vector<uint8> bytes) : fBytes(std::move(bytes)) {}
    std::vector<uint8> fBytes;
};

// A file URL: a path in the platform's form; or any other URL by its text (fPath empty).
struct __CFURL : __CFType {
    __CFURL(std::string path, bool isDirectory) : fPath(std::move(path)), fIsDirectory(isDirectory) {}
    explicit __CFURL(std::string text) : fPath(), fIsDirectory(false), fText(std::move(text)) {}
    std::string fPath;
    bool fIsDirectory;
    std::string fText;
};
