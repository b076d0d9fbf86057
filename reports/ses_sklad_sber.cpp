// The data of the stock reports: their memory tables and the collections
// that fill them.

#include <QHash>
#include <algorithm>
#include <vector>

#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "reports/ses_sklad.h"
#include "reports/tdatasestavy.h"

using db::FieldType;
using db::TableBuilder;

namespace {

QString nelzeSortiment() { return QString::fromUtf8("Nelze Otevřít tabulku sortimentu "); }
QString nelzeDenik() { return QString::fromUtf8("Nelze Otevřít tabulku deniku skladu "); }

// Opens a table of a report on the index and reads its first row, so that
// a table that is not there is known before anything is collected. A
// failure shows the text with the store's reason (nothing when the text is
// empty).
bool otevri(db::Table& t, const QString& index, const QString& text) {
  QString duvod;
  try {
    if (t.open()) {
      t.setIndex(index);
      t.first();
      return true;
    }
    duvod = t.lastError().trimmed();
  } catch (const db::Error& e) {
    duvod = e.message().trimmed();
  }
  if (t.active()) t.close();
  if (!text.isEmpty())
    ui::Messages::error(duvod.isEmpty() ? text : text + QStringLiteral(": ") + duvod);
  return false;
}

QString nelzeDoklady(const db::Table& t) {
  return QString::fromUtf8("Nelze Otevřít tabulku dokladů ") + t.tableName();
}

// Reports the progress now and then: whenever the share done reaches
// another per cent, and every 1024 steps, so that a long run stays
// responsive without paying for a repaint per row.
class Krok {
 public:
  Krok(const PrubehSberu& p, const QString& popis, qint64 celkem) : p_(p), celkem_(celkem) {
    if (p_.etapa) p_.etapa(popis);
    if (p_.krok) p_.krok(0, celkem_);
  }
  void operator()(qint64 hotovo) {
    if (!p_.krok) return;
    const int procent = celkem_ > 0 ? int(hotovo * 100 / celkem_) : 0;
    if (procent != posledni_ || (++kroku_ & 1023) == 0) {
      posledni_ = procent;
      p_.krok(hotovo, celkem_);
    }
  }

