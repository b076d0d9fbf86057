// The rental reports of a customer site, the open rental accounts and the
// loans of one card: their memory tables, the collections that fill them,
// the routines that save and print them.

#include "reports/ses_zapujcky.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>

#include "core/ceniky.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "reports/behsestavy.h"
#include "reports/ses_sklad.h"
#include "reports/tdatasestavy.h"

using db::FieldType;
using db::TableBuilder;

namespace {

QString nelzeSortiment() { return QString::fromUtf8("Nelze Otevřít tabulku sortimentu "); }
QString nelzeTabulku(const db::Table& t) {
  return QString::fromUtf8("Nelze Otevřít tabulku ") + t.tableName();
}

// The rental accounts of one site on the index "KAV".
void naUctyPobocky(db::Table& skp, const QString& odberatel, const QString& pobocka) {
  // The third key part runs from six blanks to "999999", so the range holds the site's accounts
  // whose card codes sort between the two. The cursor is left on the first of them, or at eof when
  // the site has none, which is how the callers detect an empty site.
  skp.setRange({odberatel, pobocka, QStringLiteral("      ")},
               {odberatel, pobocka, QStringLiteral("999999")});
  skp.first();
}

// The name of a site report's files: the report's word, the customer, "_"
// and the site (codes that could lead out of the folder made harmless).
QString nazevSouboru(const char* slovo, const QString& odberatel, const QString& pobocka) {
  // With codes that KodDoSouboru leaves as they are, "StavZapujcky", "1234567" and "001" give
  // "StavZapujcky1234567_001". There is no extension here; a caller that needs one adds it.
  return QString::fromLatin1(slovo) + TDataPujc::KodDoSouboru(odberatel) + QLatin1Char('_') +
         TDataPujc::KodDoSouboru(pobocka);
}

// The customer and site of a site report, checked and kept for its layout
// (KodOdb, KodPob): false when either is not in the catalog, and then
// nothing of the report runs and no file is named after them.
bool pobockaSestavy(TDataSestavy& ses, const QString& odberatel, const QString& pobocka) {
  const QString ext = odberatel.trimmed(), kod = pobocka.trimmed();
  // The check comes before the two assignments, so a refused customer or site leaves the KodOdb
  // and KodPob of an earlier report untouched.
  if (!PobockaExistuje(ses.data(), ext, kod)) return false;
  ses.KodOdb = ext;
  ses.KodPob = kod;
  return true;
}

// The current row of z as a new row of t, a table of z's fields.
void pridejRadek(mem::MemTable& t, const db::Dataset& z) {
  // Values are copied by position and not by name, so t must have been defined with the fields of
  // z in the same order.
  const std::vector<db::FieldDef>& pole = t.fieldDefs();
  t.append();
  // Calculated fields are skipped because they hold no stored value of their own; the index still
  // counts them, which keeps the positions of t and z in step.
  for (int i = 0; i < int(pole.size()); ++i)
    if (pole[size_t(i)].isStored()) t.setValue(i, z.value(i));
  // A refused row ends the whole copy with an exception, so no report is made from a table that
  // lacks some of its rows.
  if (!t.post()) throw db::Error(t.lastError());
}

// The daily price of a card for a rental price-list letter.
double cenaCeniku(db::Table& sor, const QString& cenik) {
  // A letter without a price field gives an empty name. The price is then 0 and the card adds
  // nothing to the rent, instead of a lookup of a field with no name.
  const QString pole = ceniky::PoleCeny(cenik);
  return pole.isEmpty() ? 0.0 : sor[pole].asFloat();
}

}  // namespace

// ------------------------------------------------------------ memory tables

