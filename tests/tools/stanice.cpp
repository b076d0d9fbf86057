// One station posting on a store that other stations use at the same time.
// It connects and makes the check its window makes before the posting (the
// figures as this station reads them), says "ready" (or "checkfailed"),
// waits for "go", then posts as its window posts and says "ok", or
// "refused" and the refusal after a tab, and ends.
//
//   stanice embedded FOLDER OP ARGS...
//   stanice server HOST PORT USER DATABASE OP ARGS...
//
// OP ARGS:
//   pujc EXT POS KAV KUSY      a loan item of the site (the card's free pieces)
//   vratka EXT POS KAV KUSY    a return item of the site (what the site holds)
//   prodej EXT POS KAV KUSY    a sale from rental to the site, discount mode
//   vydej KAV IND KUSY         an issue note line (the variant's property stock)
//   vratkadod KAV IND KUSY     a line of a return to a supplier
//   blokace EXT POS KAV KUSY   a reservation line of the site (the card's free pieces)
//   prodejup EXT POS KAV IND KUSY  a sale from rental to the site, markup mode
//                              (the variant's property stock)
//   faktury EXT POS KAV IND N  N sale invoices of one piece each, markup mode
//                              (the price read as the editor reads it, a moment
//                              before the posting) and discount mode by turns;
//                              says "ok N"
//   ceny KAV IND               changes the variant's purchase price until "stop"
//                              comes; says "ok" and the count

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "invoicing/fakodpro_zapis.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "rental/tdatapujc.h"
#include "tests/support/stanice_spojeni.h"

