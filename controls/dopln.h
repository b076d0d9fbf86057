#pragma once
// Completion of partly typed dates and times, shared by the plain and the
// data-aware input controls (and by anyone else who takes typed dates).
//
// DoplnDatum("5", 14.12.2026) -> "5.12.2026", "5,3" -> "5.3.2026",
// "140327" -> "14.03.27", "." -> "14.12.2026"; "5..3", "123", "5a" fail.
// DoplnCas("8", midnight) -> "8:00:00", "8.30" -> "8:30:00".
// A failed completion clears the text and returns false. An empty (or blank)
// text is left as it is and accepted. The completed text is not checked as a
// date or time; that is the caller's conversion.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QTime>

bool DoplnDatum(QString& text, const QDateTime& base);
bool DoplnCas(QString& text, const QDateTime& base);

namespace controls {

// Separators of the run's date and time forms ("dd.mm.yyyy", "hh:mm:ss").
QChar dateSeparator();
QChar timeSeparator();

// "h:m" or "h:m:s" (hours 0-23, minutes and seconds 0-59, blanks around
// allowed). Returns an invalid time on bad input.
QTime parseTime(const QString& text, bool* ok = nullptr);

// Why a typed date (time) is refused: "„31.11.2026“ není platné datum",
// "„25:00“ není platný čas".
QString neniDatum(const QString& typed);
QString neniCas(const QString& typed);

}  // namespace controls