db::TableDef SesPLOKodDef() {
  TableBuilder b(QStringLiteral("SESPLOKOD"));
  b.fixed(QStringLiteral("SesPLOKod"))
      .text(QStringLiteral("SES_KAV"), 6)
      .text(QStringLiteral("SES_NAC"), 30)
      .text(QStringLiteral("SES_SKU"), 3)
      .text(QStringLiteral("SES_PSK"), 3)
      .flt(QStringLiteral("SES_PLO"))
      .flt(QStringLiteral("SES_POC"))
      .flt(QStringLiteral("SES_STA"))
      .flt(QStringLiteral("SES_POH"))
      .text(QStringLiteral("SES_MJE"), 2)
      .calculated(QStringLiteral("SES_CEL"), FieldType::Float)
      // Codes compared without regard to letter case.
      .index(QStringLiteral("KAV"), {db::cz(QStringLiteral("SES_KAV"))})
      .index(QStringLiteral("SKU"), {db::cz(QStringLiteral("SES_SKU"))});
  // The definition is built twice. This first build only serves to learn the field positions,
  // which the calculation below needs; the second build, at the return, carries the calculation as
  // well. Fields added between the two builds could shift the positions already taken.
  const db::TableDef d = b.build();
  const int sta = d.fieldIndex(QStringLiteral("SES_STA")),
            plo = d.fieldIndex(QStringLiteral("SES_PLO")),
            cel = d.fieldIndex(QStringLiteral("SES_CEL"));
  // The positions are captured by value, because the function runs long after the local variables
  // here are gone. A row with SES_STA 3 and SES_PLO 2.5 shows SES_CEL 7.5.
  b.calc([=](db::Dataset& ds) {
    ds.setValue(cel, ds.value(sta).toDouble() * ds.value(plo).toDouble());
  });
  return b.build();
}

db::TableDef SesOpenUcetDef() {
  return TableBuilder(QStringLiteral("SESOPENUCET"))
      .fixed(QStringLiteral("SesOpenUcet"))
      .text(QStringLiteral("SES_ODB"), 7)
      .text(QStringLiteral("SES_POS"), 3)
      .text(QStringLiteral("SES_NAC"), 30)
      .text(QStringLiteral("SES_OBJ"), 10)
      .text(QStringLiteral("SES_PO1"), 10)
      // Both amounts as printed, "%12.2f".
      .flt(QStringLiteral("SES_NCC"), {}, QString::fromLatin1(text::Format::kMoney))
      .flt(QStringLiteral("SES_DNA"), {}, QString::fromLatin1(text::Format::kMoney));
}

// ------------------------------------------------------------ collection

bool OdberatelExistuje(TData& data, const QString& odberatel) {
  const QString ext = odberatel.trimmed();
  // A blank code is answered before the table is opened, so it yields false even when the catalog
  // cannot be read.
  if (ext.isEmpty()) return false;
  db::Table odb(data.database(), QStringLiteral("EXT"));
  hlaseni::Otevrena(odb, QStringLiteral("KOD"));
  return odb.findKey({ext});
}

bool PobockaExistuje(TData& data, const QString& odberatel, const QString& pobocka) {
  const QString ext = odberatel.trimmed(), kod = pobocka.trimmed();
  // The customer is checked first, so a site row whose customer is gone counts as not existing.
  // Blank codes again return without touching a table.
  if (ext.isEmpty() || kod.isEmpty() || !OdberatelExistuje(data, ext)) return false;
  db::Table pob(data.database(), QStringLiteral("EXP"));
  hlaseni::Otevrena(pob, QStringLiteral("KOD"));
  return pob.findKey({ext, kod});
}

