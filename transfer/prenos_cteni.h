#pragma once
// Reading a transfer file into plain records. The bytes are taken as code
// page 1250 (whatever the declaration says), parsed, and every DOKLAD
// element becomes one document with its kind, its version and the elements
// inside it in the order of the file, each with its own attributes. Nothing
// is carried from one element, document or file to the next.
//
// Elements are known by their names wherever they stand; the meaning of
// their values belongs to the import. The kind and the version are checked
// when a DOKLAD starts, so a file of a wrong version or without a kind is
// refused before anything inside it is read.

#include <QByteArray>
#include <QHash>
#include <utility>
#include <QString>
#include <vector>

namespace prenos {

// One element inside a DOKLAD, with its attributes (entities decoded).
// An element has a few attributes: a list of them costs a fraction of the
// memory a hash would, and names repeated over the file share one text.
struct Prvek {
  QString jmeno;
  std::vector<std::pair<QString, QString>> atributy;
  qint64 radek = 0;   // line in the file
  int rodic = -1;     // index of the enclosing element in Doklad::prvky, -1: the DOKLAD
  const QString* najdi(const char* atribut) const {
    const QLatin1String a(atribut);
    for (const auto& [jmeno, hodnota] : atributy)
      if (jmeno == a) return &hodnota;
    return nullptr;
  }
  bool ma(const char* atribut) const { return najdi(atribut) != nullptr; }
  QString hodnota(const char* atribut) const {
    const QString* v = najdi(atribut);
    return v ? *v : QString();
  }
};

struct Doklad {
  QString typ;
  qint64 radek = 0;
  std::vector<Prvek> prvky;
};

struct Soubor {
  std::vector<Doklad> doklady;
};

enum class Vysledek {
  Ok,
  Poskozen,   // not a transfer file of this format: chyba says why
  Verze,      // a DOKLAD of another version than "1.00"
  NeznamyTyp  // a DOKLAD of a kind that no import knows: chyba holds it
};

// The deepest nesting of elements a file may have. The files of every kind
// nest five levels deep at most; one nested deeper than this is damaged
// and is refused as it is read.
inline constexpr int NejvetsiHloubka = 64;

// Reads the bytes of a file. chyba: the reason (in Czech) of anything but Ok,
// the XML reader's own reasons among them.
Vysledek CtiSoubor(const QByteArray& bajty, Soubor& soubor, QString* chyba);

// True for the kinds the import knows.
bool ZnamyTyp(const QString& typ);

}  // namespace prenos
