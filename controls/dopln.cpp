/*
 * Completes partly typed dates and times from a base moment, parses typed times and words the
 * refusals. DoplnDatum and DoplnCas differ only in what they hand to complete(): the separator,
 * the base as text and a cut length. complete() looks for the first two separators in the typed
 * text and lets restAfter() supply the missing tail from the base text.
 */
#include "controls/dopln.h"

#include <QStringList>

#include "platform/text/format.h"

namespace controls {

QChar dateSeparator() {
  // The first character of the run's date form that is not a letter.
  for (QChar c : text::Format::dateFormat())
    if (!c.isLetter()) return c;
  return QLatin1Char('.');
}

QChar timeSeparator() { return QLatin1Char(':'); }

QTime parseTime(const QString& text, bool* ok) {
  if (ok) *ok = false;
  const QStringList parts = text.trimmed().split(timeSeparator());
  // At most three parts, so the loop stays inside v; with two, as in "8:30", the seconds keep
  // their 0.
  if (parts.size() < 2 || parts.size() > 3) return {};
  int v[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    const QString p = parts.at(i).trimmed();
    // The limit of two characters also means that toInt() cannot overflow.
    if (p.isEmpty() || p.size() > 2) return {};
    for (QChar c : p)
      if (c < u'0' || c > u'9') return {};
    v[i] = p.toInt();
  }
  if (v[0] > 23 || v[1] > 59 || v[2] > 59) return {};
  if (ok) *ok = true;
  return QTime(v[0], v[1], v[2]);
}

QString neniDatum(const QString& typed) {
  return QString::fromUtf8("„%1“ není platné datum").arg(typed.trimmed());
}

QString neniCas(const QString& typed) {
  return QString::fromUtf8("„%1“ není platný čas").arg(typed.trimmed());
}

}  // namespace controls

namespace {

bool isCompletionSeparator(QChar c) {
  switch (c.unicode()) {
    case '*': case '+': case ',': case '-': case '.': case '/': case ':': case '?':
      return true;
  }
  return false;
}

// The part of r behind its nth (1 or 2) date-or-time separator.
QString restAfter(const QString& r, int nth) {
  const QChar ds = controls::dateSeparator(), ts = controls::timeSeparator();
  int seen = 0;
  for (int i = 0; i < r.size(); ++i) {
    if (r.at(i) == ds || r.at(i) == ts) {
      if (++seen == nth) return r.mid(i + 1);
    }
  }
  return QString();
}

// One routine for both: sep is the separator written into the text, r the
// base moment as text, cut the length the text is cut to.
bool complete(QString& text, QChar sep, const QString& r, int cut) {
  QString t = text.trimmed();
  if (t.isEmpty()) return true;
  // A long text loses its tail: "14.12.2026 10:30" is cut to 10 characters and keeps just the
  // date.
  if (t.size() > 8) t.truncate(cut);
  const int n = int(t.size());

  // 1-based positions of the first two separator characters (0 = none).
  int c = 0, b = 0;
  for (int i = 0; i < n; ++i) {
    if (!isCompletionSeparator(t.at(i))) continue;
    if (c == 0) {
      c = i + 1;
    } else {
      b = i + 1;
      break;
    }
  }
  if (c) t[c - 1] = sep;
  if (b) t[b - 1] = sep;

  const QChar ds = controls::dateSeparator(), ts = controls::timeSeparator();
  bool digitsOnly = true;
  for (QChar ch : t)
    if (!(ch == u' ' || (ch >= u'0' && ch <= u'9') || ch == ds || ch == ts)) digitsOnly = false;

  auto fail = [&text] {
    text.clear();
    return false;
  };

  if (c == 0) {
    if (n <= 2) {
      if (!digitsOnly) return fail();
      // With base "14.12.2026", "5" becomes "5" + "." + "12.2026".
      text = t + sep + restAfter(r, 1);
      return true;
    }
    if (n == 6) {
      text = t.left(2) + sep + t.mid(2, 2) + sep + t.mid(4);
      return true;
    }
    return fail();
  }
  if (c == 1) {
    text = r;
    return true;
  }
  if (b == 0) {
    if (!digitsOnly) return fail();
    // With base "14.12.2026", "5.3" still lacks a separator and gets ".2026", while "5." already
    // ends in one and gets "12.2026".
    text = n > c ? t + sep + restAfter(r, 2) : t + restAfter(r, 1);
    return true;
  }
  // Nothing stands between the two separators: in "5..3" c is 2 and b is 3.
  if (b <= c + 1) return fail();
  if (!digitsOnly) return fail();
  // n equals b when the text ends in its second separator, so "5.3." gets just "2026".
  text = n > b ? t : t + restAfter(r, 2);
  return true;
}

}  // namespace

bool DoplnDatum(QString& text, const QDateTime& base) {
  return complete(text, controls::dateSeparator(), text::Format::formatDate(base.date()), 10);
}

bool DoplnCas(QString& text, const QDateTime& base) {
  return complete(text, controls::timeSeparator(), text::Format::formatTime(base.time()), 8);
}