// One pass over the site's accounts: the first account of a card appends a row filled from the
// catalog, and later accounts of the same card only add their quantity to it.
bool SberAnalyzyZapujcky(TData& data, mem::MemTable& t, const QString& odberatel,
                         const QString& pobocka, qint64* uctu) {
  db::Database& dbs = data.database();
  // Zeroed before anything can fail, so the caller reads 0 and not an old count after a false
  // return.
  if (uctu) *uctu = 0;
  // Without the rental accounts the report ends silently.
  db::Table skp(dbs, QStringLiteral("SKP"));
  if (!OtevriTabulkuSestavy(skp, QStringLiteral("KAV"), QString())) return false;
  db::Table sor(dbs, QStringLiteral("SOR"));
  if (!OtevriTabulkuSestavy(sor, QStringLiteral("KAV"), nelzeSortiment())) return false;
  t.open();
  t.emptyTable();
  // The index must be set before the loop, since t.findKey below searches by card code to tell
  // whether the card already has its row.
  t.setIndex(QStringLiteral("KAV"));
  for (naUctyPobocky(skp, odberatel, pobocka); !skp.eof(); skp.next()) {
    // Counted before the catalog lookup, so accounts of unknown cards count too. SesAnaZak relies
    // on this to tell a site without accounts from one whose cards are all missing.
    if (uctu) ++*uctu;
    const QString kav = skp["SKL_KAV"].asString();
    const double sta = skp["SKL_STA"].asFloat();
    if (t.findKey({kav})) {
      t.edit();
      // Accounts of 5 and 3 pieces of one card end as one row with SES_STA 8. Only this field is
      // summed; SES_POC keeps the figure of the first account.
      t["SES_STA"] = t["SES_STA"].asFloat() + sta;
    } else if (sor.findKey({kav})) {
      t.append();
      t["SES_KAV"] = kav;
      t["SES_NAC"] = sor["SOR_NAC"].asString();
      t["SES_SKU"] = sor["SOR_SKU"].asString();
      t["SES_PSK"] = sor["SOR_PSK"].asString();
      t["SES_POC"] = skp["SKL_POC"].asFloat();
      t["SES_STA"] = sta;
      t["SES_MJE"] = sor["SOR_MJE"].asString();
      t["SES_PLO"] = sor["SOR_OTV"].asFloat();
    } else {
      // No row of t is being edited or appended at this point, so the post below must be skipped.
      continue;  // a card missing from the catalog
    }
    if (!t.post()) throw db::Error(t.lastError());
  }
  t.first();
  return true;
}

bool SberOtevrenychUctu(TData& data, mem::MemTable& t,
                        const std::function<void(qint64, qint64)>& krok) {
  db::Database& dbs = data.database();
  db::Table odb(dbs, QStringLiteral("EXT")), pob(dbs, QStringLiteral("EXP")),
      skp(dbs, QStringLiteral("SKP")), skl(dbs, QStringLiteral("SKL")),
      sor(dbs, QStringLiteral("SOR"));
  // All five tables must open before t is emptied. The first that fails ends the collection with
  // its name in the message and leaves the earlier contents of t in place.
  for (auto [tab, index] : {std::pair{&odb, "KOD"}, std::pair{&pob, "KOD"}, std::pair{&skp, "KAV"},
                            std::pair{&skl, "KAV"}, std::pair{&sor, "KAV"}})
    if (!OtevriTabulkuSestavy(*tab, QString::fromLatin1(index), nelzeTabulku(*tab))) return false;
  t.open();
  t.emptyTable();

  const qint64 mist = pob.recordCount();
  qint64 hotovo = 0;
  for (pob.first(); !pob.eof(); pob.next()) {
    // Reported before any site is skipped, so sites of missing customers move the progress as well
    // and it can reach the total.
    if (krok) krok(++hotovo, mist);
    const QString ext = pob["POS_HLA"].asString(), kod = pob["POS_KOD"].asString();
    if (!odb.findKey({ext})) continue;  // a site of a customer that is gone
    const QString cenik = odb["EXT_CEP"].asString();
    double najem = 0, hodnota = 0;
    for (naUctyPobocky(skp, ext, kod); !skp.eof(); skp.next()) {
      const QString kav = skp["SKL_KAV"].asString();
      const double sta = skp["SKL_STA"].asFloat();
      // A card missing from the catalog adds no rent, yet its value is still worked out below from
      // the stock rows.
      if (sor.findKey({kav})) najem += sta * cenaCeniku(sor, cenik);
      // The pieces at the average purchase price of the stock; every stock
      // row of the card is a variant of it.
      double kusy = 0, cena = 0;
      skl.setRange({kav}, {kav});
      for (skl.first(); !skl.eof(); skl.next()) {
        const double stp = skl["SKL_STP"].asFloat();
        kusy += stp;
        cena += stp * skl["SKL_SNC"].asFloat();
      }
      // Stock rows of 10 pieces at 5 and 30 pieces at 9 give kusy 40 and cena 320, an average of
      // 8; an account of 4 pieces then adds 32. The test keeps the division from a zero count, and
      // a card with no stock rows adds 0.
      hodnota += kusy != 0 ? sta * cena / kusy : cena;
    }
    // Either amount is enough for a row. The test stands before the discount, so a site whose
    // discount takes the whole rent is still listed.
    if (hodnota > 0 || najem > 0) {
      // The discount is a percentage and lowers only the rent, not the value: a rent of 200 with
      // POS_SLE 15 becomes 170.
      najem -= najem * pob["POS_SLE"].asFloat() / 100.0;
      t.append();
      t["SES_ODB"] = ext;
      t["SES_POS"] = kod;
      t["SES_NAC"] = pob["POS_FIR"].asString();
      t["SES_OBJ"] = pob["POS_ZAK"].asString();
      t["SES_PO1"] = pob["POS_PO1"].asString();
      t["SES_NCC"] = hodnota;
      t["SES_DNA"] = najem;
      if (!t.post()) throw db::Error(t.lastError());
    }
  }
  t.first();
  return true;
}

