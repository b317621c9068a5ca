// Whole numbers read from gift data and command lines. Every reader
// saturates: a number past the int range gives INT_MAX or INT_MIN.
#pragma once

#include <QStringView>

#include <string_view>

// C's atoi: leading blanks skipped, an optional sign, then decimal digits up
// to the first other character; no digits give 0.
int atoiSaturating(std::string_view text);

// A decimal whole number (blanks around it allowed, an optional sign, at
// least one digit and nothing else). False, and *out untouched, otherwise.
bool parseWholeNumber(QStringView text, int* out);

// The integer nearest to `value`; NaN gives 0.
int nearestInt(double value);
// `value` cut toward zero; NaN gives 0.
int truncatedInt(double value);
