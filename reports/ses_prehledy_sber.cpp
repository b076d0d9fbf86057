// The data of the document lists: their memory tables and the collections
// that fill them from the header tables and the journals.

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>
#include <utility>

#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "reports/ses_prehledy.h"

using db::TableBuilder;

namespace {

// Every amount of a list as the list prints it, "%8.2f": the print, the
// text file and the workbook take their decimals from it.
const QString kMena = QString::fromLatin1(text::Format::kMoney);

// The amounts every list row carries after its document fields.
TableBuilder& castky(TableBuilder& b) {
  return b.flt(QStringLiteral("CelkemNC"), {}, kMena)
      .flt(QStringLiteral("CelkemPC"), {}, kMena)
      .flt(QStringLiteral("Zaklad22"), {}, kMena)
      .flt(QStringLiteral("Zaklad05"), {}, kMena)
      .flt(QStringLiteral("Zaklad00"), {}, kMena)
      .flt(QStringLiteral("Dan22"), {}, kMena)
      .flt(QStringLiteral("Dan05"), {}, kMena)
      .flt(QStringLiteral("HalVyr"), {}, kMena);
}

// The amounts of one document.
struct Castky {
  double nc = 0, pc = 0, z22 = 0, z05 = 0, z00 = 0, d22 = 0, d05 = 0, hal = 0;
};

// The places of the amounts in a list row.
struct PoleCastek {
  explicit PoleCastek(const mem::MemTable& t)
      : nc(t.fieldIndex(QStringLiteral("CelkemNC"))),
        pc(t.fieldIndex(QStringLiteral("CelkemPC"))),
        z22(t.fieldIndex(QStringLiteral("Zaklad22"))),
        z05(t.fieldIndex(QStringLiteral("Zaklad05"))),
        z00(t.fieldIndex(QStringLiteral("Zaklad00"))),
        d22(t.fieldIndex(QStringLiteral("Dan22"))),
        d05(t.fieldIndex(QStringLiteral("Dan05"))),
        hal(t.fieldIndex(QStringLiteral("HalVyr"))) {}
  int nc, pc, z22, z05, z00, d22, d05, hal;
};

void zapis(QVariantList& r, const PoleCastek& p, const Castky& c) {
  r[p.nc] = c.nc;
  r[p.pc] = c.pc;
  r[p.z22] = c.z22;
  r[p.z05] = c.z05;
  r[p.z00] = c.z00;
  r[p.d22] = c.d22;
  r[p.d05] = c.d05;
  r[p.hal] = c.hal;
}

void zapis(mem::MemTable& t, const Castky& c) {
  t["CelkemNC"] = c.nc;
  t["CelkemPC"] = c.pc;
  t["Zaklad22"] = c.z22;
  t["Zaklad05"] = c.z05;
  t["Zaklad00"] = c.z00;
  t["Dan22"] = c.d22;
  t["Dan05"] = c.d05;
  t["HalVyr"] = c.hal;
}

QVariant vystaveno(const QDate& d) {
  return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// The issue date of the headers of a list, as its rows show it: the
// headers come in date order, so the day's value is made once per day.
class Vystaveno {
 public:
  const QVariant& operator()(db::Table& h) { return (*this)(h, h.fieldIndex(QStringLiteral("HLA_DAT"))); }
  // pole: the place of HLA_DAT in h.
  const QVariant& operator()(db::Table& h, int pole) {
    const QDate d = h.dateValue(pole);
    if (!platne_ || d != den_) {
      den_ = d;
      hodnota_ = vystaveno(d);
      platne_ = true;
    }
    return hodnota_;
  }

 private:
  bool platne_ = false;
  QDate den_;
  QVariant hodnota_;
};

// A table of the list on a cursor of its own, on the index; false with
// the store's reason.
bool otevri(db::Table& t, const QString& index, QString* chyba) {
  QString duvod;
  try {
    if (t.open()) {
      if (index.isEmpty() || t.setIndex(index)) return true;
      duvod = QStringLiteral("index %1 chybí").arg(index);
    } else {
      duvod = t.lastError().trimmed();
    }
  } catch (const db::Error& e) {
    duvod = e.message().trimmed();
  }
  if (t.active()) t.close();
  if (chyba)
    *chyba = QString::fromUtf8("Tabulku %1 nelze otevřít").arg(t.tableName()) +
             (duvod.isEmpty() ? QString() : QStringLiteral(": ") + duvod);
  return false;
}

// The headers of the period on the index "DAT": a key range of the issue
// dates, which compares dates, not their texts. A reversed period holds
// no documents.
bool obdobi(db::Table& h, const QDate& od, const QDate& do_) {
  if (!od.isValid() || !do_.isValid() || od > do_) return false;
  h.setRange({od}, {do_});  // on its first row
  return !h.eof();
}

// The totals of a document from its lines in the rental-store journal
// (kind of TData::HlaHodPujc) or, for a credit note, in the stock journal.
// False when the journal could not be read (the reason shown).
bool zJournalu(TData& data, bool dobropis, const QString& doklad, int druh, Castky& c) {
  c = Castky();
  Zpravy z;
  if (dobropis) {
    double financni = 0;
    return Ukazano(data.HlaHod(doklad, druh, c.nc, c.pc, c.z22, c.z05, c.z00, c.d22, c.d05,
                               c.hal, financni, &z),
                   z);
  }
  return Ukazano(
      data.HlaHodPujc(doklad, druh, c.nc, c.pc, c.z22, c.z05, c.z00, c.d22, c.d05, c.hal, &z), z);
}

// The totals of a rental invoice: it has no journal lines, its header
// holds what its computation stored.
Castky zHlavicky(db::Table& h) {
  Castky c;
  c.pc = h["HLA_CUH"].asFloat();
  c.z22 = h["HLA_Z22"].asFloat();
  c.z05 = h["HLA_Z05"].asFloat();
  c.z00 = h["HLA_Z00"].asFloat();
  c.d22 = h["HLA_D22"].asFloat();
  c.d05 = h["HLA_D05"].asFloat();
  c.hal = h["HLA_FHV"].asFloat();
  return c;
}

// Checks that a journal the totals read can be opened, so that a missing
// one stops the list before it collects anything.
bool journal(TData& data, const char* klic, QString* chyba) {
  db::Table t(data.database(), QString::fromLatin1(klic));
  return otevri(t, QStringLiteral("DOK"), chyba);
}

// The gauge of a collection of `celkem` steps (none without krok): it
// moves with each per cent, and window messages run every few hundredths
// of a second between, so that the window stays responsive.
class Prubeh {
 public:
  Prubeh(std::function<void(qint64, qint64)> krok, qint64 celkem)
      : krok_(std::move(krok)), celkem_(celkem) {
    zpravy_.start();
  }
  void dalsi() {
    hotovo_ = std::min(hotovo_ + 1, celkem_);
    const int p = celkem_ > 0 ? int(hotovo_ * 100 / celkem_) : 0;
    if (krok_ && p != procent_) {
      procent_ = p;
      krok_(hotovo_, celkem_);
      zpravy_.restart();
    } else if (zpravy_.elapsed() >= 20) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      zpravy_.restart();
    }
  }
  // The steps done so far are at least n.
  void nejmene(qint64 n) { hotovo_ = std::max(hotovo_, std::min(n, celkem_)); }

 private:
  const std::function<void(qint64, qint64)> krok_;
  qint64 celkem_, hotovo_ = 0;
  int procent_ = -1;
  QElapsedTimer zpravy_;
};

// One collection over the header rows of the period (read whole): radek
// fills the appended row from the header and returns false when the list
// must stop.
bool sber(TData& data, const db::Table& hlavicky, mem::MemTable& t, const QDate& od,
          const QDate& do_, QString* chyba, const std::function<bool(db::Table&)>& radek) {
  t.open();
  t.emptyTable();
  db::Table h(data.database(), hlavicky.key());
  if (!otevri(h, QStringLiteral("DAT"), chyba)) return false;
  if (!obdobi(h, od, do_)) return true;
  // Each document's journal rows and payments are read by its number
  // through cursors opened once for the list.
  TData::DavkaSouctu davka(data);
  Prubeh prubeh({}, 0);
  for (; !h.eof(); h.next()) {
    t.append();
    if (!radek(h)) {
      t.cancel();
      return false;
    }
    if (!t.post()) {
      if (chyba) *chyba = t.lastError();
      return false;
    }
    prubeh.dalsi();
  }
  return true;
}

// A text field of the list row and the header field it is copied from.
using Kopie = std::initializer_list<std::pair<const char*, const char*>>;

// One collection whose amounts the store sums: the header rows of the
// period are read first (in one statement: the issue date, the texts
// kopie names, dalsi for what a list takes otherwise), then secti sums the
// journal or the payments over the span of the period's numbers at once
// (false when the list must stop), and each row goes into the list once,
// with the amounts castky gives it by its number (false when the list
// must stop). pole: the header fields dalsi reads. The gauge moves with
// the headers read and then with the rows written.
bool sberSouctem(TData& data, const db::Table& hlavicky, mem::MemTable& t, const QDate& od,
                 const QDate& do_, QString* chyba, Kopie kopie,
                 const std::function<void(db::Table&, QVariantList&)>& dalsi,
                 const std::function<bool(const QString&, const QString&)>& secti,
                 const std::function<bool(const QString&, QVariantList&)>& castky,
                 const std::function<void(qint64, qint64)>& krok = {},
                 const QStringList& pole = {}) {
  t.open();
  t.emptyTable();
  db::Table h(data.database(), hlavicky.key());
  QStringList cte{QStringLiteral("HLA_DAT"), QStringLiteral("HLA_DO1")};
  for (const auto& k : kopie) cte << QString::fromLatin1(k.second);
  cte << pole;
  try {
    h.setReadOnlyFields(cte);
  } catch (const db::Error& e) {
    if (chyba) *chyba = e.message();
    return false;
  }
  // The headers and the sums in one read transaction; a document computed
  // on its own reads through the batch's cursors.
  TData::DavkaSouctu davka(data);
  if (!otevri(h, QStringLiteral("DAT"), chyba)) return false;
  h.setReadsWholeRange(true);
  if (!obdobi(h, od, do_)) return true;
  const qint64 hlavicek = krok ? h.recordCount() : 0;
  const int hDat = h.fieldIndex(QStringLiteral("HLA_DAT")), hDo1 = h.fieldIndex(QStringLiteral("HLA_DO1"));
  const int vystaveno = t.fieldIndex(QStringLiteral("Vystaveno"));
  std::vector<std::pair<int, int>> texty;  // (list field, header field)
  for (const auto& [cil, zdroj] : kopie)
    texty.emplace_back(t.fieldIndex(QString::fromLatin1(cil)), h.fieldIndex(QString::fromLatin1(zdroj)));
  const qsizetype sirka = qsizetype(t.fieldDefs().size());
  // Each header read and each row written is a step of the gauge.
  Prubeh prubeh(krok, 2 * hlavicek);
  Vystaveno den;
  std::vector<QVariantList> radky;
  std::vector<QString> cisla;
  radky.reserve(size_t(hlavicek));
  cisla.reserve(size_t(hlavicek));
  QString prvni, posledni;
  for (; !h.eof(); h.next()) {
    QVariantList r(sirka);
    r[vystaveno] = den(h, hDat);
    for (const auto& [cil, zdroj] : texty) r[cil] = h.stringValue(zdroj);
    if (dalsi) dalsi(h, r);
    QString cislo = h.stringValue(hDo1);
    if (cisla.empty() || db::compareTexts(cislo, prvni, db::Collation::Binary) < 0) prvni = cislo;
    if (cisla.empty() || db::compareTexts(cislo, posledni, db::Collation::Binary) > 0) posledni = cislo;
    radky.push_back(std::move(r));
    cisla.push_back(std::move(cislo));
    prubeh.dalsi();
  }
  if (radky.empty()) return true;
  if (!secti(prvni, posledni)) return false;
  prubeh.nejmene(hlavicek);
  for (size_t i = 0; i < radky.size(); ++i) {
    if (!castky(cisla[i], radky[i])) return false;
    if (!t.appendRowTaking(radky[i])) {
      if (chyba) *chyba = t.lastError();
      return false;
    }
    prubeh.dalsi();
  }
  return true;
}

// The amounts of the documents of a kind of the rental-store journal,
// summed by the store over a span of numbers; a document with a line of no
// rate group is computed on its own (its warning names the lines).
class SouctyPujc {
 public:
  SouctyPujc(TData& data, int druh) : data_(data), druh_(druh) {}
  // placeno: the invoices' payments as well, in the same round trip.
  bool secti(const QString& od, const QString& do_, QString* chyba,
             QHash<QString, double>* placeno = nullptr) {
    const std::optional<soucty::Druh> k = soucty::DruhDokladu(druh_);
    QString duvod;
    if (k && data_.HlaHodPujcRozsahu(*k, od, do_, s_, &duvod, placeno)) return true;
    if (chyba) *chyba = duvod;
    return false;
  }
  // The amounts of a document (zero for one without rows of the kind).
  bool castky(const QString& doklad, Castky& c) {
    c = Castky();
    if (const auto it = s_.doklady.constFind(doklad); it != s_.doklady.constEnd()) {
      c.nc = it->nakup, c.pc = it->celkem, c.z22 = it->z22, c.z05 = it->z05, c.z00 = it->z00;
      c.d22 = it->d22, c.d05 = it->d05, c.hal = it->zaokrouhleni;
    } else if (s_.jednotlive.contains(doklad)) {
      return zJournalu(data_, false, doklad, druh_, c);
    }
    return true;
  }