 private:
  const PrubehSberu& p_;
  qint64 celkem_;
  int posledni_ = -1;
  qint64 kroku_ = 0;
};

// The journal's rows of a period: a key range of its days on the date index
// (a period without a start takes the journal from its first dated row),
// the cursor on the first of them; the walk ends at the range's end
// (vObdobi). The progress of the walk is told by the days done, which costs
// no count of the rows.
struct Obdobi {
  QDate od, do_;
  int fDat = -1;
  qint64 dnu() const { return od.isValid() ? std::max<qint64>(1, od.daysTo(do_) + 1) : 1; }
  qint64 hotovo(db::Table& t) const {
    return od.isValid() ? std::clamp<qint64>(od.daysTo(t.value(fDat).toDate()), 0, dnu()) : 0;
  }
};
Obdobi doObdobi(db::Table& denik, const QDate& od, const QDate& do_) {
  denik.setIndex(QStringLiteral("DAT"));
  denik.setRange({od.isValid() ? od : QDate(1, 1, 1)}, {do_});
  denik.first();
  return {od, do_, denik.fieldIndex(QStringLiteral("DEN_DAT"))};
}
bool vObdobi(db::Table& denik, const Obdobi&) { return !denik.eof(); }

// The card fields that the rows of report 16 copy.
void poleKarty(mem::MemTable& t, db::Table& sor) {
  t["SOR_NAC"] = sor["SOR_NAC"].asString();
  t["SOR_PC1"] = sor["SOR_PC1"].asFloat();
  t["SOR_DRU"] = sor["SOR_DRU"].asString();
  t["SOR_PSK"] = sor["SOR_PSK"].asString();
  t["SOR_SKU"] = sor["SOR_SKU"].asString();
  t["SOR_PUJ"] = sor["SOR_PUJ"].asFloat();
}

// A row of report 16 type 0: a variant, what it moved, its stock row and
// its card.
struct RadekZasoby {
  QString kav, ind;
  double kus = 0;
  bool moved = false;   // kus was summed from the journal
  bool stock = false;   // the variant's row was found
  double poc = 0, snc = 0;
  bool card = false;    // the card was found
  QString nac, dru, psk, sku;
  double pc1 = 0, puj = 0;
};

void kartaDo(RadekZasoby& r, db::Table& sor) {
  r.card = true;
  r.nac = sor["SOR_NAC"].asString();
  r.pc1 = sor["SOR_PC1"].asFloat();
  r.dru = sor["SOR_DRU"].asString();
  r.psk = sor["SOR_PSK"].asString();
  r.sku = sor["SOR_SKU"].asString();
  r.puj = sor["SOR_PUJ"].asFloat();
}

// The row into the report's table, with the fields a row of its kind sets.
void zapisRadek(mem::MemTable& t, const RadekZasoby& r) {
  static const QStringList pole = {"POH_KAV", "POH_IND", "POH_KUS", "POH_POC", "POH_SNC",
                                   "SOR_NAC", "SOR_PC1", "SOR_DRU", "SOR_PSK", "SOR_SKU",
                                   "SOR_PUJ"};
  thread_local std::vector<int> f;
  thread_local const mem::MemTable* pro = nullptr;
  if (pro != &t || f.size() != size_t(pole.size())) {
    f.clear();
    for (const QString& p : pole) f.push_back(t.fieldIndex(p));
    pro = &t;
  }
  QVariantList v(qsizetype(t.fieldDefs().size()));
  v[f[0]] = r.kav;
  v[f[1]] = r.ind;
  if (r.moved) v[f[2]] = r.kus;
  if (r.stock) {
    v[f[3]] = r.poc;
    v[f[4]] = r.snc;
  }
  if (r.card) {
    v[f[5]] = r.nac;
    v[f[6]] = r.pc1;
    v[f[7]] = r.dru;
    v[f[8]] = r.psk;
    v[f[9]] = r.sku;
    v[f[10]] = r.puj;
  }
  t.appendRow(v);
}

QString klic(const QString& a, const QString& b) { return a + QChar(0x1f) + b; }

// Amounts as the stock reports print them, "%8.2f".
const QString kMena = QString::fromLatin1(text::Format::kMoney);

}  // namespace

// ------------------------------------------------------------ memory tables

db::TableDef KartaPohybDef() {
  TableBuilder b(QStringLiteral("KARTAPOHYB"));
  b.fixed(QStringLiteral("KartaPohyb"))
      .text(QStringLiteral("POH_KAV"), 6)
      .text(QStringLiteral("POH_IND"), 3)
      .flt(QStringLiteral("POH_KUS"))
      .flt(QStringLiteral("POH_SNC"), {}, kMena)
      .text(QStringLiteral("SOR_NAC"), 40)
      .flt(QStringLiteral("SOR_PC1"), {}, kMena)
      .integer(QStringLiteral("SKL_BLO"))
      .flt(QStringLiteral("POH_POC"))
      .text(QStringLiteral("SOR_DRU"), 3)
      .text(QStringLiteral("SOR_PSK"), 3)
      .text(QStringLiteral("SOR_SKU"), 3)
      .flt(QStringLiteral("SOR_PUJ"))
      // The stock as printed, "%8.3f".
      .calculated(QStringLiteral("SKL_STA"), FieldType::Float, {},
                  QString::fromLatin1(text::Format::kQuantity3))
      .index(QStringLiteral("KAR"), {"POH_KAV", "POH_IND"})
      .index(QStringLiteral("NAC"), {db::cz(QStringLiteral("SOR_NAC"))});
  const db::TableDef d = b.build();
  const int poc = d.fieldIndex(QStringLiteral("POH_POC")),
            kus = d.fieldIndex(QStringLiteral("POH_KUS")),
            sta = d.fieldIndex(QStringLiteral("SKL_STA"));
  b.calc([=](db::Dataset& ds) {
    ds.setValue(sta, ds.value(poc).toDouble() + ds.value(kus).toDouble());
  });
  return b.build();
}

