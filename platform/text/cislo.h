#pragma once
// The one reader of a number a user types into a field: quantities, prices,
// amounts, payments, percentages, rates, days.
//
// A plain number only: digits, the Czech decimal comma (a full stop is
// taken as well), optional spaces (plain or no-break) between groups of
// three digits, a minus only where the field takes negative numbers (a plus
// anywhere). Never an exponent, "inf", "NaN", hex or any other form. The
// field's bounds hold: least and greatest value and the decimals it keeps
// (0 for whole pieces). A refusal names why, in the system's Czech.

#include <QString>

namespace text {

struct NumberRule {
  // The greatest magnitude any typed number may have: twelve digits before
  // the decimal comma.
  static constexpr double kLimit = 999999999999.0;

  double min = -kLimit;
  double max = kLimit;
  int decimals = -1;  // most decimals kept; -1 any, 0 whole numbers

  bool negativeAllowed() const { return min < 0; }

  // Any number within the limit, either sign (amounts, payments).
  static NumberRule any() { return {}; }
  // 0 or more (prices, values).
  static NumberRule notNegative() { return {0.0, kLimit, -1}; }
  // Whole pieces, 0 or more.
  static NumberRule pieces() { return {0.0, 999999999.0, 0}; }
  // A percentage from lo to hi.
  static NumberRule percent(double lo, double hi) { return {lo, hi, -1}; }

  NumberRule withMin(double v) const {
    NumberRule r = *this;
    r.min = v;
    return r;
  }
  NumberRule withMax(double v) const {
    NumberRule r = *this;
    r.max = v;
    return r;
  }
  NumberRule withDecimals(int d) const {
    NumberRule r = *this;
    r.decimals = d;
    return r;
  }
};

class Cislo {
 public:
  // Reads text by rule. True with *value (a typed "-0" is 0); false with
  // *reason saying why: the text is no plain number ("„1e5“ není platné
  // číslo"), or the bound it breaks. An empty text is refused as well (the
  // caller decides first whether an empty field means 0).
  static bool cti(const QString& text, const NumberRule& rule, double* value,
                  QString* reason = nullptr);
  // The same for a whole number (days, counts): decimals are refused.
  static bool ctiCele(const QString& text, const NumberRule& rule, qint64* value,
                      QString* reason = nullptr);
  // The number, or fallback when text is no number within rule (the step
  // keys of a field read what it holds).
  static double ctiDef(const QString& text, const NumberRule& rule, double fallback) {
    double v = 0;
    return cti(text, rule, &v) ? v : fallback;
  }
  // Only whether the text is a number within rule.
  static bool plati(const QString& text, const NumberRule& rule) {
    double v = 0;
    return cti(text, rule, &v);
  }
  // "„text“ není platné číslo".
  static QString neniCislo(const QString& text);
};

}  // namespace text
