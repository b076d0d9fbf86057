/*
 * Formats a double by a one-conversion C-style spec, or directly in fixed or general form. parse()
 * finds the conversion; printfNumber() takes the digits from fixedText() for f and d and from
 * Format::floatToStr() for g, then adds sign and padding and puts the surrounding text back.
 * fixedText() and general() both start from the 15 digits of decimalOf(). fixedText() gets a
 * magnitude, so its callers add the minus themselves.
 */
#include "platform/text/printf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/text/format.h"

namespace text {
namespace {

struct Spec {
  int start = -1;  // position of "%"
  int end = -1;    // one past the conversion letter
  bool left = false, zero = false, plus = false, space = false;
  int width = 0;
  int precision = -1;
  QChar conv;
};

// The first complete conversion wins. A "%" that leads to none is passed over and the scan goes on
// behind it, so "5% of %d" matches at "%d"; start stays -1 when nothing matches.
Spec parse(const QString& s) {
  Spec r;
  for (int i = 0; i < s.size(); ++i) {
    if (s.at(i) != u'%') continue;
    if (i + 1 < s.size() && s.at(i + 1) == u'%') {
      ++i;
      continue;
    }
    // A fresh Spec for each try, so flags and width of a failed one do not leak into the next.
    Spec p;
    p.start = i;
    int k = i + 1;
    for (; k < s.size(); ++k) {
      const QChar c = s.at(k);
      if (c == u'-') p.left = true;
      else if (c == u'0') p.zero = true;
      else if (c == u'+') p.plus = true;
      else if (c == u' ') p.space = true;
      else break;
    }
    while (k < s.size() && s.at(k).isDigit()) p.width = p.width * 10 + s.at(k++).digitValue();
    if (k < s.size() && s.at(k) == u'.') {
      ++k;
      // A point without digits means no decimals, unlike -1 (no point at all), which
      // printfNumber() turns into 6.
      p.precision = 0;
      while (k < s.size() && s.at(k).isDigit())
        p.precision = p.precision * 10 + s.at(k++).digitValue();
    }
    if (k < s.size() && (s.at(k) == u'f' || s.at(k) == u'd' || s.at(k) == u'g')) {
      p.conv = s.at(k);
      p.end = k + 1;
      return p;
    }
  }
  return r;
}

// The 15 significant digits of a magnitude as the user sees them (what
// Format and the rounding helpers work on): digits and the exponent of the
// first one.
struct Decimal {
  char digits[16];
  int count = 0;
  int exp = 0;
};

Decimal decimalOf(double mag) {
  Decimal d;
  char buf[64];
  // Precision 14 gives one digit before the point and 14 after it; one byte of buf is held back
  // for the terminator.
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, mag, std::chars_format::scientific, 14);
  *r.ptr = '\0';  // to_chars writes no end; the exponent is read up to it
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  d.exp = std::atoi(p + 1);
  return d;
}

// |value| rounded half away from zero to decimals places, as text with the
// decimal separator; *zero tells whether it rounded to 0.
QString fixedText(double mag, int decimals, QChar sep, bool* zero) {
  std::string digits;  // the value x 10^decimals, rounded
  if (mag != 0.0) {
    const Decimal d = decimalOf(mag);
    // value = digits x 10^(exp - count + 1); the digits wanted go down to 10^-decimals.
    const int keep = d.exp + 1 + decimals;  // digits kept from the left
    if (keep >= d.count) {
      // Nothing to round away: the value's own digits (as Format shows them).
      char buf[720];
      // Both callers cap decimals at 300, so the longest text (309 digits, a point, 300 decimals)
      // fits.
      const auto r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::fixed, decimals);
      for (const char* c = buf; c < r.ptr; ++c)
        if (*c != '.') digits += *c;
    } else if (keep >= 0) {
      // 2.675 to 2 decimals keeps "267", and the next digit 5 makes it "268". With keep 0, as for
      // 0.006, nothing is kept and a carry alone gives "1", shown as 0.01.
      digits.assign(d.digits, size_t(keep));
      if (d.digits[keep] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        // All nines carried over: 9.996 to 2 decimals goes from "999" to "000" and then "1000",
        // that is 10.00.
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[size_t(i)];
      }
    }
  }
  const size_t first = digits.find_first_not_of('0');
  *zero = first == std::string::npos;
  digits = *zero ? std::string() : digits.substr(first);
  // At least one digit must stand before the separator: "5" with 2 decimals becomes "005", that is
  // 0.05.
  if (digits.size() < size_t(decimals) + 1) digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
  QString out;
  out.reserve(qsizetype(digits.size()) + 1);
  const size_t whole = digits.size() - size_t(decimals);
  out += QLatin1String(digits.data(), qsizetype(whole));
  if (decimals > 0) {
    out += sep;
    out += QLatin1String(digits.data() + whole, decimals);
  }
  return out;
}