db::TableDef SesObrDoklDef() {
  TableBuilder b(QStringLiteral("SESOBRDOKL"));
  b.fixed(QStringLiteral("SesObrDokl"))
      .text(QStringLiteral("SES_DOK"), 10)
      .text(QStringLiteral("SES_TYP"), 3)
      .flt(QStringLiteral("SES_HNC"), {}, kMena)
      .flt(QStringLiteral("SES_Z22"), {}, kMena)
      .flt(QStringLiteral("SES_Z05"), {}, kMena)
      .flt(QStringLiteral("SES_Z00"), {}, kMena)
      // The VAT of each row by its own rate, summed (a document posted at an
      // earlier rate keeps that rate).
      .flt(QStringLiteral("SES_D22"), {}, kMena)
      .flt(QStringLiteral("SES_D05"), {}, kMena)
      .calculated(QStringLiteral("SES_CEL"), FieldType::Float, {}, kMena)
      .index(QStringLiteral("SES_DOK"), {"SES_DOK"})
      .index(QStringLiteral("SES_TYP"), {"SES_TYP", "SES_DOK"});
  const db::TableDef d = b.build();
  std::vector<int> casti;
  for (const char* f : {"SES_Z05", "SES_Z22", "SES_Z00", "SES_D05", "SES_D22"})
    casti.push_back(d.fieldIndex(QString::fromLatin1(f)));
  const int cel = d.fieldIndex(QStringLiteral("SES_CEL"));
  b.calc([=](db::Dataset& ds) {
    double s = 0;
    for (int i : casti) s += ds.value(i).toDouble();
    ds.setValue(cel, s);
  });
  return b.build();
}

db::TableDef KartaSkladDef() {
  return TableBuilder(QStringLiteral("KARTASKLAD"))
      .fixed(QStringLiteral("KartaSklad"))
      .datetime(QStringLiteral("Datum"))
      .text(QStringLiteral("Karta"), 6)
      .text(QStringLiteral("Var"), 3)
      .text(QStringLiteral("Oper"), 3)
      .text(QStringLiteral("Doklad"), 10)
      .text(QString::fromUtf8("Název"), 40)
      .text(QStringLiteral("typ"), 10)
      .flt(QStringLiteral("kusy"))
      .index(QStringLiteral("DAT"), {"Datum"})
      .index(QStringLiteral("KAV"), {"Karta"});
}

db::TableDef SesPohSklDef() {
  return TableBuilder(QStringLiteral("SESPOHSKL"))
      .fixed(QStringLiteral("SesPohSkl"))
      .text(QStringLiteral("SES_ODB"), 7)
      .text(QStringLiteral("SES_POS"), 3)
      .text(QStringLiteral("SES_NAC"), 30)
      .flt(QStringLiteral("SES_VYD"))
      .flt(QStringLiteral("SES_PRI"))
      .text(QStringLiteral("SES_CEN"), 1);
}

// ------------------------------------------------------------ report 16

