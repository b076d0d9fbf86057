#pragma once
// Numbers of printed layouts: the C-style forms "%8.2f", "%12.3f", "%5d" and
// the general form, with the run's decimal separator and no thousands
// separator. Fixed decimals round half away from zero on the value as it is
// shown (2.675 -> "2.68"), as every rounding of the system does.
//
//   text::printfNumber("%8.3f", 12.5)  -> "  12,500"   (decimal separator ",")
//   text::printfNumber("%-8.2f", 1)    -> "1,00    "
//   text::printfNumber("%08.2f", -1.5) -> "-0001,50"
//   text::printfNumber("%5d", 42.6)    -> "   43"
//   text::printfNumber("%g", 0.5)      -> "0,5"      (the general form)
//   text::general(2.0)                 -> "2"

#include <QString>

namespace text {

// One conversion of the forms above: "%" [flags "-" "0" "+" " "] [width]
// ["." precision] and one of f, d, g. Anything before or after the
// conversion is kept as it stands ("Kč %8.2f" -> "Kč     1,00"). A spec
// without a conversion is returned unchanged.
QString printfNumber(const QString& spec, double value);
QString printfNumber(const char* spec, double value);

// Fixed decimals right-aligned to a width: fixedWidth(1.5, 8, 2) = "    1,50".
QString fixedWidth(double value, int width, int decimals);

// The general form: shortest text of up to 15 significant digits.
QString general(double value);

// Fixed decimals with "." whatever the run's separator, no width, no
// grouping, rounded as a print rounds them: the form of the system's files
// (fixedPoint(0.1 + 0.7, 2) -> "0.80", a value that rounds to nothing "0.00").
QString fixedPoint(double value, int decimals);

}  // namespace text