 private:
  TData& data_;
  int druh_;
  TData::SouctyRozsahu s_;
};

bool castkyDokladu(TData& data, mem::MemTable& t, db::Table& h, bool dobropis, int druh) {
  Castky c;
  if (!zJournalu(data, dobropis, h["HLA_DO1"].asString(), druh, c)) return false;
  zapis(t, c);
  return true;
}

// Where a list of stock documents takes its amounts: the journal (its
// table key), the kind of the document's rows in it, and whether they are
// a credit note's.
struct Journal {
  const char* klic;
  int druh;
  bool dobropis;
};
// A list of stock documents: the issue date, the header texts copied as
// they stand, dalsi for what a list takes otherwise, then the document's
// amounts from its journal.
bool sberDokladu(TData& data, const db::Table& hlavicky, mem::MemTable& t, const QDate& od,
                 const QDate& do_, QString* chyba, const Journal& j, Kopie pole,
                 const std::function<void(db::Table&, QVariantList&)>& dalsi = {},
                 const QStringList& dalsiPole = {}) {
  if (!journal(data, j.klic, chyba)) return false;
  if (j.dobropis) {
    Vystaveno den;
    QVariantList r;
    return sber(data, hlavicky, t, od, do_, chyba, [&](db::Table& h) {
      t["Vystaveno"] = den(h);
      for (const auto& [cil, zdroj] : pole)
        t[QString::fromLatin1(cil)] = h[QString::fromLatin1(zdroj)].asString();
      if (dalsi) {
        r = QVariantList(qsizetype(t.fieldDefs().size()));
        dalsi(h, r);
        for (qsizetype i = 0; i < r.size(); ++i)
          if (r[i].isValid()) t.setValue(int(i), r[i]);
      }
      return castkyDokladu(data, t, h, j.dobropis, j.druh);
    });
  }
  SouctyPujc soucty(data, j.druh);
  const PoleCastek mista(t);
  return sberSouctem(
      data, hlavicky, t, od, do_, chyba, pole, dalsi,
      [&](const QString& a, const QString& b) { return soucty.secti(a, b, chyba); },
      [&](const QString& cislo, QVariantList& r) {
        Castky c;
        if (!soucty.castky(cislo, c)) return false;
        zapis(r, mista, c);
        return true;
      },
      {}, dalsiPole);
}

}  // namespace

