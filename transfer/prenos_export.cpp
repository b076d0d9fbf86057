// The exports of the transfer files: the item catalog ("Sor"), the
// customers with their sites ("Odb"), the stock as an issue note ("Vyd", in
// three forms), the open loans ("Zap") and one issue note ("Vyd").
//
// Each export reads the store through cursors of its own (the windows'
// tables are not moved) and walks the tables it joins side by side in the
// order of their key indexes, so every table is read once.

#include <QCoreApplication>
#include <exception>
#include <memory>

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/table.h"
#include "transfer/prenos_format.h"
#include "transfer/prenos_mapy.h"
#include "transfer/tdataimport.h"

using prenos::Zapis;

// One export under way: the file being written and its progress, which
// the window layer draws.
class PrenosExport {
 public:
  PrenosExport(const QString& soubor, const QString& popisek, Ohlasovna& o)
      : z(soubor), prubeh_(o.prubeh(popisek)) {}

  // After each row of the walked table: the rows passed of all.
  void krok(qint64 radek, qint64 pocet) {
    if (prubeh_) prubeh_->krok(radek + 1, pocet);
  }

  Zapis z;

 private:
  std::unique_ptr<prubeh::Ukazatel> prubeh_;
};

namespace {

// A cursor of its own over a table, on an index.
using prenos::Kurzor;

// The exports look their fields up once, ahead of the walk, and then read by position. A missing
// field throws here, before the first tag is written, and exportuj turns it into a warning with a
// reason such as "Pole SOR_KAV chybí".
int pole(const db::Table& t, const char* jmeno) {
  const int i = t.fieldIndex(QString::fromLatin1(jmeno));
  if (i < 0) throw db::Error(QStringLiteral("Pole %1 chybí").arg(QString::fromLatin1(jmeno)));
  return i;
}

QString text(const db::Table& t, int i) { return t.value(i).toString(); }

// HLAVICKA DOKLAD="0000000000" POCET_POLOZEK="n" of the catalog kinds.
void hlavickaKatalogu(Zapis& z, qint64 pocet) {
  // pocet comes from the callers as the row count of the whole walked table, taken before the
  // walk, so rows that the walk leaves out are counted too.
  z.Tag("HLAVICKA");
  z.Atr("DOKLAD", prenos::NulovyDoklad);
  z.Atr("POCET_POLOZEK", prenos::Cele(pocet));
  z.Konec();
  z.Zavri("HLAVICKA");
}

// The opening tag comes ready made from OtevreniDokladu, so it goes straight to the writer under
// Zapis instead of through Tag and Atr. The caller closes it with Zavri("DOKLAD").
void otevriDoklad(Zapis& z, const QString& typ) {
  z.w().WriteTag(prenos::OtevreniDokladu(typ), TXMLWriter::tkOpen);
}

// One line of a "Vyd" file.
void radekVydejky(Zapis& z, const QString& karta, const QString& varianta, const QString& nazev,
                  double nc1, double pc1, double dph, const QString& kusy) {
  z.Tag("POLOZKA");
  z.Atr("KARTA", karta);
  z.Atr("VARIANTA", varianta);
  z.Atr("NAZEV", prenos::Hex(nazev));
  z.Atr("NC1", prenos::Cislo2(nc1));
  z.Atr("PC1", prenos::Cislo2(pc1));
  z.Atr("DPH", prenos::Cislo(dph));
  z.Atr("KUSY", kusy);
  z.Konec();
  z.Zavri("POLOZKA");
}

// The header of the stock exports: the own branch on both sides.
void hlavickaStavu(Zapis& z, const QString& pobocka, qint64 pocet) {
  z.Tag("HLAVICKA");
  z.Atr("DOKLAD", prenos::NulovyDoklad);
  z.Atr("STOCK_SOURCE", pobocka);
  z.Atr("STOCK_DESTINATION", pobocka);
  z.Atr("UCEL", QStringLiteral("001"));
  z.Atr("POCET_POLOZEK", prenos::Cele(pocet));
  z.Konec();
  z.Zavri("HLAVICKA");
}

// Moves the cursor to the first row whose field is not below the key.
void dojdi(db::Table& t, int i, const QString& klic) {
  while (!t.eof() && text(t, i) < klic) t.next();
}

}  // namespace

QString TDataImport::ZpravaExportBezi() { return QString::fromUtf8("Úloha exportu spuštěna"); }

QString TDataImport::ZpravaExportSelhal(const QString& soubor, const QString& duvod) {
  return ChybaZapisu(QString::fromUtf8("Export do souboru %1 se nezdařil").arg(soubor), duvod);
}