// The result separates a table that did not open, a card not in the catalog, and a card without
// any journal row. By the time the last two are found, t has been emptied.
VysledekKarty SberKartyZapujcky(TData& data, mem::MemTable& t, const QString& karta,
                                const QDate& od, const QDate& do_) {
  db::Database& dbs = data.database();
  db::Table puj(dbs, QStringLiteral("PUJ")), vra(dbs, QStringLiteral("VRA")),
      fao(dbs, QStringLiteral("FAO"));
  for (db::Table* h : {&puj, &vra, &fao})
    if (!OtevriTabulkuSestavy(*h, QStringLiteral("DO1"),
                              QString::fromUtf8("Nelze Otevřít tabulku dokladů ") + h->tableName()))
      return VysledekKarty::Chyba;
  t.open();
  t.emptyTable();
  t.setIndex(QStringLiteral("KAV"));

  db::Table sor(dbs, QStringLiteral("SOR"));
  if (!OtevriTabulkuSestavy(sor, QStringLiteral("KAV"), nelzeSortiment()))
    return VysledekKarty::Chyba;
  // By the day of entry, and within a day in the order the rows were
  // written.
  db::Table zap(dbs, QStringLiteral("ZAP"));
  if (!OtevriTabulkuSestavy(zap, QStringLiteral("KAH"),
                            QString::fromUtf8("Nelze Otevřít tabulku deniku zápůjček ")))
    return VysledekKarty::Chyba;

  if (!sor.findKey({karta})) return VysledekKarty::NeniKarta;
  // The first range covers the card over all dates, to learn whether it was ever lent, returned or
  // sold here. The period is applied only afterwards.
  zap.setRange({karta}, {karta});
  zap.first();
  // This ends only a card with no journal rows at all. A card that has rows, but none in the
  // period, goes on and returns Ok with an empty t.
  if (zap.eof()) {
    ui::Messages::show(QString::fromUtf8("Na skladě není pohyb na kartě !"));
    return VysledekKarty::BezPohybu;
  }

  struct Druh {
    const char* typ;
    db::Table* hlavicky;
  };
  const Druh odprodej{"Odprodej", &fao}, zapujcka{"Zápůjčka", &puj}, vratka{"Vratka", &vra};
  // Gives the label and the header table for a journal operation. An operation of no known kind
  // gives null, and its row is then listed without a kind or partner.
  auto druh = [&](const QString& ope) -> const Druh* {
    if (ope == pohyby::OpeOdprodej) return &odprodej;
    if (ope == pohyby::OpeZapujcka) return &zapujcka;
    if (pohyby::VratkaZapujcky(ope)) return &vratka;
    return nullptr;
  };
  zap.setRange({karta, od}, {karta, do_});
  for (zap.first(); !zap.eof(); zap.next()) {
    t.append();
    t["Karta"] = zap["ZAP_KAV"].asString();
    t["Oper"] = zap["ZAP_OPE"].asString();
    t["Doklad"] = zap["ZAP_DOK"].asString();
    // The journal value is taken as a plain date, so the time is set to midnight.
    t["Datum"] = QDateTime(zap["ZAP_DAT"].asDate(), QTime(0, 0));
    t["kusy"] = zap["ZAP_KUS"].asFloat();
    // The lookup moves the header table to the row's document, from which the name is read below.
    // When the document is not found, the row is still posted, with both fields left unset.
    if (const Druh* d = druh(zap["ZAP_OPE"].asString());
        d && d->hlavicky->findKey({zap["ZAP_DOK"].asString()})) {
      t["typ"] = QString::fromUtf8(d->typ);
      t[QString::fromUtf8("Název")] = (*d->hlavicky)["HLA_NAC"].asString();
    }
    if (!t.post()) throw db::Error(t.lastError());
  }
  // Changed only after the last post, so the rows are filled in under "KAV" and handed over under
  // "DAT", on the first of them.
  t.setIndex(QStringLiteral("DAT"));
  t.first();
  return VysledekKarty::Ok;
}