// ------------------------------------------------------------ memory tables

db::TableDef SesFakMemDef() {
  TableBuilder b(QStringLiteral("SESFAKMEM"));
  b.fixed(QStringLiteral("SesFakMem"))
      .datetime(QStringLiteral("Vystaveno"))
      .text(QStringLiteral("Faktura"), 10)
      .text(QStringLiteral("Proforma"), 10)
      .text(QStringLiteral("KodOdb"), 7)
      .text(QStringLiteral("KodOdbPob"), 3)
      .text(QStringLiteral("Nazev"), 30);
  return castky(b).flt(QStringLiteral("CelkemPlac"), {}, kMena);
}

db::TableDef SesVydMemDef() {
  TableBuilder b(QStringLiteral("SESVYDMEM"));
  b.fixed(QStringLiteral("SesVydMem"))
      .datetime(QStringLiteral("Vystaveno"))
      .text(QStringLiteral("Vydejka"), 10)
      .text(QStringLiteral("KodOdb"), 4)
      .text(QStringLiteral("Nazev"), 30)
      .text(QStringLiteral("Objednavka"), 10);
  return castky(b).index(QStringLiteral("Odberatel"), {"KodOdb"});
}

db::TableDef SesDodMemDef() {
  TableBuilder b(QStringLiteral("SESDODMEM"));
  b.fixed(QStringLiteral("SesDodMem"))
      .datetime(QStringLiteral("Vystaveno"))
      .text(QStringLiteral("Doklad"), 10)
      .text(QStringLiteral("TypDod"), 2)
      .text(QStringLiteral("FakDod"), 10)
      .text(QStringLiteral("KodDod"), 6)
      .text(QStringLiteral("Nazev"), 30)
      .flt(QStringLiteral("CelFac"), {}, kMena);
  return castky(b)
      .index(QStringLiteral("Doklad"), {"Doklad"})
      .index(QStringLiteral("KodDod"), {"KodDod", "Doklad"});
}