QString unescape(const QString& s) {
  QString r = s;
  r.replace(QLatin1String("%%"), QLatin1String("%"));
  return r;
}

}  // namespace

QString printfNumber(const QString& spec, double value) {
  const Spec p = parse(spec);
  if (p.start < 0) return unescape(spec);
  QString body;
  // NaN, infinities and the general form ignore precision, "0", "+" and the space flag; only width
  // and "-" still apply.
  if (std::isnan(value) || std::isinf(value)) {
    body = Format::floatToStr(value);
  } else if (p.conv == u'g') {
    body = Format::floatToStr(value);
  } else {
    const int decimals = std::min(p.conv == u'd' ? 0 : (p.precision < 0 ? 6 : p.precision), 300);
    bool zero = false;
    body = fixedText(std::fabs(value), decimals, Format::decimalSeparator(), &zero);
    // -0.004 to 2 decimals rounds to nothing and prints without a minus.
    const bool negative = value < 0 && !zero;
    QString sign = negative ? QStringLiteral("-")
                   : p.plus ? QStringLiteral("+")
                   : p.space ? QStringLiteral(" ")
                             : QString();
    // The zeros go between sign and digits, so they are counted before the sign is added; "-"
    // overrides "0".
    if (p.zero && !p.left && body.size() + sign.size() < p.width)
      body = QString(p.width - body.size() - sign.size(), QLatin1Char('0')) + body;
    body = sign + body;
  }
  // Width is a minimum: a longer number is not cut.
  if (body.size() < p.width) {
    const QString pad(p.width - body.size(), QLatin1Char(' '));
    body = p.left ? body + pad : pad + body;
  }
  return unescape(spec.left(p.start)) + body + unescape(spec.mid(p.end));
}

QString printfNumber(const char* spec, double value) {
  return printfNumber(QString::fromUtf8(spec), value);
}

QString fixedWidth(double value, int width, int decimals) {
  return printfNumber(QLatin1Char('%') + QString::number(width) + QLatin1Char('.') +
                          QString::number(decimals) + QLatin1Char('f'),
                      value);
}

QString fixedPoint(double value, int decimals) {
  if (!std::isfinite(value)) return Format::floatToStr(value);
  bool zero = false;
  const QString body =
      fixedText(std::fabs(value), std::clamp(decimals, 0, 300), QLatin1Char('.'), &zero);
  return value < 0 && !zero ? QLatin1Char('-') + body : body;
}

QString general(double value) {
  if (!std::isfinite(value) || value == 0.0) return Format::floatToStr(value);
  // The shortest form of the 15 digits: as Format::floatToStr, quicker.
  Decimal d = decimalOf(std::fabs(value));
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  const QChar sep = Format::decimalSeparator();
  QString out;
  out.reserve(24);
  if (value < 0) out += QLatin1Char('-');
  // The plain form reaches down to exponent -5: 0.000015 stays "0,000015", while 0.0000015 becomes
  // "1,5E-6".
  if (d.exp >= 15 || d.exp < -5) {
    out += QLatin1Char(d.digits[0]);
    if (d.count > 1) {
      out += sep;
      out += QLatin1String(d.digits + 1, d.count - 1);
    }
    out += QLatin1Char('E') + QString::number(d.exp);
    return out;
  }
  if (d.exp < 0) {
    out += QLatin1Char('0');
    out += sep;
    out += QString(-d.exp - 1, QLatin1Char('0'));
    out += QLatin1String(d.digits, d.count);
    return out;
  }
  const int whole = d.exp + 1;
  // 1200 has digits "12" and whole 4, so two zeros are filled in; 12.5 has "125" and whole 2, so
  // the separator falls inside the digits.
  if (d.count <= whole) {
    out += QLatin1String(d.digits, d.count);
    out += QString(whole - d.count, QLatin1Char('0'));
  } else {
    out += QLatin1String(d.digits, whole);
    out += sep;
    out += QLatin1String(d.digits + whole, d.count - whole);
  }
  return out;
}

}  // namespace text