// Two passes: the site's journal is read into a hash from card, operation and document to a row
// number, then the history is read on "HIS" and each of its rows looks up its number there. The
// sort uses these numbers within a card and day.
bool PoradiHistoriePujcky(TData& data, mem::MemTable& his, const QString& odberatel,
                          const QString& pobocka, std::vector<RadekHistoriePujcky>& radky,
                          QString* duvod) {
  radky.clear();
  // Where each document of the site first wrote each card.
  QHash<QString, qint64> zapisy;
  // The separator keeps neighbouring codes apart: without it, card "12" with operation "3" would
  // make the same key as card "1" with operation "23".
  auto klic = [](const QString& kav, const QString& ope, const QString& dok) {
    return kav + QChar(0x1f) + ope + QChar(0x1f) + dok;
  };
  db::Table zap(data.database(), QStringLiteral("ZAP"));
  QString proc;
  // Opening can fail by a false result or by an exception. Both leave their reason in proc, and
  // the test of active() below handles them together.
  try {
    if (zap.open()) zap.setIndex(QStringLiteral("KAV"));
    else proc = zap.lastError();
  } catch (const db::Error& e) {
    proc = e.message();
  }
  if (!zap.active()) {
    if (duvod)
      *duvod = QString::fromUtf8("Tabulku %1 nelze otevřít: %2").arg(zap.tableName(), proc);
    return false;
  }
  zap.setRange({odberatel, pobocka}, {odberatel, pobocka});
  for (zap.first(); !zap.eof(); zap.next()) {
    QString ope = zap["ZAP_OPE"].asString();
    // A correction shares the key of the return it belongs to, so whichever of their rows comes
    // first in the range sets the number for both.
    if (ope == pohyby::OpeOpravaVratky) ope = pohyby::OpeVratka;  // under the return
    const QString k = klic(zap["ZAP_KAV"].asString(), ope, zap["ZAP_DOK"].asString());
    // Only the first row met for a key is kept; further rows of the same document and card do not
    // move it.
    if (!zapisy.contains(k)) zapisy.insert(k, zap["ZAP_RAD"].asLargeInt());
  }
  struct Radek {
    RadekHistoriePujcky r;
    qint64 zapis;   // the first journal row of the document and card
    qint64 poradi;  // the place in the index
  };
  std::vector<Radek> vse;
  his.setIndex(QStringLiteral("HIS"));
  for (his.first(); !his.eof(); his.next()) {
    // The bookmark is taken while the cursor stands on the row, so the caller can return to it
    // after sorting. The size of vse before the insertion numbers the rows 0, 1, 2 in index order.
    Radek h{{his["HIS_KAV"].asString(), his["HIS_DOK"].asString(), his["HIS_OPE"].asString(),
             his["HIS_DAT"].asDate(), his["HIS_KUS"].asFloat(), his.bookmark()},
            0,
            qint64(vse.size())};
    // A history row without a journal row gets the largest number and so goes last within its card
    // and day. Several such rows compare equal, and the stable sort keeps them in index order.
    h.zapis = zapisy.value(klic(h.r.kav, h.r.ope, h.r.dok), std::numeric_limits<qint64>::max());
    vse.push_back(std::move(h));
  }
  // Rows of one card and day stand together in the index; only their order
  // among themselves changes.
  std::stable_sort(vse.begin(), vse.end(), [](const Radek& a, const Radek& b) {
    // Two rows of one card and day with numbers 52 and 47 change places, while a row of a later
    // card stays behind them even with number 10. This is a consistent order only because rows of
    // a card and day are adjacent in the index.
    if (a.r.kav != b.r.kav || a.r.dat != b.r.dat) return a.poradi < b.poradi;
    return a.zapis < b.zapis;
  });
  radky.reserve(vse.size());
  for (Radek& h : vse) radky.push_back(std::move(h.r));
  his.first();
  return true;
}

