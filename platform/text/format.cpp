/*
 * Turns dates, times and numbers into Czech-style text and reads typed text back. Formatting by
 * pattern splits the pattern into sections, parses the chosen one, rounds the magnitude and then
 * lays out its digits. Both directions take the decimal separator from shared atomic settings, so
 * changing it affects output and accepted input together. The readers report failure through an
 * optional flag and return a zero or an invalid date with it.
 */
#include "platform/text/format.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/text/clock.h"
#include "platform/text/rounding.h"

namespace text {
namespace {

// The station's regional forms are the Czech ones, not the system locale's
// (a program started under the C locale still shows "1 234,50").
constexpr char16_t kDefaultDecimal = u',';
std::atomic<char16_t> decimalSep{kDefaultDecimal};
std::atomic<char16_t> thousandSep{0};  // 0: derived from the decimal one

// Pattern of one section of formatFloat.
struct Pattern {
  QString prefix;
  QString suffix;
  // minInt pads the whole part with zeros; decimals beyond minDec are dropped when they are
  // trailing zeros, and maxDec is where the value is rounded.
  int minInt = 0;
  int minDec = 0;
  int maxDec = 0;
  bool grouping = false;
};

bool isFormatChar(QChar c) {
  return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Splits one section into literal text and digit places. "#,##0.00" gives minInt 1, minDec 2,
// maxDec 2 and grouping, with empty prefix and suffix.
Pattern parsePattern(const QString& p) {
  Pattern r;
  bool seenFormat = false;
  bool afterPoint = false;
  QString* literal = &r.prefix;
  for (int i = 0; i < p.size(); ++i) {
    const QChar c = p.at(i);
    if (c == u'\'' || c == u'"') {
      // Quoted text is taken literally, so format characters can stand in it; without a closing
      // quote it runs to the end of the section.
      const int end = p.indexOf(c, i + 1);
      const int stop = end < 0 ? p.size() : end;
      literal->append(p.mid(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    if (!isFormatChar(c)) {
      literal->append(c);
      continue;
    }
    // The first format character ends the prefix; literals met from here on belong to the suffix.
    if (!seenFormat) {
      seenFormat = true;
      literal = &r.suffix;
    }
    if (!r.suffix.isEmpty()) continue;  // a format char inside the suffix is literal noise
    if (c == u'.') {
      afterPoint = true;
    } else if (c == u',') {
      if (!afterPoint) r.grouping = true;
    } else if (afterPoint) {
      ++r.maxDec;
      // The last "0" after the point sets the minimum, so "0.0#" keeps at least one decimal and
      // "0.#0" two.
      if (c == u'0') r.minDec = r.maxDec;
    } else if (c == u'0') {
      ++r.minInt;
    }
  }
  return r;
}

QString group(const QString& digits, QChar sep) {
  QString out;
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    // A separator goes wherever the digits still to come are a multiple of three: 1234567 is split
    // before its second and fifth digits.
    if (i > 0 && (n - i) % 3 == 0) out.append(sep);
    out.append(digits.at(i));
  }
  return out;
}

// Formats |value| already rounded to p.maxDec decimals.
QString formatMagnitude(double mag, const Pattern& p) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::fixed, p.maxDec);
  std::string s(buf, res.ptr);
  std::string intPart = s;
  std::string decPart;
  if (auto dot = s.find('.'); dot != std::string::npos) {
    intPart = s.substr(0, dot);
    decPart = s.substr(dot + 1);
  }
  while (static_cast<int>(decPart.size()) > p.minDec && !decPart.empty() && decPart.back() == '0')
    decPart.pop_back();
  // A lone zero is dropped so that only the pattern's "0" places bring it back: 0.5 is ",50" under
  // "#.00" but "0,50" under "0.00".
  if (intPart == "0") intPart.clear();
  while (static_cast<int>(intPart.size()) < p.minInt) intPart.insert(intPart.begin(), '0');
  QString out = QString::fromLatin1(intPart.data(), intPart.size());
  // Grouping follows the padding, so filled zeros are grouped too: 12 under "0,000" gives "0 012".
  if (p.grouping) out = group(out, Format::thousandSeparator());
  if (!decPart.empty()) {
    out.append(Format::decimalSeparator());
    out.append(QString::fromLatin1(decPart.data(), decPart.size()));
  }
  return out;
}

}  // namespace

QChar Format::decimalSeparator() { return QChar(decimalSep.load()); }
void Format::setDecimalSeparator(QChar separator) { decimalSep.store(separator.unicode()); }
QChar Format::thousandSeparator() {
  // A stored zero code means no separator was set; the choice then follows the decimal separator
  // at the time of the call.
  if (char16_t t = thousandSep.load()) return QChar(t);
  const QChar d = decimalSeparator();
  if (d == u',') return QLatin1Char(' ');
  if (d == u'.') return QLatin1Char(',');
  return QLatin1Char(' ');
}
void Format::setThousandSeparator(QChar separator) { thousandSep.store(separator.unicode()); }
void Format::resetToDefault() {
  decimalSep.store(kDefaultDecimal);
  thousandSep.store(0);
}

QString Format::formatDate(const QDate& date) {
  if (!date.isValid()) return {};
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}
QString Format::formatTime(const QTime& time) {
  if (!time.isValid()) return {};
  return time.toString(QStringLiteral("hh:mm:ss"));
}
QString Format::formatDateTime(const QDateTime& moment) {
  if (!moment.isValid()) return {};
  return formatDate(moment.date()) + QLatin1Char(' ') + formatTime(moment.time());
}

QDate Format::parseDate(const QString& text, bool* ok) {
  if (ok) *ok = false;
  QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() == 3 && parts.at(2).trimmed().isEmpty()) parts.removeLast();  // "1.2."
  if (parts.size() < 2 || parts.size() > 3) return {};
  int v[3] = {0, 0, 0};
  int yearDigits = 0;
  for (int i = 0; i < parts.size(); ++i) {
    const QString part = parts.at(i).trimmed();
    // The length limit keeps toInt within range, and the digit test below refuses signs and inner
    // blanks.
    if (part.isEmpty() || part.size() > (i == 2 ? 4 : 2)) return {};
    for (QChar c : part)
      if (c < u'0' || c > u'9') return {};
    v[i] = part.toInt();
    if (i == 2) yearDigits = part.size();
  }
  const int current = Clock::today().year();
  int year = current;
  // Without a year the current one is used, so "29.2." is accepted only in a leap year.
  if (parts.size() == 3) {
    year = v[2];
    if (yearDigits <= 2) {
      // Sliding window: the 100 years starting 50 years before today.
      const int start = current - 50;
      // With 2024 as the current year the window starts at 1974: 74 becomes 1974, while 73 first
      // becomes 1973, lies before the start and moves to 2073.
      year += start / 100 * 100;
      if (year < start) year += 100;
    }
  }
  const QDate d(year, v[1], v[0]);
  if (!d.isValid()) return {};
  if (ok) *ok = true;
  return d;
}

// Sections stand for positive, negative and zero values. A missing or empty negative section falls
// back to the first one with a minus in front.
QString Format::formatFloat(double value, const QString& pattern) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  const QStringList sections = pattern.split(QLatin1Char(';'));
  const Pattern pos = parsePattern(sections.at(0));
  const bool negative = value < 0;
  const bool ownNegative = negative && sections.size() > 1 && !sections.at(1).isEmpty();
  const Pattern& p = ownNegative ? parsePattern(sections.at(1)) : pos;
  const Pattern use = p;
  // Rounding comes before the zero test and the sign, so -0.004 under "0.00" gives "0,00" without
  // a minus.
  const double mag = roundHalfAway(std::fabs(value), use.maxDec);
  if (mag == 0.0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
    const Pattern z = parsePattern(sections.at(2));
    // A zero section without digit places shows only its literal text, since the "0" put in for an
    // empty body below does not apply here.
    return z.prefix + formatMagnitude(0.0, z) + z.suffix;
  }
  QString body = formatMagnitude(mag, use);
  if (body.isEmpty()) body = QStringLiteral("0");  // a pattern without any digit place
  QString sign;
  if (negative && mag != 0.0 && !ownNegative) sign = QStringLiteral("-");
  return sign + use.prefix + body + use.suffix;
}

