#pragma once
// The attributes of the catalog kinds ("Sor" cards and variants, "Odb"
// customers and sites): which field each carries, in the order of the file,
// how it is written and how it is read back.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <vector>

#include "transfer/prenos_format.h"

namespace db {
class Database;
class Dataset;
class Table;
}

namespace prenos {

class Zapis;
struct Prvek;

enum class Forma { Nic, Text, Hex, Cislo, Cele, Datum, AnoNe, TrueFalse };
enum class Cteni {
  Nic,          // not read
  Text,         // as it stands
  Dekod,        // XmlHexUnescape (also trims)
  Cislo,        // a number (comma or point)
  Cele,         // a whole number
  Datum,        // dd.mm.yyyy
  PriznakAno,   // Boolean field: true for "Ano"
  PriznakTrue,  // Boolean field: true for "True"
  PriznakA,     // text field "A" / "N": "A" for "A"
};

struct Pole {
  const char* atribut;
  const char* pole;
  Forma zapis;
  Cteni cteni;
};

// A cursor of its own over a table (catalogue key) on an index, so that no
// window's table is moved; db::Error when the table cannot be opened.
// pole: the cursor reads only these fields (Table::setReadOnlyFields),
// named before it opens, so that its first row is read once.
std::unique_ptr<db::Table> Kurzor(db::Database& db, const char* klic, const char* index,
                                  const QStringList& pole = {});

// Element KARTA (SOR), VARIANTA of "Sor" (SKL), ODBERATEL (EXT), POBOCKA (EXP).
const std::vector<Pole>& PoleKarty();
const std::vector<Pole>& PoleVarianty();
const std::vector<Pole>& PoleOdberatele();
const std::vector<Pole>& PolePobocky();

// The written fields of one element over the current row of a table whose
// field indexes were looked up once.
class ZapisPrvku {
 public:
  ZapisPrvku(const char* tag, const std::vector<Pole>& pole, const db::Dataset& tabulka);
  // Open tag with the attributes of the current row; the caller closes it.
  void zapis(Zapis& z, const db::Dataset& tabulka) const;

 private:
  QByteArray tag_;
  std::vector<const Pole*> pole_;
  std::vector<int> index_;
  std::vector<QByteArray> jmena_;  // the attributes' names
};

// Values read from one element, in the order of the read entries of the
// list. Throws ChybaSouboru for a value that does not convert.
struct Hodnoty {
  std::vector<const Pole*> pole;
  QVariantList hodnoty;
};
Hodnoty CtiPrvek(const Prvek& p, const std::vector<Pole>& pole);
// Writes the values into the table row in edit or insert state.
void Uloz(const Hodnoty& h, db::Dataset& tabulka);
// The same with the field indexes of the read entries of the list looked
// up once (Indexy), for many rows of one table.
std::vector<int> Indexy(const std::vector<Pole>& pole, const db::Dataset& tabulka);
void Uloz(const Hodnoty& h, db::Dataset& tabulka, const std::vector<int>& indexy);
// A value read, by field name (invalid when the list has no such field).
QVariant Hodnota(const Hodnoty& h, const char* pole);

// A value of the file that cannot be taken; what() is the reason in Czech.
class ChybaSouboru : public std::exception {
 public:
  explicit ChybaSouboru(QString text) : text_(std::move(text)), bytes_(text_.toUtf8()) {}
  const QString& text() const { return text_; }
  const char* what() const noexcept override { return bytes_.constData(); }

 private:
  QString text_;
  QByteArray bytes_;
};

// Reading one attribute by its form; ChybaSouboru when it does not convert.
// Every number and every key of a file becomes one here, checked against
// the field it goes to: a number outside its bound (Mez) and a key longer
// than its field (Klic) are refused with the element, the attribute and
// the value.
QString CtiText(const Prvek& p, const char* atribut);
QString CtiKlic(const Prvek& p, const char* atribut, Klic k);
QString CtiDekod(const Prvek& p, const char* atribut);
double CtiCislo(const Prvek& p, const char* atribut, Mez m);
qint64 CtiCele(const Prvek& p, const char* atribut);  // a 16-bit field
QDate CtiDatum(const Prvek& p, const char* atribut);

// The bound of a number and the key kind of a text going to the field (by
// its name, "SOR_PC1"): the one list of what the fields of the catalog
// kinds hold. A field that is no key gives no Klic (its text is cut as the
// table layer cuts it).
Mez MezPole(const char* pole);
bool JeKlicem(const char* pole, Klic* k);

}  // namespace prenos
