#pragma once
// The run's formatting service: the date form "dd.mm.yyyy", the decimal
// separator and every number <-> text conversion of the system.
//
// The forms are the Czech ones whatever the system's locale: dates
// "dd.mm.yyyy", the decimal separator "," until setDecimalSeparator()
// changes it (the dialog login switches to "." for its version check and
// back to ","). Thousands separator: a plain space when the decimal
// separator is ",", a "," when it is "."; otherwise a space. A plain space
// (not U+00A0) keeps report texts and code page 1250 files plain.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace text {

class Format {
 public:
  static constexpr const char* kMoney = "#,##0.00";
  static constexpr const char* kQuantity3 = "#,##0.000";
  // Pieces: whole numbers unless they hold a fraction ("20", "2,5").
  static constexpr const char* kPieces = "#,##0.###";

  static QChar decimalSeparator();
  static void setDecimalSeparator(QChar separator);
  static QChar thousandSeparator();
  static void setThousandSeparator(QChar separator);  // overrides the rule above
  // Back to the forms a run starts with ("," and a space).
  static void resetToDefault();
  static void resetToLocale() { resetToDefault(); }  // the older name

  // Dates: "dd.mm.yyyy". An invalid date is formatted as "".
  static QString dateFormat() { return QStringLiteral("dd.mm.yyyy"); }
  static QString formatDate(const QDate& date);
  static QString formatTime(const QTime& time);  // "hh:mm:ss"
  static QString formatDateTime(const QDateTime& moment);  // "dd.mm.yyyy hh:mm:ss"
  // Accepts "d.m.yyyy", "d.m.yy" (two-digit years fall within the 50 years
  // either side of today), and "d.m" or "d.m." (the current year); blanks
  // around the parts are allowed. Returns an invalid date on bad input.
  static QDate parseDate(const QString& text, bool* ok = nullptr);

  // Numbers by a pattern of "0", "#", "," and "." (as "#,##0.00"), with
  // optional quoted literal prefix/suffix and a ";" negative section.
  // Rounds half away from zero, decimal-correct.
  static QString formatFloat(double value, const QString& pattern);
  static QString money(double value) { return formatFloat(value, QString::fromLatin1(kMoney)); }
  static QString quantity3(double value) {
    return formatFloat(value, QString::fromLatin1(kQuantity3));
  }
  static QString pieces(double value) { return formatFloat(value, QString::fromLatin1(kPieces)); }
  // Fixed decimals without grouping: fixed(2.5, 2) -> "2,50".
  static QString fixed(double value, int decimals);
  // The decimals a pattern always shows: "#,##0.00" -> 2, "#,##0" -> 0;
  // -1 for an empty pattern or one whose decimals vary ("#,##0.###"), which
  // shows a number in its general form. The one rule by which a field's
  // display format decides how the field is printed, filed and exported.
  static int fixedDecimals(const QString& pattern);
  // Shortest text, up to 15 significant digits: 1.5 -> "1,5", 2 -> "2",
  // 1e20 -> "1E20", 0.0000015 -> "1,5E-6".
  static QString floatToStr(double value);
  static QString intToStr(qint64 value) { return QString::number(value); }

  // Text -> number, for the system's own texts (stored values, files,
  // settings): blanks around are ignored; only the run's decimal separator
  // is accepted; an exponent ("1,5E3") is allowed. On bad input *ok is
  // false and the result is 0. A number a user types is read by
  // text::Cislo (platform/text/cislo.h) instead.
  static double strToFloat(const QString& text, bool* ok = nullptr);
  static double strToFloatDef(const QString& text, double fallback);
  static int strToInt(const QString& text, bool* ok = nullptr);
  static int strToIntDef(const QString& text, int fallback);
  static qint64 strToInt64(const QString& text, bool* ok = nullptr);
};

}  // namespace text