QString Format::fixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  QString pattern = QStringLiteral("0");
  if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
  return formatFloat(value, pattern);
}

// Looks at the first section only: "0.00" gives 2 and "0" gives 0, while "0.0#" gives -1 because
// its count varies with the value.
int Format::fixedDecimals(const QString& pattern) {
  if (pattern.isEmpty()) return -1;
  const Pattern p = parsePattern(pattern.section(QLatin1Char(';'), 0, 0));
  return p.minDec == p.maxDec ? p.maxDec : -1;
}

// Limiting the result to 15 significant digits hides binary noise: the sum of 0.1 and 0.2 comes
// out as "0,3".
QString Format::floatToStr(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0.0) return QStringLiteral("0");
  // A whole number of at most 15 digits is its digits.
  if (std::fabs(value) < 1e15 && std::trunc(value) == value) {
    char ib[24];
    const auto r = std::to_chars(ib, ib + sizeof ib, qint64(value));
    return QString::fromLatin1(ib, int(r.ptr - ib));
  }
  // 15 significant digits, correctly rounded ("d.dddddddddddddde+XX"). A
  // normal value whose shortest form has no more digits is that form:
  // rounded to 15 digits it comes out the same, trailing zeros aside.
  char buf[64];
  const double mag = std::fabs(value);
  auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
  const char* e = std::find(buf, res.ptr, 'e');
  // Fifteen digits and the point take 16 characters. Subnormal values go through the rounding too,
  // because their shortest form can be shorter than their 15-digit form.
  if (e - buf > 16 || mag < std::numeric_limits<double>::min()) {  // more than 15 digits
    res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, 14);
    e = std::find(buf, res.ptr, 'e');
  }
  int exp = 0;
  // from_chars accepts a minus but no leading plus, so the plus is stepped over.
  std::from_chars(e + 1 + (e[1] == '+'), res.ptr, exp);
  char digits[32];
  int nd = 0;
  for (const char* q = buf; q < e; ++q)
    if (*q != '.') digits[nd++] = *q;
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  const char16_t sep = decimalSeparator().unicode();
  // The longest result has 22 characters, for example a sign, "0", the separator, four zeros and
  // 15 digits.
  char16_t out[64];
  int n = 0;
  if (value < 0) out[n++] = u'-';
  auto put = [&](const char* from, int count) {
    for (int i = 0; i < count; ++i) out[n++] = char16_t(from[i]);
  };
  // Plain notation covers exponents -5 to 14: 0.00001 stays "0,00001", while 0.000001 becomes
  // "1E-6".
  if (exp >= 15 || exp < -5) {
    out[n++] = char16_t(digits[0]);
    if (nd > 1) {
      out[n++] = sep;
      put(digits + 1, nd - 1);
    }
    out[n++] = u'E';
    char eb[8];
    const auto er = std::to_chars(eb, eb + sizeof eb, exp);
    put(eb, int(er.ptr - eb));
  } else if (exp < 0) {
    out[n++] = u'0';
    out[n++] = sep;
    for (int i = 0; i < -exp - 1; ++i) out[n++] = u'0';
    put(digits, nd);
  } else {
    // Rounding can leave fewer digits than the whole part needs: 1199.9999999999998 leaves "12",
    // which is filled up to "1200".
    const int intLen = exp + 1;
    while (nd < intLen) digits[nd++] = '0';
    put(digits, intLen);
    if (nd > intLen) {
      out[n++] = sep;
      put(digits + intLen, nd - intLen);
    }
  }
  return QString(reinterpret_cast<const QChar*>(out), n);
}