namespace {

// What the site holds of the card, as a window reads it.
double naStavbe(TData& d, const QString& ext, const QString& pos, const QString& kav) {
  db::Table skp(d.database(), QStringLiteral("SKP"));
  if (!skp.open()) return 0;
  skp.setIndex(QStringLiteral("KAV"));
  return skp.findKey({ext, pos, kav}) ? skp["SKL_STA"].asFloat() : 0.0;
}

// A new numbered header of the key's table, in edit state.
bool novaHlavicka(TDataPujc& p, db::Table& h, const char* citac, const QString& ext,
                  const QString& pos) {
  if (!h.open()) return false;
  h.setIndex(QStringLiteral("DO1"));
  h.append();
  const QDate dnes = text::Clock::today();
  if (h.fieldIndex(QStringLiteral("HLA_DVS")) >= 0) h["HLA_DVS"] = dnes;
  if (!ext.isEmpty()) {
    h["HLA_ODB"] = ext;
    h["HLA_ODP"] = pos;
    h["HLA_NAC"] = QStringLiteral("Stavba");
    h["HLA_CEN"] = QStringLiteral("E");
    if (h.fieldIndex(QStringLiteral("HLA_DZP")) >= 0) h["HLA_DZP"] = dnes;
  }
  QString chyba;
  if (p.PridelCisloDokladu(h, QString::fromLatin1(citac), &chyba)) return true;
  std::fprintf(stderr, "%s\n", qPrintable(chyba));
  return false;
}

// The sale invoice finished as its window finishes it on closing.
bool dokonci(db::Table& h) {
  soucty::Dokonci(h);
  if (h.post()) return true;
  std::fprintf(stderr, "%s\n", qPrintable(h.lastError()));
  return false;
}

int vysledek(bool ok, const QString& odmitnuti, const QString& chyba) {
  if (ok) {
    say(QStringLiteral("ok"));
    return 0;
  }
  if (!odmitnuti.isEmpty()) {
    say(QStringLiteral("refused\t") + odmitnuti);
    return 0;
  }
  std::fprintf(stderr, "%s\n", qPrintable(chyba));
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto [spec, op, arg] = ZacatekStanice("stanice");

  TData data;
  if (!OtevriStanici(data, spec)) return 3;
  TDataPujc pujc(data);
  const soucty::Sazby sazby = soucty::Sazby::Z(data);

  if ((op == QLatin1String("pujc") || op == QLatin1String("vratka") ||
       op == QLatin1String("prodej")) &&
      arg.size() == 4) {
    const QString ext = arg[0], pos = arg[1], kav = arg[2];
    const double kusy = arg[3].toDouble();
    bool projde = false;
    if (op == QLatin1String("pujc")) {
      // The loan item editor: the card's free pieces.
      db::Table& sor = data.ffSortiment;
      projde = data.OpenffSor(0, QStringLiteral("KAV")) && sor.findKey({kav}) &&
               sor["SOR_VOL"].asFloat() - kusy >= 0;
    } else {
      projde = naStavbe(data, ext, pos, kav) - kusy >= 0;
    }
    say(projde ? QStringLiteral("ready") : QStringLiteral("checkfailed"));
    if (!waitFor("go")) return 4;
    if (op == QLatin1String("prodej")) {
      db::Table h(data.database(), QStringLiteral("FAO"));
      if (!novaHlavicka(pujc, h, "CIS_FAO", ext, pos)) return 5;
      QString chyba, odmitnuti;
      const bool ok =
          fakodpro::SlevovaPolozka(h, kav, kusy, 100, 19, 1, sazby, nullptr, &chyba, &odmitnuti);
      if (ok && !dokonci(h)) return 5;
      return vysledek(ok, odmitnuti, chyba);
    }
    const bool pujcka = op == QLatin1String("pujc");
    // The document the item belongs to, numbered as its window numbers it.
    db::Table h(data.database(), pujcka ? QStringLiteral("PUJ") : QStringLiteral("VRA"));
    if (!novaHlavicka(pujc, h, pujcka ? "CIS_PUJ" : "CIS_VRA", ext, pos)) return 5;
    QString chyba, odmitnuti;
    const bool ok = data.ZapisPohybuZap(
        ext, pos, QStringLiteral("Stavba"), kav, h["HLA_DO1"].asString(),
        pujcka ? pohyby::OpeZapujcka : pohyby::OpeVratka, 0, 0, pujcka ? kusy : -kusy,
        text::Clock::today(),
        {pujcka ? pohyby::Hlidani::VolneKarty | pohyby::Hlidani::SkladKarty
                : unsigned(pohyby::Hlidani::Stavba),
         0},
        &chyba, &odmitnuti);
    return vysledek(ok, odmitnuti, chyba);
  }

  if ((op == QLatin1String("vydej") || op == QLatin1String("vratkadod")) && arg.size() == 3) {
    const QString kav = arg[0], ind = arg[1];
    const double kusy = arg[2].toDouble();
    const bool vydejka = op == QLatin1String("vydej");
    // The line editor's check of the property stock.
    say(data.KontrolaStavuPujc(kav, ind, -kusy, 0, nullptr) ? QStringLiteral("ready")
                                                    : QStringLiteral("checkfailed"));
    if (!waitFor("go")) return 4;
    db::Table h(data.database(), vydejka ? QStringLiteral("VPU") : QStringLiteral("VRP"));
    if (!novaHlavicka(pujc, h, vydejka ? "CIS_VPU" : "CIS_VRP", QString(), QString())) return 5;
    TDataPujc::RadekSkladu r{kav, ind, vydejka ? pohyby::OpeVydej : pohyby::OpeVratkaDodavateli,
                             10, 19, -kusy, kusy * 10, kusy, {pohyby::Hlidani::Zasoba, 0}};
    QString chyba, odmitnuti;
    const bool ok = pujc.ZapisRadkuDokladu(h, r, &chyba, &odmitnuti) == TDataPujc::ZapisRadku::Ok;
    return vysledek(ok, odmitnuti, chyba);
  }

  if (op == QLatin1String("blokace") && arg.size() == 4) {
    const QString ext = arg[0], pos = arg[1], kav = arg[2];
    const double kusy = arg[3].toDouble();
    // The reservation item editor: the card's free pieces.
    db::Table& sor = data.ffSortiment;
    const bool projde = data.OpenffSor(0, QStringLiteral("KAV")) && sor.findKey({kav}) &&
                        sor["SOR_VOL"].asFloat() - kusy >= 0;
    say(projde ? QStringLiteral("ready") : QStringLiteral("checkfailed"));
    if (!waitFor("go")) return 4;
    db::Table h(data.database(), QStringLiteral("PBL"));
    if (!novaHlavicka(pujc, h, "CIS_PBL", ext, pos)) return 5;
    // Active until its expiry, as the reservation window stores it.
    h.edit();
    h["HLA_PRN"] = true;
    h["HLA_EXP"] = text::Clock::today().addDays(7);
    if (!h.post()) return 5;
    db::Table radky(data.database(), QStringLiteral("PBP"));
    if (!radky.open()) return 5;
    radky.append();
    radky["BLO_DOK"] = h["HLA_DO1"].asString();
    radky["BLO_KAV"] = kav;
    radky["BLO_KUS"] = kusy;
    QString chyba, odmitnuti;
    const bool ok = pujc.ZapisRadkuBlokace(radky, &chyba, &odmitnuti);
    return vysledek(ok, odmitnuti, chyba);
  }

  if (op == QLatin1String("prodejup") && arg.size() == 5) {
    const QString ext = arg[0], pos = arg[1], kav = arg[2], ind = arg[3];
    const double kusy = arg[4].toDouble();
    // The markup editor's variant: its property stock.
    say(data.KontrolaStavuPujc(kav, ind, -kusy, 0, nullptr) ? QStringLiteral("ready")
                                                            : QStringLiteral("checkfailed"));
    if (!waitFor("go")) return 4;
    db::Table h(data.database(), QStringLiteral("FAO"));
    if (!novaHlavicka(pujc, h, "CIS_FAO", ext, pos)) return 5;
    QString chyba, odmitnuti;
    const bool ok = fakodpro::PrirazkovaPolozka(h, kav, ind, kusy, 60, 19, 50, sazby, nullptr,
                                                &chyba, &odmitnuti);
    if (ok && !dokonci(h)) return 5;
    return vysledek(ok, odmitnuti, chyba);
  }

  if (op == QLatin1String("faktury") && arg.size() == 5) {
    const QString ext = arg[0], pos = arg[1], kav = arg[2], ind = arg[3];
    const int n = arg[4].toInt();
    db::Table skl(data.database(), QStringLiteral("SKL"));
    if (!skl.open()) return 3;
    skl.setIndex(QStringLiteral("KAV"));
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    int hotovo = 0;
    for (int k = 0; k < n; ++k) {
      db::Table h(data.database(), QStringLiteral("FAO"));
      if (!novaHlavicka(pujc, h, "CIS_FAO", ext, pos)) return 5;
      bool ok = false;
      QString chyba, odmitnuti;
      if (k % 2 == 0) {
        // The markup editor takes the variant's purchase price as its base;
        // the clerk confirms a moment later.
        if (!skl.findKey({kav, ind})) return 5;
        const double nakupni = skl["SKL_SNC"].asFloat();
        QThread::msleep(2);
        ok = fakodpro::PrirazkovaPolozka(h, kav, ind, 1, nakupni * 1.25, 19, nakupni, sazby,
                                         nullptr, &chyba, &odmitnuti);
      } else {
        ok = fakodpro::SlevovaPolozka(h, kav, 1, 100, 19, 1, sazby, nullptr, &chyba, &odmitnuti);
      }
      if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(hlaseni::NezapsanaPolozka(odmitnuti, chyba)));
        return 5;
      }
      if (!dokonci(h)) return 5;
      ++hotovo;
    }
    say(QStringLiteral("ok %1").arg(hotovo));
    return 0;
  }

  if (op == QLatin1String("ceny") && arg.size() == 2) {
    const QString kav = arg[0], ind = arg[1];
    db::Table skl(data.database(), QStringLiteral("SKL"));
    if (!skl.open()) return 3;
    skl.setIndex(QStringLiteral("KAV"));
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    // Changes the price while the other stations sell, until told to stop.
    QThread* cteni = QThread::create([] { waitFor("stop"); });
    cteni->start();
    int zmen = 0;
    while (!cteni->isFinished()) {
      db::Transaction tx(data.database());
      if (!tx.ok() || !skl.findKey({kav, ind})) return 5;
      skl.edit();
      skl["SKL_SNC"] = 40.0 + (zmen % 9);
      if (!skl.post() || !tx.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(skl.lastError()));
        return 5;
      }
      ++zmen;
      QThread::usleep(200);
    }
    cteni->wait();
    delete cteni;
    say(QStringLiteral("ok %1").arg(zmen));
    return 0;
  }
  std::fprintf(stderr, "stanice: unknown operation %s\n", qPrintable(op));
  return 2;
}
