#include "docmodel/color_record.h"

void ColorSpec::FreeNested() {
    if (kind == kTint && data.tint.base) {
        delete data.tint.base;
        data.tint.base = nullptr;
    }
}

void ColorSpec::Clear() {
    FreeNested();
    kind = kUnset;
    name.Clear();
}

void ColorSpec::SetBuiltIn(int32 index) {
    if (index < kColorNone || index == 10 || index > kColorNotGiven)
        return;
    FreeNested();
    kind = kBuiltIn;
    data.builtIn = index;
    name.Clear();
}

void ColorSpec::SetSwatchName(const UTF16TextChar* units, int32 count) {
    FreeNested();
    name.Set(units, count);
    kind = kSwatchName;
}

void ColorSpec::CopyConstruct(const ColorSpec& other) {
    kind = other.kind;
    name = other.name;
    data = other.data;
    if (kind == kTint && other.data.tint.base)
        data.tint.base = new ColorSpec(*other.data.tint.base);
}

void ColorSpec::Assign(const ColorSpec& other) {
    if (this == &other)
        return;
    // Copied whole before this record lets go of its own: the other record may be the base
    // colour nested in this one.
    ColorSpec copy(other);
    FreeNested();
    kind = copy.kind;
    name = copy.name;
    data = copy.data;
    copy.kind = kUnset;  // its base colour now belongs to this record
}

void StrokeTypeSpec::SetBuiltIn(int32 index) {
    if (index < 0 || index >= kBuiltInStrokeTypeCount)
        return;
    kind = kBuiltIn;
    builtIn = index;
    name.Clear();
}

void StrokeTypeSpec::SetName(const UTF16TextChar* units, int32 count) {
    name.Set(units, count);
    kind = kStyleName;
}
