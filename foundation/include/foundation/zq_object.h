#pragma once
// The library's root class: a virtual destructor and nothing else.

class ZqObject {
public:
    virtual ~ZqObject() = default;
};