db::TableDef SesDobMemDef() {
  TableBuilder b(QStringLiteral("SESDOBMEM"));
  b.fixed(QStringLiteral("SesDobMem"))
      .datetime(QStringLiteral("Vystaveno"))
      .text(QStringLiteral("Dobropis"), 10)
      .text(QStringLiteral("Faktura"), 10)
      .text(QStringLiteral("KodOdb"), 7)
      .text(QStringLiteral("KodOdbPob"), 3)
      .text(QStringLiteral("Nazev"), 30);
  return castky(b)
      .index(QStringLiteral("Doklad"), {"Dobropis"})
      .index(QStringLiteral("Odberatel"), {"KodOdb", "Dobropis"});
}

db::TableDef SesPriMemDef() {
  TableBuilder b(QStringLiteral("SESPRIMEM"));
  b.fixed(QStringLiteral("SesPriMem"))
      .datetime(QStringLiteral("Vystaveno"))
      .text(QStringLiteral("Prijemka"), 10)
      .text(QStringLiteral("Vydejka"), 10)
      .text(QStringLiteral("KodOdb"), 4)
      .text(QStringLiteral("Nazev"), 30);
  return castky(b);
}

db::TableDef SesVypMemDef() {
  // The payments as their table holds them (their labels head the
  // workbook's columns).
  return TableBuilder(QStringLiteral("SESVYPMEM"))
      .fixed(QStringLiteral("SesVypMem"))
      .text(QStringLiteral("VYP_DO1"), 10, QStringLiteral("Doklad"))
      .date(QStringLiteral("VYP_DAT"), QString::fromUtf8("Zápis"))
      .text(QStringLiteral("VYP_DO2"), 10, QStringLiteral("Bav.Vyp."))
      .date(QStringLiteral("VYP_DVS"), QStringLiteral("Vystaven"))
      .text(QStringLiteral("VYP_TYP"), 3, QStringLiteral("Typ"))
      .flt(QStringLiteral("VYP_HOD"), QStringLiteral("Hodnota"), kMena)
      .boolean(QStringLiteral("VYP_PRN"), QStringLiteral("Prn."));
}

