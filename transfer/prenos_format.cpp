/*
 * Turns numbers, dates, flags and keys into the attribute text of the XML transfer files, reads
 * that text back under strict rules, and writes one such file. Both numeric readers pass through
 * rozeber, and the bounded one then applies VMezich and takes its refusal wording from PopisMeze.
 * A value form and its reader must change together, because what one writes the other has to
 * accept. Zapis collects the whole text in memory between its constructor and Dokonci, and only
 * Dokonci hands it to the file.
 */
#include "transfer/prenos_format.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>

#include "platform/text/cp1250.h"
#include "platform/text/format.h"

namespace prenos {
namespace {

// The run's separator is whatever the login left; the files always take a
// comma. The run's forms never group thousands here.
QString carka(QString s) {
  const QChar sep = text::Format::decimalSeparator();
  if (sep != QLatin1Char(',')) s.replace(sep, QLatin1Char(','));
  return s;
}

// Infinity becomes 0 as well as NaN, since the text of either would be refused by rozeber when the
// file is read back.
double bezNaN(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

QByteArray OtevreniDokladu(const QString& typ) {
  return QByteArray("DOKLAD TYP=\"") + typ.toLatin1() + QByteArray("\"  VERZE=\"") +
         Verze.toLatin1() + QByteArray("\" ");
}

// Negative zero takes the whole-number path too and comes out as "0", without a sign. 12.5 is not
// whole, so it goes through floatToStr and carka and gives "12,5".
QString Cislo(double v) {
  v = bezNaN(v);
  // Whole numbers (most prices, quantities and every empty value) need no
  // decimal form.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
  return carka(text::Format::floatToStr(v));
}
QString Cislo2(double v) { return carka(text::Format::fixed(bezNaN(v), 2)); }
QString Cislo3(double v) { return carka(text::Format::fixed(bezNaN(v), 3)); }
QString Cele(qint64 v) { return QString::number(v); }

// The day zero stands in for a missing date, and CtiDatum turns it back into an invalid QDate, so
// the absence survives a round trip.
QString Datum(const QDate& d) {
  return (d.isValid() ? d : DenNula()).toString(QStringLiteral("dd.MM.yyyy"));
}

QString KratkeDatum(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString AnoNe(bool b) { return b ? QStringLiteral("Ano") : QStringLiteral("Ne"); }
QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString Hex(const QString& text) { return XmlHexEscape(text, true); }

namespace {

// Exponent is kept apart from NeniCislo so that the bounded CtiCislo can give its own reason for
// it; the plain CtiCislo refuses both alike.
enum class Tvar { Cislo, NeniCislo, Exponent };

// A sign, digits with one decimal comma or point, and an exponent only in
// the form the files write the smallest numbers in (1,5E-6: a magnitude
// below 0,00001); "1e5" is no number of a file, nor "inf" or "NaN".
Tvar rozeber(const QString& text, double* v) {
  const QString t = text.trimmed();
  *v = 0;
  if (t.isEmpty()) return Tvar::Cislo;
  // Collects an ASCII copy for strtod, with a point as separator and a small e. Each character is
  // checked before it is copied, so narrowing it to char loses nothing: "12,5" becomes "12.5".
  QByteArray s;
  int i = 0;
  const int n = t.size();
  auto digit = [&](int k) { return k < n && t[k] >= u'0' && t[k] <= u'9'; };
  if (t[i] == u'+' || t[i] == u'-') s += char(t[i++].unicode());
  int cifer = 0;
  while (digit(i)) s += char(t[i++].unicode()), ++cifer;
  if (i < n && (t[i] == u',' || t[i] == u'.')) {
    s += '.';
    ++i;
    while (digit(i)) s += char(t[i++].unicode()), ++cifer;
  }
  // Digits on both sides of the separator are counted together, so ",5" and "5," pass while "-"
  // and "," do not.
  if (cifer == 0) return Tvar::NeniCislo;
  bool exponent = false;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    exponent = true;
    s += 'e';
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) s += char(t[i++].unicode());
    if (!digit(i)) return Tvar::NeniCislo;
    while (digit(i)) s += char(t[i++].unicode());
  }
  // Anything left over refuses the whole text, so grouped forms such as "1 000" or "1.000,50" are
  // not read as their first part.
  if (i != n) return Tvar::NeniCislo;
  char* end = nullptr;
  const double x = std::strtod(s.constData(), &end);
  if (!end || *end != '\0' || !std::isfinite(x)) return exponent ? Tvar::Exponent : Tvar::NeniCislo;
  // "1,5E-6" passes, being below 0,00001. "1E-5" fails because the limit itself is excluded, and
  // so does an exponent form that comes to zero, such as "0E0" or one too small for a double.
  if (exponent && !(x != 0 && std::fabs(x) < 1e-5)) return Tvar::Exponent;
  *v = x;
  return Tvar::Cislo;
}

}  // namespace

bool CtiCislo(const QString& text, double* v) { return rozeber(text, v) == Tvar::Cislo; }

bool VMezich(double v, Mez m) {
  if (!std::isfinite(v)) return false;
  switch (m) {
    case Mez::Kusy: return std::fabs(v) < 1e8;
    case Mez::KusyPohybu: return v >= 0 && v < 1e8;
    case Mez::Castka: return std::fabs(v) < 1e9;
    case Mez::Procenta: return v >= 0 && v <= 100;
    case Mez::Male: return v >= -32768 && v <= 32767 && v == std::trunc(v);
  }
  return false;
}

QString PopisMeze(Mez m) {
  switch (m) {
    case Mez::Kusy: return QString::fromUtf8("množství nejvýše 99 999 999,999");
    case Mez::KusyPohybu: return QString::fromUtf8("množství od 0 do 99 999 999,999");
    case Mez::Castka: return QString::fromUtf8("částka nejvýše 999 999 999,99");
    case Mez::Procenta: return QString::fromUtf8("procenta od 0 do 100");
    case Mez::Male: return QString::fromUtf8("celé číslo od -32768 do 32767");
  }
  return {};
}

// On every refusal *v is 0, and proc may be null; on success *proc is left untouched. For example
// "150" against Mez::Procenta parses as 150, fails VMezich, and is set back to 0 with the bound
// described in *proc.
bool CtiCislo(const QString& text, Mez m, double* v, QString* proc) {
  switch (rozeber(text, v)) {
    case Tvar::Cislo: break;
    case Tvar::NeniCislo:
      if (proc) *proc = QString::fromUtf8("není číslo");
      return false;
    case Tvar::Exponent:
      if (proc)
        *proc = QString::fromUtf8("není prosté číslo (exponent jen u čísel menších než 0,00001)");
      return false;
  }
  if (!VMezich(*v, m)) {
    if (proc) *proc = QString::fromUtf8("se nevejde do pole: ") + PopisMeze(m);
    *v = 0;
    return false;
  }
  return true;
}

int DelkaKlice(Klic k) {
  switch (k) {
    case Klic::Karta: return 6;
    case Klic::Varianta: return 3;
    case Klic::Odberatel: return 7;
    case Klic::Misto: return 3;
    case Klic::Pobocka: return 4;
  }
  return 0;
}

QString NazevKlice(Klic k) {
  switch (k) {
    case Klic::Karta: return QString::fromUtf8("číslo karty");
    case Klic::Varianta: return QString::fromUtf8("kód varianty");
    case Klic::Odberatel: return QString::fromUtf8("kód odběratele");
    case Klic::Misto: return QString::fromUtf8("kód pobočky odběratele");
    case Klic::Pobocka: return QString::fromUtf8("číslo pobočky");
  }
  return {};
}

// Only trailing blanks are dropped; leading ones count towards the length. "AB1  " fits
// Klic::Varianta with 3 characters, while " AB1" has 4 and does not.
bool KlicSeVejde(const QString& hodnota, Klic k) {
  qsizetype n = hodnota.size();
  while (n > 0 && hodnota.at(n - 1) == u' ') --n;
  return n <= DelkaKlice(k);
}

// An empty text succeeds with 0. After a failure *v holds whatever strToInt64 returned, so callers
// must look at the result first.
bool CtiCele(const QString& text, qint64* v) {
  const QString t = text.trimmed();
  *v = 0;
  if (t.isEmpty()) return true;
  bool ok = false;
  *v = text::Format::strToInt64(t, &ok);
  return ok;
}

bool CtiDatum(const QString& text, QDate* d) {
  *d = QDate();
  const QString t = text.trimmed();
  if (t.isEmpty()) return true;
  const QStringList casti = t.split(QLatin1Char('.'));
  if (casti.size() != 3) return false;
  // Least and greatest number of digits for day, month and year. The year needs exactly four, so
  // "1.2.24" is refused rather than placed in some century.
  const int delky[3][2] = {{1, 2}, {1, 2}, {4, 4}};
  int cisla[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const QString& c = casti[k];
    if (c.size() < delky[k][0] || c.size() > delky[k][1]) return false;
    for (QChar ch : c)
      if (ch < u'0' || ch > u'9') return false;
    cisla[k] = c.toInt();
  }
  const QDate x(cisla[2], cisla[1], cisla[0]);
  // The digit checks still let through days the calendar lacks, such as 31.2.2024; QDate rejects
  // those.
  if (!x.isValid()) return false;
  // The day zero still returns true but leaves *d invalid, the same result as an empty text.
  if (x != DenNula()) *d = x;
  return true;
}

// ---------------------------------------------------------------- writer

Zapis::Zapis(const QString& soubor) : soubor_(soubor), file_(soubor) {
  // The temporary file first: a folder that cannot take the file is told
  // before the text is built.
  if (!file_.open()) chyba_ = file_.reason();
  // The writer is made even when the file could not be opened, so the tag calls always have an
  // object to work on; the failure is reported by ok() and again by Dokonci.
  writer_ = std::make_unique<TXMLStreamWriter>(nullptr, true, false);
  writer_->Clear();
  writer_->WriteHeader();
}

// Not finished: the temporary file goes with file_, the target stays.
Zapis::~Zapis() = default;

void Zapis::Tag(const char* jmeno) { writer_->WriteTag(QByteArray(jmeno), TXMLWriter::tkOpen, true); }
void Zapis::Tag(const QByteArray& jmeno) { writer_->WriteTag(jmeno, TXMLWriter::tkOpen, true); }

void Zapis::Atr(const char* jmeno, const QString& hodnota) {
  writer_->WriteAttribute(QByteArray(jmeno), text::toCp1250(hodnota));
}

void Zapis::Konec() { writer_->CloseTag(TXMLWriter::tkOpen); }

void Zapis::Otevri(const char* jmeno) { writer_->WriteTag(QByteArray(jmeno), TXMLWriter::tkOpen); }

void Zapis::Zavri(const char* jmeno) { writer_->WriteTag(QByteArray(jmeno), TXMLWriter::tkClose); }
void Zapis::Zavri(const QByteArray& jmeno) { writer_->WriteTag(jmeno, TXMLWriter::tkClose); }

bool Zapis::Dokonci() {
  if (file_.failed()) {
    chyba_ = file_.reason();
    return false;
  }
  // The commit is tried only after a complete write, so a partly written text never takes the
  // target's name.
  if (!file_.write(writer_->buffer()) || !file_.commit()) {
    chyba_ = file_.reason();
    return false;
  }
  chyba_.clear();
  return true;
}

}  // namespace prenos
