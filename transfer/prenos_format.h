#pragma once
// The XML transfer files between installations and years: their kinds,
// value forms and the writer of one file.
//
// A file is single-byte text in code page 1250 under a declaration that
// names UTF-8 (installations have always written them so), CR LF between
// lines, two blanks of indentation per level, every value an attribute.
// Free texts are hex-escaped (XmlHexEscape, loose) before the XML escape,
// so they are pure ASCII in the file.
//
// Numbers are always written with a decimal comma, whatever the run's
// separator, as the stations of the firm write them; a number without a
// value is written as 0, so a file this program writes always reads back.
// The reader takes a comma or a point.

#include <QDate>
#include <QString>
#include <memory>

#include "platform/xml/xmlstreamwriter.h"
#include "platform/file/safefile.h"

namespace prenos {

// The kinds of content, by the TYP of their DOKLAD element.
inline const QString TypSortiment = QStringLiteral("Sor");
inline const QString TypOdberatele = QStringLiteral("Odb");
inline const QString TypVydejka = QStringLiteral("Vyd");
inline const QString TypZapujcky = QStringLiteral("Zap");
inline const QString TypCenik = QStringLiteral("Prc");
inline const QString TypDodavka = QStringLiteral("Dod");
inline const QString Verze = QStringLiteral("1.00");
// The document number of the catalog and stock exports.
inline const QString NulovyDoklad = QStringLiteral("0000000000");

// The largest transfer file the import reads. The import holds the whole
// file, parsed, while it checks it: some nine times the file's size (a 30 MB
// file takes about 260 MB). The files of a large branch stay far below:
// the catalog of 20,000 cards is some 11 MB, a year's open loans of
// thousands of sites a few MB.
inline constexpr qint64 NejvetsiSoubor = qint64(32) << 20;

// Filters of the file dialogs.
inline const QString FiltrPrenosu = QStringLiteral("CRM Data exchange (*.xml)|*.XML");
inline const QString FiltrVydejky = QStringLiteral("XML soubory (*.xml)|*.xml");

// The open text of a DOKLAD element of the kind: DOKLAD TYP="Sor"  VERZE="1.00"
// (two blanks before VERZE, one at the end).
QByteArray OtevreniDokladu(const QString& typ);

// Value forms of the attributes.
QString Cislo(double v);         // shortest form, up to 15 digits: 12,5  10  1,5E-6
QString Cislo2(double v);        // two decimals: 125,00
QString Cislo3(double v);        // three decimals: 12,000
QString Cele(qint64 v);          // 12  -3
QString Datum(const QDate& d);   // dd.mm.yyyy; without a date 30.12.1899
QString KratkeDatum(const QDate& d);  // dd.mm.yyyy; without a date empty
QString AnoNe(bool b);
QString TrueFalse(bool b);
QString Hex(const QString& text);  // XmlHexEscape, loose

// The day zero of the date form: a date field without a value.
inline QDate DenNula() { return QDate(1899, 12, 30); }

// Reading the value forms. Each returns false for a text it does not take.
// An empty number reads as 0. A number is a plain one (a sign, digits, a
// decimal comma or point); an exponent only where Cislo writes one, for a
// magnitude below 0,00001. "1e5", "inf" and "NaN" are refused.
bool CtiCislo(const QString& text, double* v);

// What a number read from a file may be to fit the field it goes to, so
// that no total computed from it can overflow: a quantity as much as a
// quantity column holds ("%12.3f"), a price, value or other amount as much
// as an amount column holds ("%12.2f"), a VAT rate or a discount in per
// cent, a whole number of a 16-bit field (package quantity, customer
// number). The pieces a line of a document moves (an issue note, a
// delivery, a loan, a row of the delivery file) are never below 0: a
// document of another direction is a document of another kind.
enum class Mez { Kusy, KusyPohybu, Castka, Procenta, Male };
bool VMezich(double v, Mez m);
// What the bound allows, in words: "množství nejvýše 99 999 999,999".
QString PopisMeze(Mez m);
// The number of a text, checked against its bound. False for a text that
// is no number (*proc "není číslo"), a number with an exponent where the
// files write none (*proc "není prosté číslo ...") or a number outside the
// bound (*proc "se nevejde do pole: " + PopisMeze).
bool CtiCislo(const QString& text, Mez m, double* v, QString* proc);

// The keys a file names (cards, variants, customers, their sites,
// branches) have the capacity of their fields: a longer one is refused,
// never cut into another key.
enum class Klic { Karta, Varianta, Odberatel, Misto, Pobocka };
int DelkaKlice(Klic k);       // 6, 3, 7, 3, 4
QString NazevKlice(Klic k);   // "číslo karty", "kód varianty", ...
// True when the key fits (trailing blanks do not count).
bool KlicSeVejde(const QString& hodnota, Klic k);
bool CtiCele(const QString& text, qint64* v);
// "dd.mm.yyyy" (one or two digits of day and month); an empty text and the
// day zero read as no date (an invalid QDate).
bool CtiDatum(const QString& text, QDate* d);

// One transfer file being written: the whole text is built by the XML
// writer in memory and goes through file::SafeFile to a temporary file
// beside the target, which takes the target's name only when everything was
// written. A failure leaves the target as it was (no empty or partial file).
class Zapis {
 public:
  explicit Zapis(const QString& soubor);
  ~Zapis();
  Zapis(const Zapis&) = delete;
  Zapis& operator=(const Zapis&) = delete;

  TXMLWriter& w() { return *writer_; }
  // An open tag with its attributes: Tag("KARTA") then Atr() calls, then
  // Konec(); Zavri("KARTA") writes the close tag.
  void Tag(const char* jmeno);
  void Tag(const QByteArray& jmeno);
  void Atr(const char* jmeno, const QString& hodnota);
  void Konec();
  void Otevri(const char* jmeno);  // an open tag without attributes
  void Zavri(const char* jmeno);
  void Zavri(const QByteArray& jmeno);

  // Writes the text and renames the temporary file to the target. False
  // with the reason (in Czech) in chyba().
  bool Dokonci();
  // False when the file cannot even be started (the reason in chyba()).
  bool ok() const { return !file_.failed(); }
  QString chyba() const { return chyba_; }

 private:
  QString soubor_;
  file::SafeFile file_;
  std::unique_ptr<TXMLStreamWriter> writer_;
  QString chyba_;
};

}  // namespace prenos