namespace {

// The movements of the period summed per card variant into radky, in the
// order in which their variants first moved (poradi: a variant's row).
void pohybyObdobi(db::Table& dep, const Obdobi& obdobi, const PrubehSberu& prubeh,
                  std::vector<RadekZasoby>& radky, QHash<QString, size_t>& poradi) {
  Krok krok(prubeh, QString::fromUtf8("Zjištování pohybu na skladě."), obdobi.dnu());
  const int fKav = dep.fieldIndex(QStringLiteral("DEN_KAV")),
            fInd = dep.fieldIndex(QStringLiteral("DEN_IND")),
            fKus = dep.fieldIndex(QStringLiteral("DEN_KUS"));
  for (; vObdobi(dep, obdobi); dep.next()) {
    const QString kav = dep.value(fKav).toString(), ind = dep.value(fInd).toString();
    const double kus = dep.value(fKus).toDouble();
    const QString k = klic(kav, ind);
    auto it = poradi.find(k);
    if (it != poradi.end()) {
      radky[*it].kus += kus;
    } else {
      poradi.insert(k, radky.size());
      RadekZasoby r;
      r.kav = kav;
      r.ind = ind;
      r.kus = kus;
      r.moved = true;
      radky.push_back(std::move(r));
    }
    krok(obdobi.hotovo(dep));
  }
}

// The variants in the order of their index with the cards beside them
// (both in the order of the card number): each moved variant gets its
// stock row and card, each other one with an opening stock a row.
void zasobyVariant(db::Table& skl, db::Table& sor, mem::MemTable& t, const PrubehSberu& prubeh,
                   std::vector<RadekZasoby>& radky, const QHash<QString, size_t>& poradi) {
  Krok krok(prubeh, QString::fromUtf8("Zjištování zásoby skladu."), skl.recordCount());
  std::vector<RadekZasoby> zbytek;
  std::vector<bool> nalezeno(radky.size(), false);
  const int sKav = skl.fieldIndex(QStringLiteral("SKL_KAV")),
            sInd = skl.fieldIndex(QStringLiteral("SKL_IND")),
            sPop = skl.fieldIndex(QStringLiteral("SKL_POP")),
            sSnc = skl.fieldIndex(QStringLiteral("SKL_SNC")),
            cKav = sor.fieldIndex(QStringLiteral("SOR_KAV"));
  sor.first();
  // Moves the cards up to kav: true when sor stands on it.
  auto kartaK = [&](const QString& kav) {
    while (!sor.eof() && db::compareValues(sor.value(cKav), kav, db::FieldType::Text,
                                           db::Collation::Binary) < 0)
      sor.next();
    return !sor.eof() && sor.value(cKav).toString() == kav;
  };
  qint64 n = 0;
  for (skl.first(); !skl.eof(); skl.next()) {
    const QString kav = skl.value(sKav).toString(), ind = skl.value(sInd).toString();
    const auto it = poradi.constFind(klic(kav, ind));
    if (it != poradi.constEnd()) {
      // The first row of the variant in the index, as a search finds it.
      if (!nalezeno[*it]) {
        nalezeno[*it] = true;
        RadekZasoby& r = radky[*it];
        r.stock = true;
        r.poc = skl.value(sPop).toDouble();
        r.snc = skl.value(sSnc).toDouble();
        if (kartaK(kav)) kartaDo(r, sor);
      }
    } else {
      const double pop = skl.value(sPop).toDouble();
      if (pop > 0) {
        RadekZasoby r;
        r.kav = kav;
        r.ind = ind;
        r.stock = true;
        r.poc = pop;
        r.snc = skl.value(sSnc).toDouble();
        if (kartaK(kav)) kartaDo(r, sor);
        zbytek.push_back(std::move(r));
      }
    }
    krok(++n);
  }
  // A moved variant without a stock row still shows its card.
  for (size_t i = 0; i < radky.size(); ++i)
    if (!nalezeno[i] && sor.findKey({radky[i].kav})) kartaDo(radky[i], sor);
  for (const RadekZasoby& r : radky) zapisRadek(t, r);
  for (const RadekZasoby& r : zbytek) zapisRadek(t, r);
}

// What each card has free of loans now.
void volneKarty(db::Table& sor, mem::MemTable& t, const PrubehSberu& prubeh) {
  Krok krok(prubeh, QString::fromUtf8("Zjištování pohybu na skladě."), sor.recordCount());
  qint64 n = 0;
  for (sor.first(); !sor.eof(); sor.next()) {
    const double volno = sor["SOR_MAJ"].asFloat() - sor["SOR_PUJ"].asFloat();
    if (volno > 0) {
      t.append();
      t["POH_KAV"] = sor["SOR_KAV"].asString();
      poleKarty(t, sor);
      t["POH_KUS"] = volno;
      t.post();
    }
    krok(++n);
  }
  Krok(prubeh, QString::fromUtf8("Zjištování zásoby skladu."), 0);
}

}  // namespace

