#pragma once
// Measurement expressions as users write them in prototypes and XPress Tags: numbers with
// unit suffixes joined by + - * /, evaluated strictly left to right.

#include "host/ids.h"

// Units, by their index into the table of points per unit.
enum ZqMeasureUnit : int32 {
    kZqMeasureDefault = 0,  // a plain number
    kZqMeasureAgates = 1,
    kZqMeasureCiceros = 2,
    kZqMeasureMillimetres = 3,
    kZqMeasureCentimetres = 4,
    kZqMeasureInches = 5,
    kZqMeasurePoints = 6,
    kZqMeasurePicas = 7,
    kZqMeasurePercent = 8,  // the result is a fraction: 50% gives 0.5
};

// Evaluates the text into a value in the target unit. Suffixes: " (or U+201C, U+201D)
// inches, ag, c (ciceros), cm, mm, pt, p (picas), and % (only with the target percent); letters
// match in either case. After p or c a second number counts points or didots ("2p6", "p6").
// A number without a unit is taken in the target unit. False, with `out` unchanged, on a
// syntax error, a division by zero, a result that is not finite or an unknown target unit.
bool ParseMeasurement(double& out, const UTF16TextChar* text, int32 length, ZqMeasureUnit target);
