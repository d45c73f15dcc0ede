#pragma once
// Data interfaces that many command classes share.

#include "host/pm_unknown.h"

// An integer (a byte, a flag, a count) handed to a command.
class IIntData : public IPMUnknown {
public:
    enum { kDefaultIID = 4098 };
    virtual void Set(int32 value) = 0;  // 3
    virtual int32 GetInt() const = 0;   // 4
};
