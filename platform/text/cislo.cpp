#include "platform/text/cislo.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/text/format.h"

namespace text {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString bound(double v) { return Format::formatFloat(v, QStringLiteral("#,##0.##########")); }

QString decimalsText(int n) {
  if (n == 1) return QString::fromUtf8("1 desetinné místo");
  if (n >= 2 && n <= 4) return QString::fromUtf8("%1 desetinná místa").arg(n);
  return QString::fromUtf8("%1 desetinných míst").arg(n);
}

bool refuse(QString* reason, const QString& why) {
  if (reason) *reason = why;
  return false;
}

}  // namespace

QString Cislo::neniCislo(const QString& text) {
  return QString::fromUtf8("„%1“ není platné číslo").arg(text.trimmed());
}

bool Cislo::cti(const QString& text, const NumberRule& rule, double* value, QString* reason) {
  // Blanks around the number, no-break ones too.
  int from = 0, to = int(text.size());
  while (from < to && (isBlank(text.at(from)) || text.at(from).isSpace())) ++from;
  while (to > from && (isBlank(text.at(to - 1)) || text.at(to - 1).isSpace())) --to;
  const QString t = text.mid(from, to - from);
  if (t.isEmpty()) return refuse(reason, QString::fromUtf8("Číslo není zadáno"));

  int i = 0;
  const int n = int(t.size());
  bool negative = false;
  if (t.at(0) == u'+' || t.at(0) == u'-') {
    negative = t.at(0) == u'-';
    ++i;
  }
  // Whole part: plain digits, or groups of three after a first group of one
  // to three digits, each behind one blank.
  std::string digits;
  int group = 0;        // digits of the group being read
  bool grouped = false; // a blank between groups was met
  bool sawDigit = false;
  for (; i < n; ++i) {
    const QChar c = t.at(i);
    if (isDigit(c)) {
      digits += char(c.unicode());
      ++group;
      sawDigit = true;
    } else if (isBlank(c)) {
      // A blank must stand between a group and three further digits.
      if (!sawDigit || (grouped ? group != 3 : group > 3)) return refuse(reason, neniCislo(t));
      if (i + 1 >= n || !isDigit(t.at(i + 1))) return refuse(reason, neniCislo(t));
      grouped = true;
      group = 0;
    } else {
      break;
    }
  }
  if (grouped && group != 3) return refuse(reason, neniCislo(t));
  std::string fraction;
  if (i < n && (t.at(i) == u',' || t.at(i) == u'.')) {
    for (++i; i < n && isDigit(t.at(i)); ++i) fraction += char(t.at(i).unicode());
  }
  if (i != n || (digits.empty() && fraction.empty())) return refuse(reason, neniCislo(t));
  if (negative && !rule.negativeAllowed())
    return refuse(reason, QString::fromUtf8("Číslo musí být nejméně %1").arg(bound(rule.min)));

  // Decimals the field keeps (trailing zeros take nothing away).
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (rule.decimals == 0 && !fraction.empty())
    return refuse(reason, QString::fromUtf8("Číslo musí být celé"));
  if (rule.decimals > 0 && int(fraction.size()) > rule.decimals)
    return refuse(reason, QString::fromUtf8("Číslo smí mít nejvýše %1").arg(decimalsText(rule.decimals)));

  // Leading zeros take nothing away either, and keep a long "000…1" in range.
  const auto firstNonZero = digits.find_first_not_of('0');
  digits = firstNonZero == std::string::npos ? std::string("0") : digits.substr(firstNonZero);
  const auto tooBig = [&] {
    return negative ? refuse(reason, QString::fromUtf8("Číslo musí být nejméně %1").arg(bound(rule.min)))
                    : refuse(reason, QString::fromUtf8("Číslo smí být nejvýše %1").arg(bound(rule.max)));
  };
  // More whole digits than any bound has: beyond it, whatever follows.
  if (digits.size() > 15) return tooBig();
  if (fraction.size() > 30) fraction.resize(30);  // beyond a double's precision
  std::string s = digits;
  if (!fraction.empty()) s += '.' + fraction;
  double x = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), x);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(x))
    return refuse(reason, neniCislo(t));
  if (negative) x = -x;
  if (x == 0) x = 0.0;  // no negative zero is ever kept
  if (x < rule.min)
    return refuse(reason, QString::fromUtf8("Číslo musí být nejméně %1").arg(bound(rule.min)));
  if (x > rule.max) return tooBig();
  *value = x;
  return true;
}

bool Cislo::ctiCele(const QString& text, const NumberRule& rule, qint64* value, QString* reason) {
  double x = 0;
  if (!cti(text, rule.withDecimals(0), &x, reason)) return false;
  *value = qint64(x);
  return true;
}

}  // namespace text