// ------------------------------------------------------------ routines

void SesHisZap(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
               QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok() || !pobockaSestavy(ses, odberatel, pobocka)) return;
  mem::MemTable& his = ses.data().HistoriePujcky;
  // The history is closed at the end, whatever way the run ends.
  struct Zavri {
    mem::MemTable& t;
    ~Zavri() {
      if (t.active()) t.close();
    }
  } zavri{his};
  Zpravy z;
  // GetHist must come before everything below, as it fills his for the checked codes. Its result
  // and its messages in z pass through Ukazano, and false ends the run.
  if (!Ukazano(ses.pujc().GetHist(ses.KodOdb, ses.KodPob, &z), z)) return;
  if (ses.ExportXls) {
    // The workbook lists the rows as the print does.
    std::vector<RadekHistoriePujcky> radky;
    QString duvod;
    if (!PoradiHistoriePujcky(ses.data(), his, ses.KodOdb, ses.KodPob, radky, &duvod)) {
      ui::Messages::error(duvod);
      return;
    }
    // The copy takes the fields of his and none of its indexes, because the rows are to stay in
    // the order of radky. Having the same fields in the same order is also what pridejRadek
    // requires.
    mem::MemTable& t = beh.pamet(QStringLiteral("HistoriePujckySesit"), [&his] {
      db::TableDef d;
      d.fixedName = QStringLiteral("HistoriePujcky");
      d.fields = his.fieldDefs();
      return d;
    });
    for (const RadekHistoriePujcky& r : radky)
      if (his.gotoBookmark(r.misto)) pridejRadek(t, his);
    ses.UlozSesitPevny(nazevSouboru("HistoriePujcky", ses.KodOdb, ses.KodPob),
                       {{QStringLiteral("HistoriePujcky"), &t}});
  }
  if (beh.prazdna(his)) return;
  his.setIndex(QStringLiteral("HIS"));
  // Reading through the bookmarks has moved his, so the print needs the index and the first row
  // set again.
  his.first();
  beh.spust(34);
}

