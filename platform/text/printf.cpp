#include "platform/text/printf.h"

#include <cmath>

#include "platform/text/format.h"
#include "platform/text/rounding.h"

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

Spec parse(const QString& s) {
  Spec r;
  for (int i = 0; i < s.size(); ++i) {
    if (s.at(i) != u'%') continue;
    if (i + 1 < s.size() && s.at(i + 1) == u'%') {
      ++i;
      continue;
    }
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
  if (std::isnan(value) || std::isinf(value)) {
    body = Format::floatToStr(value);
  } else if (p.conv == u'g') {
    body = Format::floatToStr(value);
  } else {
    const int decimals = p.conv == u'd' ? 0 : (p.precision < 0 ? 6 : p.precision);
    const double r = roundHalfAway(value, decimals);
    body = Format::fixed(std::fabs(r), decimals);
    const bool negative = r < 0;
    QString sign = negative ? QStringLiteral("-")
                   : p.plus ? QStringLiteral("+")
                   : p.space ? QStringLiteral(" ")
                             : QString();
    if (p.zero && !p.left && body.size() + sign.size() < p.width)
      body = QString(p.width - body.size() - sign.size(), QLatin1Char('0')) + body;
    body = sign + body;
  }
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

QString general(double value) { return Format::floatToStr(value); }

}  // namespace text