bool TDataImport::exportuj(const QString& soubor, const QString& popisek, Ohlasovna& o,
                           const std::function<void(PrenosExport&)>& obsah) {
  // Tested before PrenosExport is built, so a refused call does not touch the file. An import
  // under way blocks an export as well.
  if (prenosBezi_ || data_.UlohaImportuBezi) {
    o.informace(ZpravaExportBezi());
    return false;
  }
  prenosBezi_ = true;
  QString chyba;
  try {
    // e lives inside the try block, so its writer and progress are gone before the warning is
    // shown. An exception from obsah passes over Dokonci; a writer that is not ok skips the
    // content, but the outcome is still asked of Dokonci.
    PrenosExport e(soubor, popisek, o);
    if (e.z.ok()) obsah(e);
    if (!e.z.Dokonci()) chyba = e.z.chyba();
  } catch (const db::Error& x) {
    chyba = x.message();
  } catch (const std::exception& x) {
    chyba = QString::fromLocal8Bit(x.what());
  }
  prenosBezi_ = false;
  // A null text stands for success and an empty one for a failure without a reason, so the two
  // tests must stay apart and in this order.
  if (chyba.isNull()) return true;
  if (chyba.isEmpty()) chyba = QString::fromUtf8("neznámá chyba");
  o.varovani(ZpravaExportSelhal(soubor, chyba));
  return false;
}

bool TDataImport::ExportSortimentu(const QString& soubor, Ohlasovna& o) {
  db::Database& db = data_.database();
  return exportuj(soubor, QString::fromUtf8(" Export sortimentu při převodu roku"), o,
                  [&](PrenosExport& e) {
    auto sor = Kurzor(db, "SOR", "KAV");
    auto skl = Kurzor(db, "SKL", "KAV");
    const int sKav = pole(*sor, "SOR_KAV"), sOld = pole(*sor, "SOR_OLD"),
              vKav = pole(*skl, "SKL_KAV");
    const prenos::ZapisPrvku karta("KARTA", prenos::PoleKarty(), *sor);
    const prenos::ZapisPrvku varianta("VARIANTA", prenos::PoleVarianty(), *skl);
    Zapis& z = e.z;
    const qint64 pocet = sor->recordCount();
    otevriDoklad(z, prenos::TypSortiment);
    hlavickaKatalogu(z, pocet);
    z.Otevri("POLOZKY");
    skl->first();
    qint64 radek = 0;
    for (sor->first(); !sor->eof(); sor->next(), ++radek) {
      const QString kav = text(*sor, sKav);
      // Passes stock rows that belong to no card. With cards A1, A3 and stock rows A1, A2, A3, the
      // row A2 is skipped when the walk reaches A3. Both indexes must ascend by card code in the
      // order of QString's <, otherwise rows that match would be passed over.
      dojdi(*skl, vKav, kav);
      // A card marked in SOR_OLD is left out with its variants; those rows stay under the cursor
      // until dojdi passes them for a later card.
      if (!sor->value(sOld).toBool()) {
        z.Otevri("POLOZKA");
        karta.zapis(z, *sor);
        z.Zavri("KARTA");
        // VARIANTY is written for a card without stock rows too, then with nothing in it. The loop
        // stops on the first row of another card, where the next dojdi goes on.
        z.Otevri("VARIANTY");
        for (; !skl->eof() && text(*skl, vKav) == kav; skl->next()) {
          varianta.zapis(z, *skl);
          z.Zavri("VARIANTA");
        }
        z.Zavri("VARIANTY");
        z.Zavri("POLOZKA");
      }
      e.krok(radek, pocet);
    }
    z.Zavri("POLOZKY");
    z.Zavri("DOKLAD");
  });
}