void SesStaZap(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
               QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok() || !pobockaSestavy(ses, odberatel, pobocka)) return;
  db::Table skp(ses.data().database(), QStringLiteral("SKP"));
  if (!OtevriTabulkuSestavy(skp, QStringLiteral("KAV"), QString())) return;
  naUctyPobocky(skp, ses.KodOdb, ses.KodPob);
  if (ses.ExportXls) {
    // The workbook takes the site's accounts as they are stored.
    mem::MemTable& t = beh.pamet(QStringLiteral("StavZapujcky"), [&skp] {
      db::TableDef d = skp.def();
      // The copy keeps the stored fields of the accounts but not their key.
      d.key.clear();
      d.fixedName = QStringLiteral("StavZapujcky");
      return d;
    });
    for (; !skp.eof(); skp.next()) pridejRadek(t, skp);
    ses.UlozSesitPevny(nazevSouboru("StavZapujcky", ses.KodOdb, ses.KodPob),
                       {{QStringLiteral("StavZapujcky"), &t}});
    // The copying loop has run the cursor to the end. Without this return to the first row, the
    // eof test below would report a site with accounts as empty.
    skp.first();
  }
  if (skp.eof()) {
    beh.ohlasPrazdnou();
    return;
  }
  beh.spust(36);
}

void SesAnaZak(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
               QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok() || !pobockaSestavy(ses, odberatel, pobocka)) return;
  mem::MemTable& t = beh.pamet(QStringLiteral("SesPLOKod"), &SesPLOKodDef);
  qint64 uctu = 0;
  if (!SberAnalyzyZapujcky(ses.data(), t, ses.KodOdb, ses.KodPob, &uctu)) return;
  const QString nazev = nazevSouboru("AnalyzaZapujcky", ses.KodOdb, ses.KodPob);
  if (!beh.uloz(t, nazev + QStringLiteral(".txt"))) return;
  if (ses.ExportXls) ses.UlozSesitPevny(nazev, {{QStringLiteral("AnalyzaZapujcky"), &t}});
  // The number of accounts decides, not the rows of t: a site whose cards are all missing from the
  // catalog has an empty t and still goes to the preview.
  if (uctu == 0) {
    beh.ohlasPrazdnou();
    return;
  }
  // The files above were written with t on "KAV", as the collection left it; the print takes the
  // rows by group.
  t.setIndex(QStringLiteral("SKU"));
  t.first();
  beh.spust(44);
}

void VypisOtevrenychUctu(TDataSestavy& ses, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  mem::MemTable& t = beh.pamet(QStringLiteral("SesOpenUcet"), &SesOpenUcetDef);
  beh.prubeh();
  // A start of -1 lets the first call through even when it stands at 0 per cent.
  qint64 posledni = -1;
  // The gauge moves by whole per cents.
  auto krok = [&](qint64 hotovo, qint64 celkem) {
    // Whole-number division: with 400 sites, steps 1 to 3 give 0 and step 4 gives 1, so the gauge
    // is redrawn about once in four sites. A total of 0 is kept out of the division.
    const qint64 procent = celkem > 0 ? hotovo * 100 / celkem : 0;
    if (procent == posledni) return;
    posledni = procent;
    beh.krok(hotovo, celkem);
  };
  if (!SberOtevrenychUctu(ses.data(), t, krok)) return;
  if (!beh.uloz(t, QStringLiteral("VypisOtevrUcet.txt"))) return;
  t.first();
  beh.spust(39);
}

void SestavaK2(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_,
               QWidget* opener) {
  const bool vytiskla =
      SestavaKarty(ses, karta, od, do_, opener, 48, [&](TData& data, mem::MemTable& t) {
        // Only Ok lets the print go on; the other results all become false for SestavaKarty.
        return SberKartyZapujcky(data, t, karta, od, do_) == VysledekKarty::Ok;
      });
  // A run that did not print leaves the default destination as it was.
  if (vytiskla) ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
}