bool SberZasobSkladu(TData& data, mem::MemTable& t, int typ, const QDate& od, const QDate& do_,
                     const PrubehSberu& prubeh) {
  db::Database& dbs = data.database();
  // Without the variants nothing can be said: the report ends silently.
  db::Table skl(dbs, QStringLiteral("SKL"));
  if (!otevri(skl, QStringLiteral("KAV"), QString())) return false;
  db::Table sor(dbs, QStringLiteral("SOR"));
  if (!otevri(sor, QStringLiteral("KAV"), nelzeSortiment())) return false;
  db::Table dep(dbs, QStringLiteral("DEP"));
  if (!otevri(dep, QStringLiteral("DAT"), nelzeDenik())) return false;
  t.open();
  t.emptyTable();
  t.setIndex(QStringLiteral("KAR"));

  // Type 0: the movements of the period summed per card variant, the rows
  // made in the order in which their variants first moved; then the
  // variants with an opening stock that did not move, in their order.
  if (typ == 0) {
    std::vector<RadekZasoby> radky;
    QHash<QString, size_t> poradi;
    pohybyObdobi(dep, doObdobi(dep, od, do_), prubeh, radky, poradi);
    zasobyVariant(skl, sor, t, prubeh, radky, poradi);
  } else {
    // Type 1: what each card has free of loans now.
    volneKarty(sor, t, prubeh);
  }
  t.first();
  return true;
}

// ------------------------------------------------------------ report 17

bool SberObratuSkladu(TData& data, mem::MemTable& t, const QDate& od, const QDate& do_,
                      const PrubehSberu& prubeh) {
  db::Table den(data.database(), QStringLiteral("DEN"));
  if (!otevri(den, QStringLiteral("DAT"), nelzeDenik())) return false;
  const Obdobi obdobi = doObdobi(den, od, do_);
  t.open();
  t.emptyTable();
  t.setIndex(QStringLiteral("SES_DOK"));

  struct Doklad {
    QString dok, typ;
    double hnc = 0, z22 = 0, z05 = 0, z00 = 0, d22 = 0, d05 = 0;
  };
  std::vector<Doklad> doklady;
  QHash<QString, size_t> poradi;
  Krok krok(prubeh, QString::fromUtf8("Příprava údajů pro sestavu"), obdobi.dnu());
  for (; vObdobi(den, obdobi); den.next()) {
    const QString dok = den["DEN_DOK"].asString();
    auto it = poradi.find(dok);
    if (it == poradi.end()) {
      it = poradi.insert(dok, doklady.size());
      Doklad d;
      d.dok = dok;
      d.typ = den["DEN_OPE"].asString();  // the code of the document's first row
      doklady.push_back(d);
    }
    Doklad& d = doklady[*it];
    const int r = TData::CelaSazba(den["DEN_DAN"].asFloat());
    const double hpc = den["DEN_HPC"].asFloat();
    d.hnc += den["DEN_HNC"].asFloat();
    if (data.JeZakladniSazba(r)) {
      d.z22 += hpc;
      d.d22 += soucty::Dph(hpc, r);
    }
    if (data.JeSnizenaSazba(r)) {
      d.z05 += hpc;
      d.d05 += soucty::Dph(hpc, r);
    }
    if (data.JeNulovaSazba(r)) d.z00 += hpc;
    krok(obdobi.hotovo(den));
  }
  for (const Doklad& d : doklady) {
    t.append();
    t["SES_DOK"] = d.dok;
    t["SES_TYP"] = d.typ;
    t["SES_HNC"] = d.hnc;
    t["SES_Z22"] = d.z22;
    t["SES_Z05"] = d.z05;
    t["SES_Z00"] = d.z00;
    t["SES_D22"] = d.d22;
    t["SES_D05"] = d.d05;
    t.post();
  }
  t.first();
  return true;
}