bool TDataImport::ExportOdberatelu(const QString& soubor, Ohlasovna& o) {
  db::Database& db = data_.database();
  return exportuj(soubor, QString::fromUtf8(" Export odběratelů při převodu roku"), o,
                  [&](PrenosExport& e) {
    auto ext = Kurzor(db, "EXT", "KOD");
    auto exp = Kurzor(db, "EXP", "KOD");
    const int eKod = pole(*ext, "EXT_KOD"), eOld = pole(*ext, "EXT_OLD"),
              pHla = pole(*exp, "POS_HLA"), pOld = pole(*exp, "POS_OLD");
    const prenos::ZapisPrvku odberatel("ODBERATEL", prenos::PoleOdberatele(), *ext);
    const prenos::ZapisPrvku pobocka("POBOCKA", prenos::PolePobocky(), *exp);
    Zapis& z = e.z;
    const qint64 pocet = ext->recordCount();
    otevriDoklad(z, prenos::TypOdberatele);
    hlavickaKatalogu(z, pocet);
    z.Otevri("POLOZKY");
    exp->first();
    qint64 radek = 0;
    for (ext->first(); !ext->eof(); ext->next(), ++radek) {
      const QString kod = text(*ext, eKod);
      dojdi(*exp, pHla, kod);
      // Here the mark is the text "A", not a boolean as in SOR. A marked customer is left out
      // together with its sites, which a later dojdi passes.
      if (text(*ext, eOld) != QLatin1String("A")) {
        odberatel.zapis(z, *ext);
        // Closed before the sites are written, so a POBOCKA follows its customer as a sibling in
        // POLOZKY, not as a child like the variants in the catalog.
        z.Zavri("ODBERATEL");
        for (; !exp->eof() && text(*exp, pHla) == kod; exp->next()) {
          if (text(*exp, pOld) == QLatin1String("A")) continue;
          pobocka.zapis(z, *exp);
          z.Zavri("POBOCKA");
        }
      }
      e.krok(radek, pocet);
    }
    z.Zavri("POLOZKY");
    z.Zavri("DOKLAD");
  });
}

bool TDataImport::exportStavu(const QString& soubor, bool pujcovna, Ohlasovna& o) {
  db::Database& db = data_.database();
  const QString pobocka = data_.KodVlastniPobocky;
  return exportuj(soubor, QString::fromUtf8(" Export stavu skladu při převodu roku"), o,
                  [&](PrenosExport& e) {
    auto skl = Kurzor(db, "SKL", "KAV");
    auto sor = Kurzor(db, "SOR", "KAV");
    // pujcovna picks the column that counts as stock: SKL_STP when true, SKL_STA when false.
    // Everything else is the same for both forms.
    const int vKav = pole(*skl, "SKL_KAV"), vInd = pole(*skl, "SKL_IND"),
              vSnc = pole(*skl, "SKL_SNC"), vStav = pole(*skl, pujcovna ? "SKL_STP" : "SKL_STA"),
              sKav = pole(*sor, "SOR_KAV"), sNac = pole(*sor, "SOR_NAC"),
              sPc1 = pole(*sor, "SOR_PC1"), sDan = pole(*sor, "SOR_DAN");
    Zapis& z = e.z;
    const qint64 pocet = skl->recordCount();
    otevriDoklad(z, prenos::TypVydejka);
    hlavickaStavu(z, pobocka, pocet);
    z.Otevri("POLOZKY");
    sor->first();
    qint64 radek = 0;
    for (skl->first(); !skl->eof(); skl->next(), ++radek) {
      const double stav = skl->value(vStav).toDouble();
      const QString kav = text(*skl, vKav);
      // SKL leads here, as each variant in stock gets a line of its own. SOR is not moved on after
      // a match, because the next row may be another variant of the same card.
      dojdi(*sor, sKav, kav);
      // Rows with zero or negative stock are left out, and so are rows without a card, which would
      // lack the name, the price and the tax rate. The end test stands before the read of SOR_KAV,
      // as there is no row to compare past the end.
      if (stav > 0 && !sor->eof() && text(*sor, sKav) == kav)
        radekVydejky(z, kav, text(*skl, vInd), text(*sor, sNac), skl->value(vSnc).toDouble(),
                     sor->value(sPc1).toDouble(), sor->value(sDan).toDouble(),
                     prenos::Cislo3(stav));
      e.krok(radek, pocet);
    }
    z.Zavri("POLOZKY");
    z.Zavri("DOKLAD");
  });
}

bool TDataImport::ExportStavuSkladu(const QString& soubor, Ohlasovna& o) {
  return exportStavu(soubor, true, o);
}

bool TDataImport::ExportStavuSkladuProdej(const QString& soubor, Ohlasovna& o) {
  return exportStavu(soubor, false, o);
}

