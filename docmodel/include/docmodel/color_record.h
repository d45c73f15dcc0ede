#pragma once
// Colours and stroke types described by value, independently of any document: a built-in
// colour, a swatch by name, or no colour; a built-in stroke type or a stroke style by name.
// Their bindings to a document live in resource_bindings.h.

#include "docmodel/fixed_name.h"

// Built-in colours: None, Paper, Black, Registration, then six CMYK swatches by their names,
// and 11 for no colour at all (swatch UID 0). Index 10 is not used.
enum BuiltInColor : int32 {
    kColorNone = 0,
    kColorPaper = 1,
    kColorBlack = 2,
    kColorRegistration = 3,
    kColorCyan = 4,
    kColorMagenta = 5,
    kColorYellow = 6,
    kColorRed = 7,
    kColorGreen = 8,
    kColorBlue = 9,
    kColorNotGiven = 11,
};

class ColorSpec {
public:
    enum Kind : int32 { kUnset = 0, kBuiltIn = 1, kSwatchName = 2, kValues = 3, kTint = 4 };

    ColorSpec() = default;
    ColorSpec(const ColorSpec& other) { CopyConstruct(other); }
    ColorSpec& operator=(const ColorSpec& other) {
        Assign(other);
        return *this;
    }
    ~ColorSpec() { FreeNested(); }

    void Clear();
    // Indices 0 to 9 and 11; any other index leaves the record as it is.
    void SetBuiltIn(int32 index);
    void SetSwatchName(const UTF16TextChar* units, int32 count);
    // Deep copies: a tint's base colour is copied into a record of its own.
    void Assign(const ColorSpec& other);
    void CopyConstruct(const ColorSpec& other);
    void FreeNested();

    int32 kind = kUnset;
    FixedName name;
    // Zeroed through its largest member, so that a tint's base pointer reads null until set
    // (an empty initializer zeroes the first member only).
    union {
        int32 builtIn;
        struct {
            int32 space;
            int32 flag;
            double components[4];
        } values;
        struct {
            ColorSpec* base;  // owned
            double tint;
        } tint;
    } data = {.values = {}};
};

// Built-in stroke types: the host's stroke styles named by the translations of these keys.
inline constexpr const char* kBuiltInStrokeTypeKeys[] = {
    "Solid",     "Canned Dashed 4x4", "Canned Dashed 3x2", "DashDot",        "Canned Dotted", "ThickThick",
    "ThinThick", "ThickThin",         "ThinThickThin",     "ThickThinThick", "Triple_Stroke",
};
inline constexpr int32 kBuiltInStrokeTypeCount = 11;

struct StrokeTypeSpec {
    enum Kind : int32 { kNone = 0, kBuiltIn = 1, kStyleName = 2 };

    // 0 to 10; any other index leaves the record as it is.
    void SetBuiltIn(int32 index);
    void SetName(const UTF16TextChar* units, int32 count);

    int32 kind = kNone;
    FixedName name;
    int32 builtIn = 0;
};