// ------------------------------------------------------------ collections

bool SberPrehleduFaktur(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                        const QDate& od, const QDate& do_, QString* chyba,
                        const std::function<void(qint64, qint64)>& krok) {
  // The rental invoices carry their amounts in the header.
  const QString klic = hlavicky.key().toUpper();
  const bool zHlav = klic == QLatin1String("FAN") || klic == QLatin1String("FAI");
  if (!zHlav && !journal(data, "DEP", chyba)) return false;
  {
    db::Table vyp(data.database(), QStringLiteral("VYP"));
    if (!otevri(vyp, QStringLiteral("Do1"), chyba)) return false;
  }
  SouctyPujc soucty(data, 5);
  QHash<QString, double> placeno;
  QStringList pole;
  if (zHlav)
    pole << QStringLiteral("HLA_CUH") << QStringLiteral("HLA_Z22") << QStringLiteral("HLA_Z05")
         << QStringLiteral("HLA_Z00") << QStringLiteral("HLA_D22") << QStringLiteral("HLA_D05")
         << QStringLiteral("HLA_FHV");
  const PoleCastek mista(t);
  const int zaplaceno = t.fieldIndex(QStringLiteral("CelkemPlac"));
  return sberSouctem(
      data, hlavicky, t, od, do_, chyba,
      {{"Faktura", "HLA_DO1"},
       {"Proforma", "HLA_DO2"},
       {"KodOdb", "HLA_ODB"},
       {"KodOdbPob", "HLA_ODP"},
       {"Nazev", "HLA_NAC"}},
      [&](db::Table& h, QVariantList& r) {
        if (zHlav) zapis(r, mista, zHlavicky(h));
      },
      [&](const QString& a, const QString& b) {
        if (!zHlav) return soucty.secti(a, b, chyba, &placeno);
        try {
          placeno = data.PlacenoFaktur(a, b);
        } catch (const db::Error& e) {
          if (chyba) *chyba = e.message();
          return false;
        }
        return true;
      },
      [&](const QString& cislo, QVariantList& r) {
        if (!zHlav) {
          Castky c;
          if (!soucty.castky(cislo, c)) return false;
          zapis(r, mista, c);
        }
        r[zaplaceno] = placeno.value(cislo);
        return true;
      },
      krok, pole);
}