// Writes a line for each card that has a stock row, with a fixed 10000 pieces whatever the stock
// is. SOR leads, so a card gets one line however many variants it has.
bool TDataImport::Export1000ks(const QString& soubor, Ohlasovna& o) {
  db::Database& db = data_.database();
  const QString pobocka = data_.KodVlastniPobocky;
  return exportuj(soubor, QString::fromUtf8(" Export stavu skladu při převodu roku"), o,
                  [&](PrenosExport& e) {
    auto sor = Kurzor(db, "SOR", "KAV");
    auto skl = Kurzor(db, "SKL", "KAV");
    const int vKav = pole(*skl, "SKL_KAV"), vInd = pole(*skl, "SKL_IND"),
              vSnc = pole(*skl, "SKL_SNC"), sKav = pole(*sor, "SOR_KAV"),
              sNac = pole(*sor, "SOR_NAC"), sPc1 = pole(*sor, "SOR_PC1"),
              sDan = pole(*sor, "SOR_DAN");
    Zapis& z = e.z;
    otevriDoklad(z, prenos::TypVydejka);
    hlavickaStavu(z, pobocka, skl->recordCount());
    z.Otevri("POLOZKY");
    const qint64 pocet = sor->recordCount();
    skl->first();
    qint64 radek = 0;
    for (sor->first(); !sor->eof(); sor->next(), ++radek) {
      const QString kav = text(*sor, sKav);
      dojdi(*skl, vKav, kav);
      // The card's lowest variant code stands first in the index.
      if (!skl->eof() && text(*skl, vKav) == kav)
        radekVydejky(z, kav, text(*skl, vInd), text(*sor, sNac), skl->value(vSnc).toDouble(),
                     sor->value(sPc1).toDouble(), sor->value(sDan).toDouble(),
                     prenos::Cislo3(10000));
      e.krok(radek, pocet);
    }
    z.Zavri("POLOZKY");
    z.Zavri("DOKLAD");
  });
}

bool TDataImport::ExportVsechZapujcek(const QString& soubor, Ohlasovna& o) {
  // Lets waiting events such as repaints through before the long walk; clicks and keys stay
  // queued, so they cannot start anything in between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  db::Database& db = data_.database();
  return exportuj(soubor, QString::fromUtf8("Export zápůjček při převodu roku."), o,
                  [&](PrenosExport& e) {
    auto ext = Kurzor(db, "EXT", "KOD");
    auto exp = Kurzor(db, "EXP", "KOD");
    auto skp = Kurzor(db, "SKP", "KAV");
    const int eKod = pole(*ext, "EXT_KOD"), eCep = pole(*ext, "EXT_CEP"),
              pHla = pole(*exp, "POS_HLA"), pKod = pole(*exp, "POS_KOD"),
              uExt = pole(*skp, "SKL_EXT"), uPos = pole(*skp, "SKL_POS"),
              uKav = pole(*skp, "SKL_KAV"), uNac = pole(*skp, "SKL_NAC"),
              uSta = pole(*skp, "SKL_STA");
    Zapis& z = e.z;
    // One file can hold many DOKLAD elements, one to a site, and XML allows a single root, hence
    // the element around them. CtiSoubor finds a DOKLAD at any depth, so reading needs nothing
    // special for it.
    z.Otevri("ZAPUJCKY");
    struct Ucet {
      QString kav, nac;
      double sta;
    };
    // The accounts of one site, copied from the cursor before anything is written: whether the
    // site gets a DOKLAD at all is known only after they are read. Accounts of 0 and -2 give none;
    // one positive account is enough.
    std::vector<Ucet> ucty;
    const qint64 pocet = ext->recordCount();
    exp->first();
    skp->first();
    qint64 radek = 0;
    for (ext->first(); !ext->eof(); ext->next(), ++radek) {
      const QString kod = text(*ext, eKod);
      dojdi(*exp, pHla, kod);
      for (; !exp->eof() && text(*exp, pHla) == kod; exp->next()) {
        // Customer and site are compared as a pair, so SKP has to be ordered by SKL_EXT and then
        // SKL_POS. At customer 20, site 01, the account of 10/05 is passed and that of 20/01 is
        // kept.
        const QString pob = text(*exp, pKod);
        // The accounts of the site: those before it belong to sites that
        // are no longer there.
        while (!skp->eof() && (text(*skp, uExt) < kod ||
                               (text(*skp, uExt) == kod && text(*skp, uPos) < pob)))
          skp->next();
        ucty.clear();
        bool nejaky = false;
        for (; !skp->eof() && text(*skp, uExt) == kod && text(*skp, uPos) == pob; skp->next()) {
          const double sta = skp->value(uSta).toDouble();
          ucty.push_back({text(*skp, uKav), text(*skp, uNac), sta});
          nejaky = nejaky || sta > 0;
        }
        if (!nejaky) continue;
        otevriDoklad(z, prenos::TypZapujcky);
        z.Tag("HLAVICKA");
        z.Atr("DOKLAD", prenos::NulovyDoklad);
        z.Atr("ODBERATEL", kod);
        z.Atr("PROVOZOVNA", pob);
        z.Atr("CENIK", text(*ext, eCep));
        z.Atr("POCET_POLOZEK", prenos::Cele(qint64(ucty.size())));
        z.Konec();
        z.Zavri("HLAVICKA");
        z.Otevri("POLOZKY");
        for (const Ucet& u : ucty) {
          if (u.sta <= 0) continue;
          z.Tag("POLOZKA");
          z.Atr("KARTA", u.kav);
          z.Atr("NAZEV", prenos::Hex(u.nac));
          z.Atr("KUSY", prenos::Cislo(u.sta));
          z.Konec();
          z.Zavri("POLOZKA");
        }
        z.Zavri("POLOZKY");
        z.Zavri("DOKLAD");
      }
      e.krok(radek, pocet);
    }
    z.Zavri("ZAPUJCKY");
  });
}

