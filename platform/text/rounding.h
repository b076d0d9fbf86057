#pragma once
// Rounding of amounts to a number of decimals. Every rounding of the system
// goes through these helpers. They work on the decimal text of the value
// with 15 significant digits (as the value is shown), so 2.675 rounds to
// 2.68, 1.005 to 1.01 and 0.1 + 0.2 upward to one decimal stays 0.3, by the
// number the user sees, not by the binary value below it.
// decimals may be negative (-1 rounds to tens).

namespace text {

// Half away from zero: 2.675 -> 2.68, -2.5 -> -3 (0 decimals).
double roundHalfAway(double value, int decimals);
// Half to even (banker's rounding): 2.5 -> 2, 3.5 -> 4, 0.125 -> 0.12.
double roundHalfEven(double value, int decimals);
// Upward (ceiling, toward plus infinity): 1.11 -> 1.2, 1.1 stays 1.1,
// -1.15 -> -1.1 (1 decimal).
double roundUp(double value, int decimals);
// Downward (floor, toward minus infinity): 1.19 -> 1.1, -1.11 -> -1.2.
double roundDown(double value, int decimals);

// The room writeHalfAway needs: the longest fixed form of a double.
inline constexpr int kWriteRoom = 400;
// roundHalfAway(value, decimals) as "%.*f" writes it, straight into out
// (kWriteRoom bytes): a full stop, a minus sign only when the rounded value
// is below zero (never "-0.00"); decimals from 0 to 15. Returns the length.
int writeHalfAway(double value, int decimals, char* out);

}  // namespace text
