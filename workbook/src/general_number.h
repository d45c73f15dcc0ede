#pragma once
// The General format: up to 15 significant digits without trailing zeros, so a 13-digit article
// number stays whole; an exponent ("1.5E+15", "2E-10") only from 10^15 on and below 10^-9.

#include <string>

// Appends the finite value.
void AppendGeneralNumber(double value, std::string& out);