// Rebuilds the text with a point for from_chars, which ignores the locale. Group separators are
// not accepted, so "1 234,50" is refused.
double Format::strToFloat(const QString& text, bool* ok) {
  if (ok) *ok = false;
  const QString t = text.trimmed();
  const QChar sep = decimalSeparator();
  std::string s;
  s.reserve(t.size());
  int i = 0;
  const int n = t.size();
  auto isDigit = [&](int k) { return k < n && t.at(k) >= u'0' && t.at(k) <= u'9'; };
  if (i < n && (t.at(i) == u'+' || t.at(i) == u'-')) {
    // Only a minus is copied, because from_chars refuses a leading plus.
    if (t.at(i) == u'-') s += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (isDigit(i)) {
    s += char(t.at(i++).unicode());
    ++mantissaDigits;
  }
  if (i < n && t.at(i) == sep) {
    s += '.';
    ++i;
    while (isDigit(i)) {
      s += char(t.at(i++).unicode());
      ++mantissaDigits;
    }
  }
  // Digits on either side of the separator are enough: "5," and ",5" pass, a separator alone does
  // not.
  if (mantissaDigits == 0) return 0;
  if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
    s += 'e';
    ++i;
    if (i < n && (t.at(i) == u'+' || t.at(i) == u'-')) s += char(t.at(i++).unicode());
    if (!isDigit(i)) return 0;
    while (isDigit(i)) s += char(t.at(i++).unicode());
  }
  if (i != n) return 0;
  double out = 0;
  const char* begin = s.data();
  const auto res = std::from_chars(begin, begin + s.size(), out);
  // An exponent too large for a double, as in "1e999", is refused here.
  if (res.ec != std::errc() || res.ptr != begin + s.size() || !std::isfinite(out)) return 0;
  if (ok) *ok = true;
  return out;
}

double Format::strToFloatDef(const QString& text, double fallback) {
  bool ok = false;
  const double v = strToFloat(text, &ok);
  return ok ? v : fallback;
}

qint64 Format::strToInt64(const QString& text, bool* ok) {
  if (ok) *ok = false;
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  int i = 0;
  if (t.at(0) == u'+' || t.at(0) == u'-') i = 1;
  if (i == t.size()) return 0;
  for (int k = i; k < t.size(); ++k)
    if (t.at(k) < u'0' || t.at(k) > u'9') return 0;
  bool good = false;
  // After the digit check only the range can fail, as with 9223372036854775808.
  const qint64 v = t.toLongLong(&good);
  if (!good) return 0;
  if (ok) *ok = true;
  return v;
}

int Format::strToInt(const QString& text, bool* ok) {
  bool good = false;
  const qint64 v = strToInt64(text, &good);
  if (ok) *ok = false;
  // A number that fits 64 bits but not int, such as 2147483648, is refused instead of being cut.
  if (!good || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
  if (ok) *ok = true;
  return static_cast<int>(v);
}

int Format::strToIntDef(const QString& text, int fallback) {
  bool ok = false;
  const int v = strToInt(text, &ok);
  return ok ? v : fallback;
}

}  // namespace text
