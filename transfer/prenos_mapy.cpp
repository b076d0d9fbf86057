/*
 * Carries catalogue cards, variants, customers and branches between dataset fields and the
 * attributes of XML elements. One list for each kind of record pairs an attribute with a field and
 * says how it is written and how it is read, so both directions run from the same entries. For
 * writing, ZapisPrvku finds the fields in a dataset once and then writes one element per row. For
 * reading, CtiPrvek turns an element into Hodnoty, and a value that fails its check throws
 * ChybaSouboru; only then does Uloz put the values into a dataset.
 */
#include "transfer/prenos_mapy.h"

#include <QDate>
#include <cmath>
#include <cstdio>

#include "platform/xml/xmlstreamwriter.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/text/cp1250.h"
#include "transfer/prenos_cteni.h"
#include "transfer/prenos_format.h"

namespace prenos {

using F = Forma;
using C = Cteni;

// The order of the entries is the order of the attributes in the written element. The list is
// static because ZapisPrvku and Hodnoty keep pointers to its entries, which must stay valid as
// long as they are used.
const std::vector<Pole>& PoleKarty() {
  static const std::vector<Pole> p = {
      {"KAV", "SOR_KAV", F::Text, C::Text},      {"NAC", "SOR_NAC", F::Hex, C::Dekod},
      {"PC1", "SOR_PC1", F::Cislo, C::Cislo},    {"PC2", "SOR_PC2", F::Cislo, C::Cislo},
      {"PC3", "SOR_PC3", F::Cislo, C::Cislo},    {"PC4", "SOR_PC4", F::Cislo, C::Cislo},
      {"PC5", "SOR_PC5", F::Cislo, C::Cislo},    {"DAN", "SOR_DAN", F::Cislo, C::Cislo},
      {"SKL", "SOR_SKL", F::AnoNe, C::PriznakAno}, {"OLD", "SOR_OLD", F::AnoNe, C::PriznakAno},
      {"SKU", "SOR_SKU", F::Text, C::Text},      {"VYR", "SOR_VYR", F::Text, C::Text},
      {"MJE", "SOR_MJE", F::Text, C::Text},      {"HMO", "SOR_HMO", F::Cislo, C::Cislo},
      {"BAL", "SOR_BAL", F::Cele, C::Cele},      {"DRU", "SOR_DRU", F::Text, C::Text},
      {"PSK", "SOR_PSK", F::Text, C::Text},      {"EAN", "SOR_EAN", F::Text, C::Text},
      {"POZ", "SOR_POZ", F::Hex, C::Dekod},      {"KOM", "SOR_KOM", F::TrueFalse, C::PriznakTrue},
      {"PLO", "SOR_PLO", F::Cislo, C::Cislo},    {"PPO", "SOR_PPO", F::Datum, C::Datum},
      // Written as a number, read as one: a minimum of 2,5 must come back.
      {"MIN", "SOR_MIN", F::Cislo, C::Cislo},    {"SLE", "SOR_SLE", F::Cislo, C::Cislo},
      {"KDO", "SOR_KDO", F::Text, C::Text},      {"OTV", "SOR_OTV", F::Cislo, C::Cislo},
      // Read from outside files; the export does not write it.
      {"OBJ", "SOR_OBJ", F::Nic, C::Cislo},
  };
  return p;
}

// KAV and IND are keys by JeKlicem, so CtiPrvek checks their length; MEN has the same text form
// but is taken as it stands.
const std::vector<Pole>& PoleVarianty() {
  static const std::vector<Pole> p = {
      {"KAV", "SKL_KAV", F::Text, C::Text},  {"IND", "SKL_IND", F::Text, C::Text},
      {"MEN", "SKL_MEN", F::Text, C::Text},  {"KUR", "SKL_KUR", F::Cislo, C::Cislo},
      {"POZ", "SKL_POZ", F::Hex, C::Dekod},  {"SNC", "SKL_SNC", F::Cislo, C::Cislo},
  };
  return p;
}

// OLD is written as the text the field holds but read as a flag: "A" stays "A", and any other
// value, an empty one too, becomes "N".
const std::vector<Pole>& PoleOdberatele() {
  static const std::vector<Pole> p = {
      {"KOD", "EXT_KOD", F::Text, C::Text},   {"CIS", "EXT_CIS", F::Cele, C::Cele},
      {"POB", "EXT_POB", F::Text, C::Text},   {"ICO", "EXT_ICO", F::Text, C::Dekod},
      {"ALI", "EXT_ALI", F::Hex, C::Dekod},   {"DIC", "EXT_DIC", F::Text, C::Dekod},
      {"NAC", "EXT_NAC", F::Hex, C::Dekod},   {"ULI", "EXT_ULI", F::Hex, C::Dekod},
      {"MES", "EXT_MES", F::Hex, C::Dekod},   {"PSC", "EXT_PSC", F::Hex, C::Dekod},
      {"UCE", "EXT_UCE", F::Text, C::Dekod},  {"BAN", "EXT_BAN", F::Hex, C::Dekod},
      {"TEL", "EXT_TEL", F::Hex, C::Dekod},   {"FAX", "EXT_FAX", F::Hex, C::Dekod},
      {"EML", "EXT_EML", F::Hex, C::Dekod},   {"MOB", "EXT_MOB", F::Hex, C::Dekod},
      {"WWW", "EXT_WWW", F::Hex, C::Dekod},   {"POR", "EXT_POR", F::Datum, C::Datum},
      {"AKT", "EXT_AKT", F::Datum, C::Datum}, {"VLA", "EXT_VLA", F::Hex, C::Dekod},
      {"POZ", "EXT_POZ", F::Hex, C::Dekod},   {"TYP", "EXT_TYP", F::Text, C::Text},
      // Due days are written as a number and read as one.
      {"SPL", "EXT_SPL", F::Cislo, C::Cislo}, {"CEN", "EXT_CEN", F::Text, C::Text},
      {"TY1", "EXT_TY1", F::Hex, C::Dekod},   {"TY2", "EXT_TY2", F::Hex, C::Dekod},
      {"FUH", "EXT_FUH", F::Text, C::Text},   {"FDO", "EXT_FDO", F::Text, C::Text},
      {"OLD", "EXT_OLD", F::Text, C::PriznakA}, {"KO1", "EXT_KO1", F::Hex, C::Dekod},
      {"KO2", "EXT_KO2", F::Hex, C::Dekod},   {"UVM", "EXT_UVM", F::Cislo, C::Cislo},
      {"DLU", "EXT_DLU", F::Cislo, C::Cislo}, {"SLE", "EXT_SLE", F::Cislo, C::Cislo},
      {"KAL", "EXT_KAL", F::Text, C::Text},   {"STR", "EXT_STR", F::Text, C::Text},
      {"CEP", "EXT_CEP", F::Text, C::Text},
  };
  return p;
}

// HLA counts as the same kind of key as EXT_KOD, so a branch and its customer are held to one
// length limit.
const std::vector<Pole>& PolePobocky() {
  static const std::vector<Pole> p = {
      {"HLA", "POS_HLA", F::Text, C::Text},   {"KOD", "POS_KOD", F::Text, C::Text},
      {"FIR", "POS_FIR", F::Hex, C::Dekod},   {"ULI", "POS_ULI", F::Hex, C::Dekod},
      {"MES", "POS_MES", F::Hex, C::Dekod},   {"PSC", "POS_PSC", F::Hex, C::Dekod},
      {"KO1", "POS_KO1", F::Hex, C::Dekod},   {"TE1", "POS_TE1", F::Hex, C::Dekod},
      {"FA1", "POS_FA1", F::Hex, C::Dekod},   {"EM1", "POS_EM1", F::Hex, C::Dekod},
      {"REF", "POS_REF", F::Hex, C::Dekod},   {"POC", "POS_POC", F::Datum, C::Datum},
      {"ZME", "POS_ZME", F::Datum, C::Datum}, {"UVM", "POS_UVM", F::Cislo, C::Cislo},
      {"SPL", "POS_SPL", F::Cislo, C::Cislo}, {"CEN", "POS_CEN", F::Text, C::Text},
      {"TY1", "POS_TY1", F::Hex, C::Dekod},   {"TY2", "POS_TY2", F::Hex, C::Dekod},
      {"FUH", "POS_FUH", F::Text, C::Text},   {"FDO", "POS_FDO", F::Text, C::Text},
      {"OLD", "POS_OLD", F::Text, C::PriznakA}, {"POB", "POS_POB", F::Text, C::Text},
      {"DLU", "POS_DLU", F::Cislo, C::Cislo}, {"STR", "POS_STR", F::Text, C::Text},
      {"CEP", "POS_CEP", F::Text, C::Text},   {"ZAK", "POS_ZAK", F::Text, C::Text},
      {"PO1", "POS_PO1", F::Hex, C::Dekod},   {"SML", "POS_SML", F::Text, C::Text},
  };
  return p;
}

// Returns an open table with its index set, or throws db::Error with the table's own message. An
// empty field list means a cursor with no restriction of fields, and its index is set only after
// the opening.
std::unique_ptr<db::Table> Kurzor(db::Database& db, const char* klic, const char* index,
                                  const QStringList& pole) {
  auto t = std::make_unique<db::Table>(db, QString::fromLatin1(klic));
  if (!pole.isEmpty()) {
    // Set before the cursor opens: it then reads its first row once, by
    // this index and with only these fields.
    t->setReadOnlyFields(pole);
    t->setIndex(QString::fromLatin1(index));
  }
  if (!t->open())
    throw db::Error(QString::fromUtf8("tabulku %1 nelze otevřít: %2")
                        .arg(t->tableName(), t->lastError()));
  if (pole.isEmpty()) t->setIndex(QString::fromLatin1(index));
  return t;
}

// ---------------------------------------------------------------- writing

ZapisPrvku::ZapisPrvku(const char* tag, const std::vector<Pole>& pole,
                       const db::Dataset& tabulka)
    : tag_(tag) {
  // Names are turned into positions here once, so zapis need not search for them on every row. The
  // three vectors grow together: entry k of each belongs to the same attribute. A missing field
  // throws before any element is written.
  for (const Pole& p : pole) {
    if (p.zapis == F::Nic) continue;
    const int i = tabulka.fieldIndex(QString::fromLatin1(p.pole));
    if (i < 0) throw db::Error(QStringLiteral("Pole %1 chybí").arg(QString::fromLatin1(p.pole)));
    // Only the address is kept, so the list given to the constructor must outlive this object.
    pole_.push_back(&p);
    index_.push_back(i);
    jmena_.push_back(QByteArray(p.atribut));
  }
}

namespace {

// A value as the file writes it, straight in the file's bytes: a catalog
// has hundreds of thousands of them.
QByteArray bajty(F forma, const QVariant& v) {
  switch (forma) {
    case F::Nic: break;
    case F::Text: return text::toCp1250(v.toString());
    // The text becomes cp1250 first and the escape then works on those bytes; CtiDekod undoes it
    // on reading.
    case F::Hex: return XmlHexEscape(text::toCp1250(v.toString()), true);
    case F::Cislo: {
      const double d = v.toDouble();
      // A whole number below 1e15 goes out through an integer, which holds it exactly: 12.0 gives
      // "12", while 2.5 goes on to Cislo. NaN and infinity fail these conditions too, so they
      // never reach the cast.
      if (d == std::trunc(d) && std::fabs(d) < 1e15) return QByteArray::number(qint64(d));
      return Cislo(d).toLatin1();
    }
    case F::Cele: return QByteArray::number(v.toLongLong());
    case F::Datum: {
      const QDate d = v.toDate();
      int y = 0, m = 0, den = 0;
      if (d.isValid()) d.getDate(&y, &m, &den);
      // An invalid date leaves y at 0 and so goes to Datum, as does a year that does not fit four
      // digits. The rest give ten characters, which fit the buffer: day 5, month 3, year 2024 is
      // "05.03.2024".
      if (y < 1 || y > 9999) return Datum(d).toLatin1();
      char b[16];
      return QByteArray(b, std::snprintf(b, sizeof b, "%02d.%02d.%04d", den, m, y));
    }
    // A null flag is written as an empty attribute, distinct from "Ne" in the file, though
    // CtiPrvek reads both as false.
    case F::AnoNe: return v.isNull() ? QByteArray() : QByteArray(v.toBool() ? "Ano" : "Ne");
    case F::TrueFalse: return v.isNull() ? QByteArray() : QByteArray(v.toBool() ? "True" : "False");
  }
  return {};
}

}  // namespace

// Writes the current row of t as one element with attributes only. The positions come from the
// constructor, so t must have its fields in the same order as the dataset given there.
void ZapisPrvku::zapis(Zapis& z, const db::Dataset& t) const {
  TXMLWriter& w = z.w();
  w.WriteTag(tag_, TXMLWriter::tkOpen, true);
  for (size_t k = 0; k < pole_.size(); ++k)
    w.WriteAttribute(jmena_[k], bajty(pole_[k]->zapis, t.value(index_[k])));
  w.CloseTag(TXMLWriter::tkOpen);
}

// ---------------------------------------------------------------- reading

namespace {

// Ends the reading of the element with the line, value, attribute and reason in the message. The
// four texts go into one arg call, so a value from the file that itself contains "%3" is not
// filled in again.
[[noreturn]] void spatne(const Prvek& p, const char* atribut, const QString& co) {
  throw ChybaSouboru(QString::fromUtf8("řádek %1: hodnota \"%2\" atributu %3 prvku %4 %5")
                         .arg(p.radek)
                         .arg(p.hodnota(atribut), QString::fromLatin1(atribut), p.jmeno, co));
}

}  // namespace

// The limit depends on the dataset field, not on the attribute, since the same attribute name
// occurs in several lists. A field not named here gets the limit for amounts.
Mez MezPole(const char* pole) {
  static const struct {
    const char* pole;
    Mez mez;
  } meze[] = {
      {"SOR_DAN", Mez::Procenta}, {"SOR_SLE", Mez::Procenta}, {"EXT_SLE", Mez::Procenta},
      {"SOR_MIN", Mez::Kusy},     {"SOR_BAL", Mez::Male},     {"EXT_CIS", Mez::Male},
  };
  for (const auto& m : meze)
    if (qstrcmp(m.pole, pole) == 0) return m.mez;
  return Mez::Castka;  // prices, values, weights and the other amounts
}

// k may be null when the caller only asks whether the field is a key; it is left untouched when
// the answer is false.
bool JeKlicem(const char* pole, Klic* k) {
  static const struct {
    const char* pole;
    Klic klic;
  } klice[] = {
      {"SOR_KAV", Klic::Karta},     {"SKL_KAV", Klic::Karta}, {"SKL_IND", Klic::Varianta},
      {"EXT_KOD", Klic::Odberatel}, {"POS_HLA", Klic::Odberatel}, {"POS_KOD", Klic::Misto},
  };
  for (const auto& x : klice)
    if (qstrcmp(x.pole, pole) == 0) {
      if (k) *k = x.klic;
      return true;
    }
  return false;
}

QString CtiText(const Prvek& p, const char* atribut) { return p.hodnota(atribut); }

// A key that is too long is refused, not cut. The limit also picks the Czech plural in the
// message: 4 takes "znaky", 5 takes "znaků".
QString CtiKlic(const Prvek& p, const char* atribut, Klic k) {
  const QString v = p.hodnota(atribut);
  if (!KlicSeVejde(v, k))
    spatne(p, atribut, QString::fromUtf8("je delší než %1 (%2 %3)")
                           .arg(NazevKlice(k))
                           .arg(DelkaKlice(k))
                           .arg(DelkaKlice(k) <= 4 ? QString::fromUtf8("znaky")
                                                   : QString::fromUtf8("znaků")));
  return v;
}

QString CtiDekod(const Prvek& p, const char* atribut) {
  return XmlHexUnescape(p.hodnota(atribut));
}

// The overload that works on the bare text does the parsing and the range check and gives the
// reason in proc; this one adds where in the file it happened.
double CtiCislo(const Prvek& p, const char* atribut, Mez m) {
  double v = 0;
  QString proc;
  if (!CtiCislo(p.hodnota(atribut), m, &v, &proc)) spatne(p, atribut, proc);
  return v;
}

qint64 CtiCele(const Prvek& p, const char* atribut) {
  qint64 v = 0;
  if (!CtiCele(p.hodnota(atribut), &v)) spatne(p, atribut, QString::fromUtf8("není celé číslo"));
  // Being a whole number is not enough: one that parses but exceeds Mez::Male is refused with its
  // own message.
  if (!VMezich(double(v), Mez::Male))
    spatne(p, atribut, QString::fromUtf8("se nevejde do pole: ") + PopisMeze(Mez::Male));
  return v;
}

QDate CtiDatum(const Prvek& p, const char* atribut) {
  QDate d;
  if (!CtiDatum(p.hodnota(atribut), &d))
    spatne(p, atribut, QString::fromUtf8("není datum ve tvaru dd.mm.rrrr"));
  return d;
}

// Reads the element by the list without touching a dataset. Field k and value k of the result
// belong together, so an entry that is not read is skipped in both.
Hodnoty CtiPrvek(const Prvek& p, const std::vector<Pole>& pole) {
  Hodnoty h;
  h.pole.reserve(pole.size());
  h.hodnoty.reserve(int(pole.size()));
  for (const Pole& f : pole) {
    QVariant v;
    switch (f.cteni) {
      case C::Nic: continue;
      case C::Text: {
        Klic k;
        v = JeKlicem(f.pole, &k) ? CtiKlic(p, f.atribut, k) : CtiText(p, f.atribut);
        break;
      }
      case C::Dekod: v = CtiDekod(p, f.atribut); break;
      case C::Cislo: v = CtiCislo(p, f.atribut, MezPole(f.pole)); break;
      case C::Cele: v = CtiCele(p, f.atribut); break;
      case C::Datum: {
        const QDate d = CtiDatum(p, f.atribut);
        // A date can pass CtiDatum and still be invalid; v then stays null and Uloz passes over
        // it.
        if (d.isValid()) v = d;
        break;
      }
      // The comparison is exact, so "ano" or an empty value gives false. That is a real value, not
      // a null, and Uloz stores it.
      case C::PriznakAno: v = p.hodnota(f.atribut) == QLatin1String("Ano"); break;
      case C::PriznakTrue: v = p.hodnota(f.atribut) == QLatin1String("True"); break;
      case C::PriznakA:
        v = p.hodnota(f.atribut) == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("N");
        break;
    }
    h.pole.push_back(&f);
    h.hodnoty.push_back(v);
  }
  return h;
}

void Uloz(const Hodnoty& h, db::Dataset& t) {
  for (size_t k = 0; k < h.pole.size(); ++k) {
    const QVariant& v = h.hodnoty[int(k)];
    if (v.isNull()) continue;  // no value: the field stays empty
    t[QString::fromLatin1(h.pole[k]->pole)] = v;
  }
}

// Skips the same entries as CtiPrvek, so position k fits value k when both were given the same
// list. SOR_OBJ has a place here although ZapisPrvku leaves it out.
std::vector<int> Indexy(const std::vector<Pole>& pole, const db::Dataset& t) {
  std::vector<int> ix;
  for (const Pole& p : pole) {
    if (p.cteni == C::Nic) continue;
    const int i = t.fieldIndex(QString::fromLatin1(p.pole));
    if (i < 0) throw db::Error(QStringLiteral("Pole %1 chybí").arg(QString::fromLatin1(p.pole)));
    ix.push_back(i);
  }
  return ix;
}

// For many rows: the positions from Indexy replace the search by name. They must come from the
// same list as h and from a dataset with the field order of t.
void Uloz(const Hodnoty& h, db::Dataset& t, const std::vector<int>& indexy) {
  for (size_t k = 0; k < h.pole.size() && k < indexy.size(); ++k) {
    const QVariant& v = h.hodnoty[int(k)];
    if (!v.isNull()) t.setValue(indexy[k], v);
  }
}

// A field that is not in h gives a null value, the same as a field that was read without one, so
// the caller cannot tell the two apart.
QVariant Hodnota(const Hodnoty& h, const char* pole) {
  for (size_t k = 0; k < h.pole.size(); ++k)
    if (qstrcmp(h.pole[k]->pole, pole) == 0) return h.hodnoty[int(k)];
  return {};
}

}  // namespace prenos