bool SberPrehleduVydejek(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                         const QDate& od, const QDate& do_, QString* chyba) {
  return sberDokladu(data, hlavicky, t, od, do_, chyba, {"DEP", 2, false},
                     {{"Vydejka", "HLA_DO1"},
                      {"KodOdb", "HLA_ORG"},
                      {"Nazev", "HLA_NAC"},
                      {"Objednavka", "HLA_DO2"}});
}

bool SberPrehleduDodavek(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                         const QDate& od, const QDate& do_, QString* chyba) {
  return sberDokladu(
      data, hlavicky, t, od, do_, chyba, {"DEP", 3, false},
      {{"Doklad", "HLA_DO1"}, {"FakDod", "HLA_DO2"}, {"KodDod", "HLA_ODB"}, {"Nazev", "HLA_NAC"}},
      [&, celFac = t.fieldIndex(QStringLiteral("CelFac"))](db::Table& h, QVariantList& r) {
        r[celFac] = h["HLA_FAC"].asFloat();
      },
      {QStringLiteral("HLA_FAC")});
}

bool SberPrehleduDobropisu(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                           const QDate& od, const QDate& do_, QString* chyba) {
  return sberDokladu(data, hlavicky, t, od, do_, chyba, {"DEN", 7, true},
                     {{"Dobropis", "HLA_DO1"},
                      {"Faktura", "HLA_DO2"},
                      {"KodOdb", "HLA_ODB"},
                      {"KodOdbPob", "HLA_ODP"},
                      {"Nazev", "HLA_NAC"}});
}

bool SberPrehleduPrijemek(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                          const QDate& od, const QDate& do_, QString* chyba) {
  return sberDokladu(data, hlavicky, t, od, do_, chyba, {"DEP", 1, false},
                     {{"Prijemka", "HLA_DO1"},
                      {"Vydejka", "HLA_DO2"},
                      {"KodOdb", "HLA_ORG"},
                      {"Nazev", "HLA_NAC"}});
}

bool SberPrehleduPlateb(TData& data, mem::MemTable& t, const QDate& od, const QDate& do_,
                        QString* chyba) {
  t.open();
  t.emptyTable();
  db::Table vyp(data.database(), QStringLiteral("VYP"));
  if (!otevri(vyp, QStringLiteral("DAT"), chyba)) return false;
  if (!od.isValid() || !do_.isValid() || od > do_) return true;
  vyp.setRange({od}, {do_});  // on its first row
  static const char* const kPole[] = {"VYP_DO1", "VYP_DAT", "VYP_DO2", "VYP_DVS",
                                      "VYP_TYP", "VYP_HOD", "VYP_PRN"};
  for (; !vyp.eof(); vyp.next()) {
    t.append();
    for (const char* f : kPole) t[QString::fromLatin1(f)] = vyp[QString::fromLatin1(f)].value();
    if (!t.post()) {
      if (chyba) *chyba = t.lastError();
      return false;
    }
  }
  return true;
}

// ------------------------------------------------------------ filter, rates

bool FakturaVPrehledu(int typ, double celkem, double placeno) {
  // Both rounded to cents the way a decimal amount rounds (1000.005 is
  // 1000.01), so a sum of payments a hair below its figure is not short.
  const double c = text::roundHalfAway(celkem, 2), p = text::roundHalfAway(placeno, 2);
  switch (typ) {
    case 1: return !(p < c);
    case 2: return p < c;
    default: return true;
  }
}

NazvySazeb SazbyPrehledu(const TData& data, const QDate& doDne) {
  // A list without an end date names the rates in force.
  const bool stare = doDne.isValid() && TData::PredchoziSazby(doDne);
  const auto pct = [&](TData::SkupinaDph s) { return data.PopisSazby(QString(), s, stare); };
  return {pct(TData::SkupinaDph::Zakladni), pct(TData::SkupinaDph::Snizena),
          pct(TData::SkupinaDph::Nulova)};
}