bool TDataImport::ExportVydejky(const QString& cislo, const QString& soubor, Ohlasovna& o) {
  db::Database& db = data_.database();
  mem::MemTable& obs = data_.DokladObsah;
  const QString pobocka = data_.KodVlastniPobocky;
  const bool ok = exportuj(soubor, QString::fromUtf8("Export výdejky"), o, [&](PrenosExport& e) {
    auto vpu = Kurzor(db, "VPU", "DO1");
    if (!vpu->findKey({cislo}))
      throw db::Error(QString::fromUtf8("výdejka %1 není uložena").arg(cislo));
    obs.open();
    // The content table belongs to data_ and serves other documents too, so lines of an earlier
    // one are cleared before the fill.
    obs.emptyTable();
    // The unit prices of the lines on the price basis they were posted on:
    // that of the first price list, as the issue-note windows take it.
    const int rezim = data_.TypCenDph;
    {
      auto cen = Kurzor(db, "CEN", "KOD");
      cen->setIndex(QString());
      cen->first();
      // True in CEN_DPH gives mode 2, false mode 1; with an empty CEN the current mode stays. The
      // braces end the cursor on CEN before the lines are read.
      if (!cen->eof()) data_.TypCenDph = (*cen)["CEN_DPH"].asBoolean() ? 2 : 1;
    }
    Zpravy zpravy;
    const bool naplneno = data_.GetDokladPujc(cislo, {}, {}, {}, 2, &zpravy);
    data_.TypCenDph = rezim;
    // The export's failure names what the lines could not be read for.
    if (!naplneno)
      throw db::Error(zpravy.isEmpty() ? QString::fromUtf8("řádky výdejky nelze přečíst")
                                       : zpravy.texty().join(QLatin1Char('\n')));
    obs.setIndex(QStringLiteral("SORT"));
    Zapis& z = e.z;
    otevriDoklad(z, prenos::TypVydejka);
    z.Tag("HLAVICKA");
    z.Atr("DOKLAD", (*vpu)["HLA_DO1"].asString());
    z.Atr("VYSTAVENO", prenos::KratkeDatum((*vpu)["HLA_DVY"].asDate()));
    z.Atr("STOCK_SOURCE", pobocka);
    z.Atr("STOCK_DESTINATION", (*vpu)["HLA_ORG"].asString());
    z.Atr("UCEL", (*vpu)["HLA_TYP"].asString());
    // Every row of obs becomes a line below, so this count is exact.
    z.Atr("POCET_POLOZEK", prenos::Cele(obs.recordCount()));
    z.Konec();
    z.Zavri("HLAVICKA");
    z.Otevri("POLOZKY");
    for (obs.first(); !obs.eof(); obs.next())
      radekVydejky(z, obs["DOK_KAV"].asString(), obs["DOK_IND"].asString(),
                   obs["DOK_NAZ"].asString(), obs["DOK_NC1"].asFloat(), obs["DOK_PC1"].asFloat(),
                   obs["DOK_DAN"].asFloat(), prenos::Cislo(obs["DOK_KUS"].asFloat()));
    z.Zavri("POLOZKY");
    z.Zavri("DOKLAD");
  });
  // Runs after a failed or refused export too, so the content does not stay filled; trouble here
  // does not change the result in ok.
  try {
    obs.close();
    obs.emptyTable();
  } catch (const std::exception&) {
    // The file is written (or its failure told); the next document that
    // uses the content empties it again.
  }
  return ok;
}