// ------------------------------------------------------------ report 18

namespace {

// The partner of a journal row's document: the header found by number in
// its table, with the kind's name.
struct DruhDokladu {
  const char* typ;
  db::Table* hlavicky;  // nullptr: no document is looked up
  const char* pole;     // the partner's field of the header
};

}  // namespace

VysledekKarty SberSkladoveKarty(TData& data, mem::MemTable& t, const QString& karta,
                                const QDate& od, const QDate& do_) {
  db::Database& dbs = data.database();
  db::Table fao(dbs, QStringLiteral("FAO")), ppd(dbs, QStringLiteral("PPD")),
      dob(dbs, QStringLiteral("DOB")), prh(dbs, QStringLiteral("PRH"));
  for (db::Table* h : {&fao, &ppd, &dob, &prh})
    if (!otevri(*h, QStringLiteral("DO1"), nelzeDoklady(*h))) return VysledekKarty::Chyba;
  t.open();
  t.emptyTable();
  t.setIndex(QStringLiteral("KAV"));

  db::Table sor(dbs, QStringLiteral("SOR"));
  if (!otevri(sor, QStringLiteral("KAV"), nelzeSortiment())) return VysledekKarty::Chyba;
  db::Table dep(dbs, QStringLiteral("DEP"));
  if (!otevri(dep, QStringLiteral("KAV"), nelzeDenik())) return VysledekKarty::Chyba;

  if (!sor.findKey({karta})) return VysledekKarty::NeniKarta;
  dep.setRange({karta}, {karta});
  dep.first();
  if (dep.eof()) {
    ui::Messages::show(QString::fromUtf8("Na skladě není pohyb na kartě !"));
    return VysledekKarty::BezPohybu;
  }

  const DruhDokladu faktura{"Faktura", &fao, "HLA_NAC"}, dodavka{"Dodavka", &ppd, "HLA_NAC"},
      dobropis{"Dobropis", &dob, "HLA_NAC"}, uctenka{"Účtenka", nullptr, nullptr},
      preceneni{"Přecenění", &prh, "PRH_POP"};
  auto druh = [&](const QString& ope) -> const DruhDokladu* {
    if (ope == pohyby::OpeProdej || ope == pohyby::OpeSlevaSpecialniUctenky ||
        ope == pohyby::OpeSlevaMnozstevni)
      return &faktura;
    if (ope == pohyby::OpeDodavka) return &dodavka;
    if (ope == pohyby::OpeDobropis) return &dobropis;
    if (ope == pohyby::OpeUctenka) return &uctenka;
    if (ope == pohyby::OpeInventura) return &preceneni;
    return nullptr;
  };

  for (; !dep.eof(); dep.next()) {
    const QDate datum = dep["DEN_DAT"].asDate();
    if (datum < od || datum > do_) continue;
    t.append();
    t["Karta"] = dep["DEN_KAV"].asString();
    t["Var"] = dep["DEN_IND"].asString();
    t["Oper"] = dep["DEN_OPE"].asString();
    t["Doklad"] = dep["DEN_DOK"].asString();
    t["Datum"] = QDateTime(datum, QTime(0, 0));
    t["kusy"] = dep["DEN_KUS"].asFloat();
    if (const DruhDokladu* d = druh(dep["DEN_OPE"].asString())) {
      if (!d->hlavicky) {
        t["typ"] = QString::fromUtf8(d->typ);
      } else if (d->hlavicky->findKey({dep["DEN_DOK"].asString()})) {
        t["typ"] = QString::fromUtf8(d->typ);
        t[QString::fromUtf8("Název")] = (*d->hlavicky)[QString::fromLatin1(d->pole)].asString();
      }
    }
    t.post();
  }
  t.setIndex(QStringLiteral("DAT"));
  t.first();
  return VysledekKarty::Ok;
}

// ------------------------------------------------------------ report 41

bool SberZmenyStavu(TData& data, TDataPujc& pujc, mem::MemTable& t, const QDate& od,
                    const QDate& do_, const PrubehSberu& prubeh) {
  db::Database& dbs = data.database();
  db::Table cen(dbs, QStringLiteral("CEN"));
  if (!otevri(cen, QStringLiteral("KOD"), QString::fromUtf8("Nelze Otevřít tabulku ceníků ")))
    return false;
  t.open();
  t.emptyTable();
  QHash<QString, qint64> radky;  // customer and site: row position (the table has no index)
  mem::MemTable& obs = data.DokladObsah;

  struct Druh {
    const char* klic;
    int typ;
    const char* popis;
    const char* pole;
  };
  const Druh druhy[] = {{"PUJ", 1, "Výpočet výdejů na zápůjčkách.", "SES_VYD"},
                        {"VRA", 2, "Výpočet příjmů na vratkách.", "SES_PRI"}};
  for (const Druh& druh : druhy) {
    db::Table h(dbs, QString::fromLatin1(druh.klic));
    if (!otevri(h, QStringLiteral("DO1"), nelzeDoklady(h))) return false;
    Krok krok(prubeh, QString::fromUtf8(druh.popis), h.recordCount());
    qint64 n = 0;
    for (h.first(); !h.eof(); h.next(), krok(++n)) {
      const QDate dvs = h["HLA_DVS"].asDate();
      if (!dvs.isValid() || dvs < od || dvs > do_) continue;
      // Every document of the period counts; its price list only decides
      // whether the prices include VAT.
      QString kod = h["HLA_CEN"].asString();
      kod.remove(QLatin1Char(' '));
      if (kod.size() == 1 && cen.findKey({kod}) && cen["CEN_KOD"].asString() == kod)
        data.TypCenDph = cen["CEN_DPH"].asBoolean() ? 2 : 1;
      obs.open();
      obs.emptyTable();
      Zpravy z;
      if (!Ukazano(pujc.GetDokladZap(h["HLA_DO1"].asString(), druh.typ, &z), z)) {
        obs.emptyTable();
        obs.close();
        return false;
      }
      double q = 0;
      for (obs.first(); !obs.eof(); obs.next())
        q += text::roundHalfEven(obs["DOK_KUS"].asFloat(), 0);
      obs.emptyTable();
      obs.close();
      if (q == 0) continue;
      const QString odb = h["HLA_ODB"].asString(), pos = h["HLA_ODP"].asString();
      const QString k = klic(odb, pos);
      if (auto it = radky.find(k); it != radky.end()) {
        t.moveTo(*it);
        t.edit();
        t[druh.pole] = t[druh.pole].asFloat() + q;
      } else {
        radky.insert(k, t.totalRows());
        t.append();
        t["SES_ODB"] = odb;
        t["SES_POS"] = pos;
        t["SES_NAC"] = h["HLA_NAC"].asString();
        t["SES_VYD"] = druh.typ == 1 ? q : 0.0;
        t["SES_PRI"] = druh.typ == 2 ? q : 0.0;
      }
      t.post();
    }
  }
  t.first();
  return true;
}

// ------------------------------------------------------------ card check

bool SorValid(TDataSestavy& ses, const QString& karta) {
  db::Table& sor = ses.ffSortiment;
  TData& data = ses.data();
  if (!sor.active()) return false;
  sor.setIndex(QStringLiteral("KAV"));
  if (sor.findKey({karta})) return true;
  if (sor.isEmpty()) return false;
  sor.setIndex(QStringLiteral("NAC"));
  sor.first();
  return data.VyberSortimentu &&
         data.VyberSortimentu(sor, data.AktualniTop + 102, data.AktualniLeft + 50) && !sor.eof();
}

bool OtevriTabulkuSestavy(db::Table& t, const QString& index, const QString& text) {
  return otevri(t, index, text);
}
