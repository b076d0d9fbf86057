// Transfer files read back: the year carried over into an empty store
// (catalog, customers, stock and open loans, each compared with the rows
// they came from), supplier deliveries and price lists of outside
// programs, and the files that are refused with nothing stored.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "core/windows/ukaz.h"
#include "core/dlouhe_kroky.h"
#include "tests/support/kroky_zkouska.h"
#include "tests/core/failingwrite.h"
#include "tests/transfer/prenos_fixture.h"
#include "transfer/prenos_mapy.h"

namespace {

class Import : public PrenosFixture {
 protected:
  // Rows of a table in the order of its index: the fields of the list that
  // a file carries both ways, by their types.
  static QStringList obsah(TData& d, const char* klic, const char* index,
                           const std::vector<prenos::Pole>& pole,
                           const std::function<bool(db::Table&)>& vybrat = {}) {
    db::Table t(d.database(), QString::fromLatin1(klic));
    if (!t.open()) return {QStringLiteral("(tabulka nejde otevřít)")};
    t.setIndex(QString::fromLatin1(index));
    QStringList r;
    for (t.first(); !t.eof(); t.next()) {
      if (vybrat && !vybrat(t)) continue;
      QStringList v;
      for (const prenos::Pole& p : pole) {
        if (p.zapis == prenos::Forma::Nic || p.cteni == prenos::Cteni::Nic) continue;
        db::FieldRef f = t[QString::fromLatin1(p.pole)];
        switch (f.def().type) {
          // A number without a value travels as 0.
          case db::FieldType::Float: v << QString::number(f.asFloat(), 'g', 15); break;
          case db::FieldType::SmallInt:
          case db::FieldType::Integer: v << QString::number(f.asInteger()); break;
          case db::FieldType::Boolean: v << (f.asBoolean() ? "1" : "0"); break;
          case db::FieldType::Date: v << f.asDate().toString(Qt::ISODate); break;
          default: v << f.asString(); break;
        }
      }
      r << v.join(QLatin1Char('|'));
    }
    return r;
  }

  // The file of these lines is refused with the message and every table a
  // transfer writes stays as it was.
  void odmitnut(const QStringList& radky, const QString& zprava) {
    const QStringList tabulky = {"SOR", "SKL", "DEP", "ZAP", "SKP", "PPU", "PPD", "PUJ", "CIS",
                                 "EXT", "EXP"};
    ui::Messages::clearRecorded();
    const Snapshot pred = snapshot(tabulky);
    importuj(soubor("spatny.xml", radky));
    EXPECT_EQ(messages(), QStringList{zprava});
    EXPECT_EQ(snapshot(tabulky), pred);
  }

  // The stored values of the only row of the table; none, and a failed
  // check, unless the table holds exactly one row.
  static Values jedinyRadek(TData& d, const char* klic) {
    db::Table t(d.database(), QString::fromLatin1(klic));
    EXPECT_TRUE(t.open()) << klic;
    EXPECT_EQ(t.recordCount(), 1) << klic;
    if (t.recordCount() != 1) return {};
    t.first();
    return rowValues(t);
  }
  // The values of the fields as text, in the order given.
  static QStringList texty(const Values& v, std::initializer_list<const char*> pole) {
    QStringList r;
    for (const char* p : pole) r << v.value(QString::fromLatin1(p)).toString();
    return r;
  }

  // The stock and loans of the old year: the catalog of the fixture with
  // the cards of katalog(), two customers with visible and hidden sites,
  // property stock and loans (one to a hidden site).
  void staryRok() {
    katalog();
    setFields(QStringLiteral("SOR"), {QStringLiteral("000200")}, {{"SOR_SKL", true}});
    setFields(QStringLiteral("SKL"), {QStringLiteral("000200"), QStringLiteral("01")},
              {{"SKL_STP", 6.0}, {"SKL_POP", 6.0}});
    setFields(QStringLiteral("SOR"), {QStringLiteral("000200")}, {{"SOR_MAJ", 6.0}});
    radek("EXT", {{"EXT_KOD", QStringLiteral("0000010")},
                  {"EXT_NAC", QString::fromUtf8("Mosty Žďár s.r.o.")},
                  {"EXT_ICO", QStringLiteral("25123456")},
                  {"EXT_ULI", QString::fromUtf8("Dlouhá 1/2")},
                  {"EXT_POR", QDate(2019, 5, 6)},
                  {"EXT_SPL", 21.0},
                  {"EXT_OLD", QStringLiteral("N")},
                  {"EXT_DLU", 10.5},
                  {"EXT_CEP", QStringLiteral("A")}});
    radek("EXP", {{"POS_HLA", QStringLiteral("0000010")},
                  {"POS_KOD", QStringLiteral("001")},
                  {"POS_FIR", QString::fromUtf8("Most přes Oslavu")},
                  {"POS_KO1", QString::fromUtf8("Petr Černý")},
                  {"POS_TE1", QStringLiteral("603 111 222")},
                  {"POS_DLU", 7.25},
                  {"POS_OLD", QStringLiteral("N")}});
    radek("EXP", {{"POS_HLA", QStringLiteral("0000010")},
                  {"POS_KOD", QStringLiteral("002")},
                  {"POS_FIR", QStringLiteral("Skryta stavba")},
                  {"POS_OLD", QStringLiteral("A")}});
    radek("EXT", {{"EXT_KOD", QStringLiteral("0000011")},
                  {"EXT_NAC", QStringLiteral("Skryty odberatel")},
                  {"EXT_OLD", QStringLiteral("A")}});
    auto pujc = [&](const char* pos, const QString& kav, double kusy) {
      ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000010"), QString::fromLatin1(pos),
                                      QStringLiteral("Mosty"), kav, QStringLiteral("0000000001"),
                                      QStringLiteral("001"), 0, 0, kusy, QDate(2026, 3, 1)));
    };
    pujc("001", karta, 4);
    pujc("001", QStringLiteral("000200"), 2);
    pujc("002", karta, 1);
  }

  static QStringList ucty(TData& d) {
    db::Table t(d.database(), QStringLiteral("SKP"));
    t.open();
    t.setIndex(QStringLiteral("KAV"));
    QStringList r;
    for (t.first(); !t.eof(); t.next())
      if (t["SKL_STA"].asFloat() != 0)
        r << QStringLiteral("%1/%2 %3 %4")
                 .arg(t["SKL_EXT"].asString(), t["SKL_POS"].asString(), t["SKL_KAV"].asString())
                 .arg(t["SKL_STA"].asFloat());
    return r;
  }
  static QMap<QString, double> stavy(TData& d, const char* pole) {
    db::Table t(d.database(), QStringLiteral("SKL"));
    t.open();
    t.setIndex(QStringLiteral("KAV"));
    QMap<QString, double> r;
    for (t.first(); !t.eof(); t.next())
      if (t[pole].asFloat() != 0)
        r.insert(t["SKL_KAV"].asString() + QLatin1Char('/') + t["SKL_IND"].asString(),
                 t[pole].asFloat());
    return r;
  }
};

TEST_F(Import, TheYearIsCarriedOverIntoANewStore) {
  staryRok();
  const struct {
    const char* prikaz;
    const char* jmeno;
  } exporty[] = {{"ExportSortimentu", "sor.xml"},
                 {"ExportOdberatelu", "odb.xml"},
                 {"ExportSkladuPujcovna", "stav.xml"},
                 {"ExportZapujcek", "zap.xml"}};
  for (const auto& e : exporty) {
    vyberSoubor(cesta(QString::fromLatin1(e.jmeno)));
    prikaz(e.prikaz);
  }
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  auto neVyrazena = [](db::Table& t) { return !t["SOR_OLD"].asBoolean(); };
  auto neVyrazenaVarianta = [](db::Table& t) { return t["SKL_KAV"].asString() != "000124"; };
  auto viditelny = [](db::Table& t) { return t["EXT_OLD"].asString() != QLatin1String("A"); };
  auto viditelna = [](db::Table& t) { return t["POS_OLD"].asString() != QLatin1String("A"); };
  const QStringList karty = obsah(data, "SOR", "KAV", prenos::PoleKarty(), neVyrazena);
  const QStringList varianty =
      obsah(data, "SKL", "KAV", prenos::PoleVarianty(), neVyrazenaVarianta);
  const QStringList odberatele = obsah(data, "EXT", "KOD", prenos::PoleOdberatele(), viditelny);
  const QStringList pobocky = obsah(data, "EXP", "KOD", prenos::PolePobocky(), viditelna);
  QMap<QString, double> stp = stavy(data, "SKL_STP");
  stp.remove(QStringLiteral("000124/05"));  // no stock
  ASSERT_EQ(stp.size(), 2);

  JinySklad novy(QStringLiteral("0001"));
  Prepni prepni(novy);
  for (const auto& e : exporty) importuj(cesta(QString::fromLatin1(e.jmeno)));

  EXPECT_EQ(obsah(novy.data, "SOR", "KAV", prenos::PoleKarty()), karty);
  EXPECT_EQ(obsah(novy.data, "SKL", "KAV", prenos::PoleVarianty()), varianty);
  EXPECT_EQ(obsah(novy.data, "EXT", "KOD", prenos::PoleOdberatele()), odberatele);
  EXPECT_EQ(obsah(novy.data, "EXP", "KOD", prenos::PolePobocky()), pobocky);
  // The stock as a receipt from the own branch.
  EXPECT_EQ(stavy(novy.data, "SKL_STP"), stp);
  const Values prijemka = jedinyRadek(novy.data, "PPU");
  ASSERT_FALSE(prijemka.isEmpty());
  EXPECT_EQ(texty(prijemka, {"HLA_DO1", "HLA_DO2", "HLA_ORG", "HLA_NAC", "HLA_TYP"}),
            (QStringList{"0000000071", "0000000000", "0001", QString::fromUtf8("Centrála"), "001"}));
  EXPECT_EQ(prijemka["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(prijemka["HLA_DVY"].toDate(), QDate(2026, 12, 15));
  EXPECT_DOUBLE_EQ(prijemka["HLA_PCA"].toDouble(), 10 * 119.0 + 6 * 12.5);
  EXPECT_DOUBLE_EQ(prijemka["HLA_NCA"].toDouble(), 10 * 10.0 + 6 * 8.75);
  // The open loans: one loan for the visible site; the hidden site was not
  // carried over with the customers, so its loan is reported and left out.
  EXPECT_EQ(ucty(novy.data),
            (QStringList{"0000010/001 000123 4", "0000010/001 000200 2"}));
  const Values zapujcka = jedinyRadek(novy.data, "PUJ");
  ASSERT_FALSE(zapujcka.isEmpty());
  EXPECT_EQ(texty(zapujcka, {"HLA_DO1", "HLA_ODB", "HLA_ODP", "HLA_NAC", "HLA_CEN"}),
            (QStringList{"0000000501", "0000010", "001", QString::fromUtf8("Most přes Oslavu"), "A"}));
  EXPECT_EQ(zapujcka["HLA_DVS"].toDate(), QDate(2026, 12, 15));

  db::Table zap(novy.data.database(), QStringLiteral("ZAP"));
  ASSERT_TRUE(zap.open());
  EXPECT_EQ(zap.recordCount(), 2);
  for (zap.first(); !zap.eof(); zap.next()) {
    EXPECT_EQ(zap["ZAP_DOK"].asString(), QStringLiteral("0000000501"));
    EXPECT_EQ(zap["ZAP_OPE"].asString(), QStringLiteral("001"));
  }
  {
    db::Table sor(novy.data.database(), QStringLiteral("SOR"));
    sor.open();
    sor.setIndex(QStringLiteral("KAV"));
    ASSERT_TRUE(sor.findKey({karta}));
    EXPECT_DOUBLE_EQ(sor["SOR_PUJ"].asFloat(), 4.0);
    EXPECT_DOUBLE_EQ(sor["SOR_MAJ"].asFloat(), 10.0);
  }
  EXPECT_EQ(messages(), (QStringList{TDataImport::ZpravaKonecDokladu("0000010", "001"),
                                     QString::fromUtf8("Odběratel 0000010002 nenalezen ")}));

  // The catalog files once more: nothing is added or changed.
  ui::Messages::clearRecorded();
  const QStringList kartyPred = obsah(novy.data, "SOR", "KAV", prenos::PoleKarty());
  const QStringList odbPred = obsah(novy.data, "EXT", "KOD", prenos::PoleOdberatele());
  importuj(cesta(QStringLiteral("sor.xml")));
  importuj(cesta(QStringLiteral("odb.xml")));
  EXPECT_EQ(obsah(novy.data, "SOR", "KAV", prenos::PoleKarty()), kartyPred);
  EXPECT_EQ(obsah(novy.data, "EXT", "KOD", prenos::PoleOdberatele()), odbPred);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Import, SupplierDeliveryBecomesAReceiptFromTheSupplierMatchedByItsWholeIco) {
  {
    db::Table dod(data.database(), QStringLiteral("DOD"));
    ASSERT_TRUE(dod.open());
    for (dod.first(); !dod.eof(); dod.next()) {
      dod.edit();
      dod["DOD_ICO"] = dod["DOD_KOD"].asString() == "000001" ? QStringLiteral("12345678")
                                                             : QStringLiteral("1234");
      ASSERT_TRUE(dod.post());
    }
  }
  // Written with decimal points, as an outside program may write them.
  auto dodavka = [&](const char* ico) {
    return soubor("dod.xml",
                  {R"(<DOKLAD TYP="Dod" VERZE="1.00">)",
                   QStringLiteral(R"(  <HLAVICKA DOKLAD="D-1" VYSTAVENO="14.12.2026" POZNAMKA="Pozn&amp;#xE1;mka" DODAVATEL="%1" FAKTURA="FA-77" FAKTCENA="1500.5">)")
                       .arg(QString::fromLatin1(ico)),
                   "  </HLAVICKA>",
                   R"(  <POLOZKA KARTA="000123" VARIANTA="01" KUSY="2.5" NC1="11" PC1="1" NAZEV="x">)",
                   "  </POLOZKA>",
                   R"(  <POLOZKA KARTA="000123" VARIANTA="02" KUSY="3.5" NC1="11" PC1="1" NAZEV="x">)",
                   "  </POLOZKA>",
                   R"(  <POLOZKA KARTA="000123" VARIANTA="000" KUSY="3" NC1="55.5">)",
                   "  </POLOZKA>",
                   R"(  <POLOZKA KARTA="000777" VARIANTA="01" KUSY="1">)",
                   "  </POLOZKA>",
                   R"(  <POLOZKA KARTA="000123" VARIANTA="09" KUSY="1">)",
                   "  </POLOZKA>",
                   "</DOKLAD>"});
  };
  // A supplier whose number only begins with the file's, an empty number
  // and an unknown one: nothing is created.
  for (const char* ico : {"123", "", "99999999"}) {
    SCOPED_TRACE(ico);
    ui::Messages::clearRecorded();
    const Snapshot pred = snapshot({"SOR", "SKL", "DEP", "PPD", "CIS"});
    importuj(dodavka(ico));
    EXPECT_EQ(messages(),
              QStringList{QString::fromUtf8("IČO ") + QString::fromLatin1(ico) +
                          QString::fromUtf8(" nenalezeno ")});
    EXPECT_EQ(snapshot({"SOR", "SKL", "DEP", "PPD", "CIS"}), pred);
  }
  // The delivery list's F9 takes the file as the main-window command does.
  ui::Messages::clearRecorded();
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    vyberSoubor(dodavka("12345678"));
    press(Qt::Key_F9);
  });
  EXPECT_EQ(messages(), (QStringList{QString::fromUtf8("Karta 000777/01 není v sortimentu "),
                                     QString::fromUtf8("Karta 000123/09 není ve skladu ")}));
  const Values h = stored("PPD", QStringLiteral("0000000042"));
  ASSERT_FALSE(h.isEmpty());
  EXPECT_EQ(h["HLA_ODB"].toString(), QStringLiteral("000001"));
  EXPECT_EQ(h["HLA_NAC"].toString(), QString::fromUtf8("Alfa Bednění s.r.o."));
  EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("FA-77"));
  EXPECT_DOUBLE_EQ(h["HLA_FAC"].toDouble(), 1500.5);
  EXPECT_EQ(h["HLA_DDO"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(h["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  // Halves go to the even neighbour; price list "A" includes VAT, so 119 is
  // posted as 100 whatever the last window left as the price basis.
  EXPECT_EQ(journal(QStringLiteral("0000000042")),
            (QStringList{"001 000123/01 2 200", "001 000123/02 4 400", "001 000123/03 3 300"}));
  EXPECT_EQ(data.TypCenDph, 1);
  const Figures f = figures(karta);
  EXPECT_DOUBLE_EQ(f.stp.value("01"), 12.0);
  EXPECT_DOUBLE_EQ(f.stp.value("02"), 4.0);
  EXPECT_DOUBLE_EQ(f.stp.value("03"), 3.0);
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 9 * 119.0);
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 2 * 10.0 + 4 * 20.0 + 3 * 55.5);
  EXPECT_EQ(fieldOf(QStringLiteral("SKL"), QStringLiteral("KAV"), {karta, QStringLiteral("03")},
                    QStringLiteral("SKL_SNC"))
                .toDouble(),
            55.5);
  EXPECT_EQ(counter("CIS_PPD"), QStringLiteral("42"));
}

TEST_F(Import, PriceListUpdatesTheDescriptionOfCardsAndAddsNewOnesWithTheirVariant) {
  struct Case {
    const char* typ;
    const char* nova;  // the new card of the case
    double snc;
  } cases[] = {{"XRV", "000500", 7.5}, {"KORB", "000501", 8.0}, {"JINY", "000502", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typ);
    data.TypImportu = QString::fromLatin1(c.typ);
    importuj(soubor("prc.xml",
                    {R"(<DOKLAD TYP="Prc" VERZE="1.00">)",
                     R"(  <HLAVICKA DOKLAD="C-1" VYSTAVENO="01.12.2026" POZNAMKA="">)",
                     "  </HLAVICKA>",
                     R"(  <POLOZKA KARTA="000123" NAZEV="Panel 120 &amp;#xE8;erven&amp;#xFD;" SKUPINA="020" PC1="999" DPH="21" SKL="" OLD="" HMOTNOST="12,5" BALENI="4">)",
                     R"(    <VARIANTA VAR="07" CNE="1" PO2="2">)",
                     "    </VARIANTA>",
                     "  </POLOZKA>",
                     R"(  <VARIANTA VAR="99" CNE="1" PO2="1">)",
                     "  </VARIANTA>",
                     QStringLiteral(R"(  <POLOZKA KARTA="%1" NAZEV="Nov&amp;#xE1; stojka" EAN="123" SKUPINA="030" MJEDNOTKA="ks" PC1="10" PC2="9" PC3="8" PC4="7" PC5="6" DPH="21" SKL="A" OLD="A">)").arg(QString::fromLatin1(c.nova)),
                     R"(    <VARIANTA VAR="01" CNE="7,5" PO2="8">)",
                     "    </VARIANTA>",
                     "  </POLOZKA>",
                     "</DOKLAD>"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.setIndex(QStringLiteral("KAV"));
    ASSERT_TRUE(sor.findKey({karta}));
    EXPECT_EQ(sor["SOR_NAC"].asString(), QString::fromUtf8("Panel 120 červený"));
    EXPECT_EQ(sor["SOR_SKU"].asString(), QStringLiteral("020"));
    EXPECT_DOUBLE_EQ(sor["SOR_PC1"].asFloat(), 119.0);  // prices stay
    EXPECT_DOUBLE_EQ(sor["SOR_DAN"].asFloat(), 21.0);
    EXPECT_DOUBLE_EQ(sor["SOR_HMO"].asFloat(), 12.5);
    EXPECT_EQ(sor["SOR_BAL"].asInteger(), 4);
    EXPECT_FALSE(sor["SOR_SKL"].asBoolean());
    const QString nova = QString::fromLatin1(c.nova);
    ASSERT_TRUE(sor.findKey({nova}));
    EXPECT_EQ(sor["SOR_NAC"].asString(), QString::fromUtf8("Nová stojka"));
    EXPECT_DOUBLE_EQ(sor["SOR_PC1"].asFloat(), 10.0);
    EXPECT_DOUBLE_EQ(sor["SOR_PC5"].asFloat(), 6.0);
    EXPECT_TRUE(sor["SOR_SKL"].asBoolean());
    EXPECT_TRUE(sor["SOR_OLD"].asBoolean());
    // An existing card gets no variant; the new one gets the list's.
    EXPECT_EQ(figures(karta).stp.keys(), (QStringList{"01", "02"}));
    EXPECT_EQ(figures(nova).stp.keys(), QStringList{"01"});
    EXPECT_EQ(fieldOf(QStringLiteral("SKL"), QStringLiteral("KAV"), {nova, QStringLiteral("01")},
                      QStringLiteral("SKL_SNC"))
                  .toDouble(),
              c.snc);
  }
}

// Files that are not transfer files of this format, whatever way they are
// damaged, are refused whole with the reason in Czech.
TEST_F(Import, FilesThatAreRefusedStoreNothing) {
  const QString poskozen = QString::fromUtf8("Soubor poškozen, nebo špatný formát.\n");
  const QString nic = QString::fromUtf8("\nNic nebylo uloženo.");
  const QStringList vydejka = {
      R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
      R"(  <HLAVICKA DOKLAD="0000000042" VYSTAVENO="15.12.2026" STOCK_SOURCE="0002" STOCK_DESTINATION="0001" UCEL="V01" POCET_POLOZEK="1">)",
      "  </HLAVICKA>",
      "  <POLOZKY>",
      R"(    <POLOZKA KARTA="000123" VARIANTA="01" NAZEV="Panel 120" NC1="10,00" PC1="119,00" DPH="19" KUSY="4">)",
      "    </POLOZKA>",
      "  </POLOZKY>",
      "</DOKLAD>"};
  auto s = [&](int radek, const QString& z, const QString& na) {
    QStringList r = vydejka;
    r[radek].replace(z, na);
    return r;
  };
  struct Case {
    const char* jak;
    QStringList radky;
    QString zprava;
  } cases[] = {
      {"truncated", vydejka.mid(0, 5), poskozen + QString::fromUtf8("soubor je neúplný (končí na řádku 6)") + nic},
      {"another version", s(0, "1.00", "2.00"),
       QString::fromUtf8("Neplatný formát dat nebo jiná verze exportu ;")},
      {"without TYP", s(0, R"(TYP="Vyd")", ""),
       poskozen + QString::fromUtf8("řádek 2: doklad bez typu (TYP)") + nic},
      {"unknown kind", s(0, R"("Vyd")", R"("Xyz")"),
       QString::fromUtf8("Soubor obsahuje doklad neznámého typu \"Xyz\"; nic nebylo uloženo.")},
      {"for another branch", s(1, R"(STOCK_DESTINATION="0001")", R"(STOCK_DESTINATION="0003")"),
       QString::fromUtf8(
           "Výdejka 0000000042 je určena pobočce 0003, ne této pobočce 0001; příjemka nebyla vytvořena.")},
      {"from an unknown branch", s(1, R"(STOCK_SOURCE="0002")", R"(STOCK_SOURCE="0009")"),
       QString::fromUtf8("Pobočka 0009 nenalezena ; příjemka nebyla vytvořena.")},
      {"a quantity that is no number", s(4, R"(KUSY="4")", R"(KUSY="čtyři")"),
       poskozen +
           QString::fromUtf8("doklad Vyd 0000000042 (řádek 2) je odmítnut, "
                             "řádek 6: hodnota \"čtyři\" atributu KUSY prvku POLOZKA není číslo") +
           nic},
      {"a date of another form", s(1, "15.12.2026", "2026-12-15"),
       poskozen +
           QString::fromUtf8(
               "doklad Vyd 0000000042 (řádek 2) je odmítnut, "
               "řádek 3: hodnota \"2026-12-15\" atributu VYSTAVENO prvku HLAVICKA není datum ve tvaru dd.mm.rrrr") +
           nic},
      {"no document", QStringList{"<ZAPUJCKY>", "</ZAPUJCKY>"},
       poskozen + QString::fromUtf8("soubor neobsahuje žádný doklad") + nic},
      {"nested 200 000 elements deep",
       QStringList{QStringLiteral("<A>").repeated(200000)} + vydejka +
           QStringList{QStringLiteral("</A>").repeated(200000)},
       poskozen + QString::fromUtf8("řádek 2: prvky jsou do sebe vnořeny hlouběji než 64 úrovní") + nic},
      // The XML reader's reasons, in Czech.
      {"tags that do not match", s(5, "</POLOZKA>", "</POLOZKY>"),
       poskozen + QString::fromUtf8("řádek 7: chybný zápis XML, sloupec 14 (koncová značka "
                                    "neodpovídá počáteční)") + nic},
      {"an attribute twice", s(4, R"(KUSY="4")", R"(KUSY="4" KUSY="5")"),
       poskozen + QString::fromUtf8("řádek 6: chybný zápis XML, sloupec 112 (atribut KUSY je v "
                                    "prvku dvakrát)") + nic},
      {"an ampersand of no entity", s(4, "Panel 120", "Panel & 120"),
       poskozen + QString::fromUtf8("řádek 6: chybný zápis XML, sloupec 57 (očekáváno \"#\" nebo "
                                    "písmeno, nalezeno \" \")") + nic},
      {"an entity not declared", s(4, "Panel 120", "Panel &x; 120"),
       poskozen + QString::fromUtf8("řádek 6: chybný zápis XML, sloupec 58 (entita \"x\" není "
                                    "deklarována)") + nic},
      {"content after the document", vydejka + QStringList{"<DOKLAD>"},
       poskozen + QString::fromUtf8("řádek 10: chybný zápis XML, sloupec 8 (za koncem dokumentu "
                                    "následuje další obsah)") + nic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    odmitnut(c.radky, c.zprava);
  }
  // The file as it should be is taken.
  ui::Messages::clearRecorded();
  importuj(soubor("dobry.xml", vydejka));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(journal(QStringLiteral("0000000021")), QStringList{"003 000123/01 4 400"});
}

// A number that does not fit its field (pieces a line moves below 0
// among them), a number that is not a plain one (an exponent where the
// files write none, "inf", "NaN"), or a key longer than its field,
// refuses the document whole: nothing is stored, nothing is cut into
// another key, and the message names the document, the element, the
// attribute and the value.
TEST_F(Import, NumbersAndKeysThatDoNotFitTheirFieldsAreRefused) {
  addSite(QStringLiteral("0000010"), QStringLiteral("001"));
  setFields(QStringLiteral("EXT"), {QStringLiteral("0000010")}, {{"EXT_CEP", QVariant(QStringLiteral("A"))}});
  radek("DOD", {{"DOD_KOD", QStringLiteral("000007")}, {"DOD_ICO", QStringLiteral("12345678")},
                {"DOD_FIR", QStringLiteral("Dodavatel")}});
  const QStringList vyd = {
      R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
      R"(  <HLAVICKA DOKLAD="0000000042" VYSTAVENO="15.12.2026" STOCK_SOURCE="0002" STOCK_DESTINATION="0001" UCEL="V01" POCET_POLOZEK="1">)",
      "  </HLAVICKA>",
      R"(  <POLOZKA KARTA="000123" VARIANTA="01" NAZEV="Panel" NC1="10,00" PC1="119,00" DPH="19" KUSY="4">)",
      "  </POLOZKA>",
      "</DOKLAD>"};
  const QStringList dod = {
      R"(<DOKLAD TYP="Dod"  VERZE="1.00" >)",
      R"(  <HLAVICKA DOKLAD="D1" DODAVATEL="12345678" FAKTURA="F1" FAKTCENA="100">)",
      "  </HLAVICKA>",
      R"(  <POLOZKA KARTA="000123" VARIANTA="01" NAZEV="Panel" NC1="10" PC1="11" KUSY="4">)",
      "  </POLOZKA>",
      "</DOKLAD>"};
  const QStringList zap = {
      "<ZAPUJCKY>",
      R"(<DOKLAD TYP="Zap"  VERZE="1.00" >)",
      R"(  <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000010" PROVOZOVNA="001" CENIK="A" POCET_POLOZEK="1">)",
      "  </HLAVICKA>",
      R"(  <POLOZKA KARTA="000123" NAZEV="Panel" KUSY="2">)",
      "  </POLOZKA>",
      "</DOKLAD>",
      "</ZAPUJCKY>"};
  const QStringList sor = {
      R"(<DOKLAD TYP="Sor"  VERZE="1.00" >)",
      R"(  <KARTA KAV="000900" NAC="A" PC1="10" DAN="21" BAL="1">)",
      "  </KARTA>",
      R"(  <VARIANTA KAV="000900" IND="01" SNC="5">)",
      "  </VARIANTA>",
      "</DOKLAD>"};
  const QStringList odb = {
      R"(<DOKLAD TYP="Odb"  VERZE="1.00" >)",
      R"(  <ODBERATEL KOD="0000077" NAC="Novy" SLE="5">)",
      "  </ODBERATEL>",
      R"(  <POBOCKA HLA="0000077" KOD="001" FIR="Stavba">)",
      "  </POBOCKA>",
      "</DOKLAD>"};
  auto s = [](QStringList r, int radek, const char* z, const char* na) {
    r[radek].replace(QString::fromUtf8(z), QString::fromUtf8(na));
    return r;
  };
  const QString cislo = QString::fromUtf8(" se nevejde do pole: ");
  const QString kusyPohybu = cislo + QString::fromUtf8("množství od 0 do 99 999 999,999");
  const QString castka = cislo + QString::fromUtf8("částka nejvýše 999 999 999,99");
  const QString neniCislo = QString::fromUtf8(" není číslo");
  const QString exponent =
      QString::fromUtf8(" není prosté číslo (exponent jen u čísel menších než 0,00001)");
  struct Case {
    const char* jak;
    QStringList radky;
    const char* doklad;  // how the message names the document
    const char* hodnota;  // the value, its attribute and element as the message names them
    QString proc;
  } cases[] = {
      {"10^30 pieces of an issue note", s(vyd, 3, "KUSY=\"4\"", "KUSY=\"1000000000000000000000000000000\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"1000000000000000000000000000000\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"100000000 pieces of an issue note", s(vyd, 3, "KUSY=\"4\"", "KUSY=\"100000000\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"100000000\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"10^20 pieces of a delivery", s(dod, 3, "KUSY=\"4\"", "KUSY=\"100000000000000000000\""),
       "doklad Dod D1 (řádek 2)", "řádek 5: hodnota \"100000000000000000000\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"10^30 pieces on loan", s(zap, 4, "KUSY=\"2\"", "KUSY=\"1000000000000000000000000000000\""),
       "doklad Zap (řádek 3)", "řádek 6: hodnota \"1000000000000000000000000000000\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"a price of 10^20", s(vyd, 3, "NC1=\"10,00\"", "NC1=\"100000000000000000000\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"100000000000000000000\" atributu NC1 prvku POLOZKA", castka},
      {"an invoice total of 10^30", s(dod, 1, "FAKTCENA=\"100\"", "FAKTCENA=\"1000000000000000000000000000000\""),
       "doklad Dod D1 (řádek 2)", "řádek 3: hodnota \"1000000000000000000000000000000\" atributu FAKTCENA prvku HLAVICKA", castka},
      {"a card price of 10^30", s(sor, 1, "PC1=\"10\"", "PC1=\"1000000000000000000000000000000\""),
       "doklad Sor (řádek 2)", "řádek 3: hodnota \"1000000000000000000000000000000\" atributu PC1 prvku KARTA", castka},
      {"a VAT rate of 10^20", s(sor, 1, "DAN=\"21\"", "DAN=\"100000000000000000000\""),
       "doklad Sor (řádek 2)", "řádek 3: hodnota \"100000000000000000000\" atributu DAN prvku KARTA",
       cislo + QString::fromUtf8("procenta od 0 do 100")},
      {"a package of 100000", s(sor, 1, "BAL=\"1\"", "BAL=\"100000\""),
       "doklad Sor (řádek 2)", "řádek 3: hodnota \"100000\" atributu BAL prvku KARTA",
       cislo + QString::fromUtf8("celé číslo od -32768 do 32767")},
      {"a discount of 150 %", s(odb, 1, "SLE=\"5\"", "SLE=\"150\""),
       "doklad Odb (řádek 2)", "řádek 3: hodnota \"150\" atributu SLE prvku ODBERATEL",
       cislo + QString::fromUtf8("procenta od 0 do 100")},
      // Negative pieces mean nothing in these documents: an issue note, a
      // delivery and open loans only bring pieces in.
      {"-5 pieces of an issue note", s(vyd, 3, "KUSY=\"4\"", "KUSY=\"-5\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"-5\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"-0,4 pieces of an issue note", s(vyd, 3, "KUSY=\"4\"", "KUSY=\"-0,4\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"-0,4\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"-5 pieces of a delivery", s(dod, 3, "KUSY=\"4\"", "KUSY=\"-5\""),
       "doklad Dod D1 (řádek 2)", "řádek 5: hodnota \"-5\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"-2 pieces on loan", s(zap, 4, "KUSY=\"2\"", "KUSY=\"-2\""),
       "doklad Zap (řádek 3)", "řádek 6: hodnota \"-2\" atributu KUSY prvku POLOZKA", kusyPohybu},
      {"1e5 pieces of an issue note", s(vyd, 3, "KUSY=\"4\"", "KUSY=\"1e5\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"1e5\" atributu KUSY prvku POLOZKA", exponent},
      {"1E5 pieces on loan", s(zap, 4, "KUSY=\"2\"", "KUSY=\"1E5\""),
       "doklad Zap (řádek 3)", "řádek 6: hodnota \"1E5\" atributu KUSY prvku POLOZKA", exponent},
      {"1e308 pieces of a delivery", s(dod, 3, "KUSY=\"4\"", "KUSY=\"1e308\""),
       "doklad Dod D1 (řádek 2)", "řádek 5: hodnota \"1e308\" atributu KUSY prvku POLOZKA", exponent},
      {"a price of NaN", s(vyd, 3, "NC1=\"10,00\"", "NC1=\"NaN\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"NaN\" atributu NC1 prvku POLOZKA", neniCislo},
      {"an invoice total of inf", s(dod, 1, "FAKTCENA=\"100\"", "FAKTCENA=\"inf\""),
       "doklad Dod D1 (řádek 2)", "řádek 3: hodnota \"inf\" atributu FAKTCENA prvku HLAVICKA", neniCislo},
      {"a card price of 1,5E3", s(sor, 1, "PC1=\"10\"", "PC1=\"1,5E3\""),
       "doklad Sor (řádek 2)", "řádek 3: hodnota \"1,5E3\" atributu PC1 prvku KARTA", exponent},
      {"a customer's discount of NaN", s(odb, 1, "SLE=\"5\"", "SLE=\"NaN\""),
       "doklad Odb (řádek 2)", "řádek 3: hodnota \"NaN\" atributu SLE prvku ODBERATEL", neniCislo},
      {"a card of 7 characters in an issue note", s(vyd, 3, "KARTA=\"000123\"", "KARTA=\"1234567\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 5: hodnota \"1234567\" atributu KARTA prvku POLOZKA",
       QString::fromUtf8(" je delší než číslo karty (6 znaků)")},
      {"a variant of 4 characters in a delivery", s(dod, 3, "VARIANTA=\"01\"", "VARIANTA=\"0001\""),
       "doklad Dod D1 (řádek 2)", "řádek 5: hodnota \"0001\" atributu VARIANTA prvku POLOZKA",
       QString::fromUtf8(" je delší než kód varianty (3 znaky)")},
      {"a branch of 5 characters", s(vyd, 1, "STOCK_SOURCE=\"0002\"", "STOCK_SOURCE=\"00002\""),
       "doklad Vyd 0000000042 (řádek 2)", "řádek 3: hodnota \"00002\" atributu STOCK_SOURCE prvku HLAVICKA",
       QString::fromUtf8(" je delší než číslo pobočky (4 znaky)")},
      {"a customer of 8 characters on loan", s(zap, 2, "ODBERATEL=\"0000010\"", "ODBERATEL=\"00000010\""),
       "doklad Zap (řádek 3)", "řádek 4: hodnota \"00000010\" atributu ODBERATEL prvku HLAVICKA",
       QString::fromUtf8(" je delší než kód odběratele (7 znaků)")},
      {"a site of 4 characters on loan", s(zap, 2, "PROVOZOVNA=\"001\"", "PROVOZOVNA=\"0001\""),
       "doklad Zap (řádek 3)", "řádek 4: hodnota \"0001\" atributu PROVOZOVNA prvku HLAVICKA",
       QString::fromUtf8(" je delší než kód pobočky odběratele (3 znaky)")},
      {"a card of 7 characters on loan", s(zap, 4, "KARTA=\"000123\"", "KARTA=\"0001234\""),
       "doklad Zap (řádek 3)", "řádek 6: hodnota \"0001234\" atributu KARTA prvku POLOZKA",
       QString::fromUtf8(" je delší než číslo karty (6 znaků)")},
      {"a card of 7 characters in the catalog", s(sor, 1, "KAV=\"000900\"", "KAV=\"0009001\""),
       "doklad Sor (řádek 2)", "řádek 3: hodnota \"0009001\" atributu KAV prvku KARTA",
       QString::fromUtf8(" je delší než číslo karty (6 znaků)")},
      {"a variant of 4 characters in the catalog", s(sor, 3, "IND=\"01\"", "IND=\"0001\""),
       "doklad Sor (řádek 2)", "řádek 5: hodnota \"0001\" atributu IND prvku VARIANTA",
       QString::fromUtf8(" je delší než kód varianty (3 znaky)")},
      {"a customer of 8 characters", s(odb, 1, "KOD=\"0000077\"", "KOD=\"00000019\""),
       "doklad Odb (řádek 2)", "řádek 3: hodnota \"00000019\" atributu KOD prvku ODBERATEL",
       QString::fromUtf8(" je delší než kód odběratele (7 znaků)")},
      {"a site's customer of 8 characters", s(odb, 3, "HLA=\"0000077\"", "HLA=\"00000777\""),
       "doklad Odb (řádek 2)", "řádek 5: hodnota \"00000777\" atributu HLA prvku POBOCKA",
       QString::fromUtf8(" je delší než kód odběratele (7 znaků)")},
      {"a site of 4 characters", s(odb, 3, "KOD=\"001\"", "KOD=\"0001\""),
       "doklad Odb (řádek 2)", "řádek 5: hodnota \"0001\" atributu KOD prvku POBOCKA",
       QString::fromUtf8(" je delší než kód pobočky odběratele (3 znaky)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    odmitnut(c.radky, QString::fromUtf8("Soubor poškozen, nebo špatný formát.\n") +
                          QString::fromUtf8(c.doklad) + QString::fromUtf8(" je odmítnut, ") +
                          QString::fromUtf8(c.hodnota) + c.proc +
                          QString::fromUtf8("\nNic nebylo uloženo."));
  }

  // The largest numbers that fit are taken.
  ui::Messages::clearRecorded();
  importuj(soubor("dobry.xml", s(vyd, 3, "KUSY=\"4\"", "KUSY=\"99999999\"")));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(journal(QStringLiteral("0000000021")).size(), 1);
  EXPECT_DOUBLE_EQ(stp("01"), 10.0 + 99999999.0);
  // The smallest numbers come in the exponent form the files write them in.
  ui::Messages::clearRecorded();
  importuj(soubor("maly.xml", s(sor, 1, "DAN=\"21\"", "DAN=\"21\" HMO=\"1,5E-6\"")));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  db::Table karty(data.database(), QStringLiteral("SOR"));
  ASSERT_TRUE(karty.open());
  karty.setIndex(QStringLiteral("KAV"));
  ASSERT_TRUE(karty.findKey({QStringLiteral("000900")}));
  EXPECT_DOUBLE_EQ(karty["SOR_HMO"].asFloat(), 1.5e-6);
}

// An issue note or a delivery received before (the same file chosen twice,
// or imported again after an import that broke off) is received again only
// when the user says so; No is the default and stores nothing, and the
// other documents of the file are received.
TEST_F(Import, ADocumentReceivedBeforeIsReceivedAgainOnlyWhenTheUserSaysSo) {
  {
    db::Table dod(data.database(), QStringLiteral("DOD"));
    ASSERT_TRUE(dod.open());
    ASSERT_TRUE(dod.findKey({QStringLiteral("000001")}) || (dod.first(), !dod.eof()));
    dod.edit();
    dod["DOD_ICO"] = QStringLiteral("12345678");
    ASSERT_TRUE(dod.post());
  }
  auto vydejka = [](const char* cislo, const char* kusy) {
    return QStringList{
        R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
        QStringLiteral(R"(  <HLAVICKA DOKLAD="%1" VYSTAVENO="15.12.2026" STOCK_SOURCE="0002" STOCK_DESTINATION="0001" UCEL="V01" POCET_POLOZEK="1">)")
            .arg(QString::fromLatin1(cislo)),
        "  </HLAVICKA>",
        QStringLiteral(R"(  <POLOZKA KARTA="000123" VARIANTA="01" NAZEV="Panel" NC1="10,00" PC1="119,00" DPH="19" KUSY="%1">)")
            .arg(QString::fromLatin1(kusy)),
        "  </POLOZKA>",
        "</DOKLAD>"};
  };
  const QStringList dodavka = {
      R"(<DOKLAD TYP="Dod"  VERZE="1.00" >)",
      R"(  <HLAVICKA DOKLAD="D1" DODAVATEL="12345678" FAKTURA="FA-77" FAKTCENA="100">)",
      "  </HLAVICKA>",
      R"(  <POLOZKA KARTA="000123" VARIANTA="02" KUSY="5">)",
      "  </POLOZKA>",
      "</DOKLAD>"};
  // The first note arrives; the import breaks off before the second.
  importuj(soubor("prvni.xml", vydejka("0000000042", "4")));
  importuj(soubor("dodavka.xml", dodavka));
  ASSERT_EQ(journal(QStringLiteral("0000000021")), QStringList{"003 000123/01 4 400"});
  ASSERT_EQ(journal(QStringLiteral("0000000042")), QStringList{"001 000123/02 5 500"});
  const QString obe = soubor("obe.xml", QStringList{"<VYDEJKY>"} + vydejka("0000000042", "4") +
                                            vydejka("0000000043", "3") + QStringList{"</VYDEJKY>"});
  const QString otazka42 = QString::fromUtf8(
      "Výdejka 0000000042 pobočky 0002 již byla přijata (příjemka 0000000021); přijmout znovu ?");
  const QString otazkaDodavky = QString::fromUtf8(
      "Dodávka k faktuře FA-77 dodavatele 000001 Alfa Bednění s.r.o. již byla přijata (příjemka "
      "0000000042); přijmout znovu ?");
  const QStringList tabulky = {"SKL", "SOR", "DEP", "PPU", "PPD", "CIS"};

  // The recorder answers the default: No.
  ui::Messages::clearRecorded();
  Snapshot pred = snapshot(tabulky);
  importuj(soubor("dodavka.xml", dodavka));
  ASSERT_EQ(ui::Messages::recorded().size(), 1);
  EXPECT_EQ(ui::Messages::recorded()[0].text, otazkaDodavky);
  EXPECT_EQ(ui::Messages::recorded()[0].defaultButton, int(ui::Messages::No));
  EXPECT_EQ(ui::Messages::recorded()[0].answer, int(ui::Messages::No));
  EXPECT_EQ(snapshot(tabulky), pred);

  // The file of both notes again: No to the one received, the other arrives.
  ui::Messages::clearRecorded();
  importuj(obe);
  EXPECT_EQ(messages(), QStringList{otazka42});
  EXPECT_EQ(journal(QStringLiteral("0000000021")), QStringList{"003 000123/01 4 400"});
  EXPECT_EQ(journal(QStringLiteral("0000000022")), QStringList{"003 000123/01 3 300"});
  EXPECT_EQ(counter("CIS_PPU"), QStringLiteral("22"));

  // Yes receives the note again, under a new number.
  ui::Messages::clearRecorded();
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Yes); });
  importuj(soubor("prvni.xml", vydejka("0000000042", "4")));
  EXPECT_EQ(messages(), QStringList{otazka42});
  EXPECT_EQ(journal(QStringLiteral("0000000023")), QStringList{"003 000123/01 4 400"});
  EXPECT_EQ(fieldOf(QStringLiteral("PPU"), QStringLiteral("DO1"), {QStringLiteral("0000000023")},
                    QStringLiteral("HLA_DO2"))
                .toString(),
            QStringLiteral("0000000042"));
  // A note of the same number from another branch is another note.
  ui::Messages::clearRecorded();
  QStringList jina = vydejka("0000000042", "1");
  jina[1].replace(QStringLiteral("STOCK_SOURCE=\"0002\""), QStringLiteral("STOCK_SOURCE=\"0003\""));
  importuj(soubor("jina.xml", jina));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(journal(QStringLiteral("0000000024")), QStringList{"003 000123/01 1 100"});
}

// A file larger than the import takes is refused before it is read.
TEST_F(Import, AFileTooLargeIsRefusedBeforeItIsRead) {
  const QString velky = cesta(QStringLiteral("velky.xml"));
  {
    QFile f(velky);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(prenos::NejvetsiSoubor + 1));  // a sparse file: no disk is used
  }
  const QStringList tabulky = {"SOR", "SKL", "EXT", "EXP", "PPU", "PPD", "PUJ", "CIS"};
  const Snapshot pred = snapshot(tabulky);
  ui::Messages::clearRecorded();
  importuj(velky);
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                            "Soubor %1 má 33 MB, víc než největší přenosový soubor, který import "
                            "přijme (32 MB); nic nebylo uloženo.")
                                        .arg(velky)});
  EXPECT_EQ(snapshot(tabulky), pred);
}

// The limit holds while the file is read, whatever it is: a named pipe (or
// a file that grows while it is read) has no size beforehand, and the writer at its other end offers twice the
// limit. The import stops reading past the limit (the writer finds the
// pipe closed long before its end), says so and stores nothing.
TEST_F(Import, APipeBeyondTheLimitIsRefusedWhileItIsRead) {
  const QString roura = cesta(QStringLiteral("roura.xml"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(roura).constData(), 0600), 0) << std::strerror(errno);
  const qint64 nabidka = 2 * prenos::NejvetsiSoubor;
  std::atomic<qint64> zapsano{0};
  // A write to a pipe its reader closed fails with EPIPE, not a signal.
  struct sigaction ignoruj {}, puvodni {};
  ignoruj.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignoruj, &puvodni), 0);
  std::thread pisar([&] {
    const int fd = ::open(QFile::encodeName(roura).constData(), O_WRONLY);
    if (fd < 0) return;
    QByteArray kus = "<ZAPUJCKY>\n<DOKLAD TYP=\"Sor\" VERZE=\"1.00\">\n<KARTA KAV=\"000900\" NAC=\"";
    kus += QByteArray(64 * 1024 - kus.size(), 'x');
    while (zapsano < nabidka) {
      const ssize_t n = ::write(fd, kus.constData(), size_t(kus.size()));
      if (n <= 0) break;
      zapsano += n;
      kus.fill('x');
    }
    ::close(fd);
  });
  const QStringList tabulky = {"SOR", "SKL", "EXT", "EXP", "PPU", "PPD", "PUJ", "CIS"};
  const Snapshot pred = snapshot(tabulky);
  ui::Messages::clearRecorded();
  {
    // Straight to the import: the file dialog offers regular files only.
    OknaOhlasovna okna;
    EXPECT_FALSE(import->ImportSouboru(roura, okna));
  }
  // A writer still waiting for a reader (the import did not open the pipe)
  // is let go: it finds the pipe closed at its first write.
  const int uvolni = ::open(QFile::encodeName(roura).constData(), O_RDONLY | O_NONBLOCK);
  if (uvolni >= 0) ::close(uvolni);
  pisar.join();
  ::sigaction(SIGPIPE, &puvodni, nullptr);
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                            "Soubor %1 má 33 MB, víc než největší přenosový soubor, který import "
                            "přijme (32 MB); nic nebylo uloženo.")
                                        .arg(roura)});
  EXPECT_GT(zapsano.load(), prenos::NejvetsiSoubor);
  EXPECT_LT(zapsano.load(), prenos::NejvetsiSoubor + (qint64(1) << 20));
  EXPECT_EQ(snapshot(tabulky), pred);
}

TEST_F(Import, AFaultStoresNothingOfItsDocumentAndSaysWhatWasStoredBefore) {
  // Two documents: the customers are stored; the store refuses the variant
  // of the second one, so none of its cards is stored either.
  const Snapshot pred = snapshot({"SOR", "SKL"});
  FailingWrite odmitnuti(dir.path(), data.database().physicalName(QStringLiteral("SKL")), "INSERT");
  importuj(soubor("dva.xml",
                  {"<ZAPUJCKY>",
                   R"(<DOKLAD TYP="Odb"  VERZE="1.00" >)",
                   R"(  <ODBERATEL KOD="0000077" NAC="Nov&amp;#xFD;">)",
                   "  </ODBERATEL>",
                   "</DOKLAD>",
                   R"(<DOKLAD TYP="Sor"  VERZE="1.00" >)",
                   R"(  <KARTA KAV="000900" NAC="A">)",
                   "  </KARTA>",
                   R"(  <VARIANTA KAV="000900" IND="01">)",
                   "  </VARIANTA>",
                   R"(  <KARTA KAV="000901" NAC="B">)",
                   "  </KARTA>",
                   "</DOKLAD>",
                   "</ZAPUJCKY>"}));
  ASSERT_EQ(messages().size(), 1);
  const QString z = messages().first();
  EXPECT_TRUE(z.startsWith(QString::fromUtf8("Soubor poškozen, nebo špatný formát.\n"))) << z.toStdString();
  EXPECT_TRUE(z.endsWith(QString::fromUtf8(
      "\nPřed chybou bylo uloženo: odběratelé (nových odběratelů 1, poboček 0).")))
      << z.toStdString();
  EXPECT_EQ(snapshot({"SOR", "SKL"}), pred);
  EXPECT_EQ(fieldOf(QStringLiteral("EXT"), QStringLiteral("KOD"), {QStringLiteral("0000077")},
                    QStringLiteral("EXT_NAC"))
                .toString(),
            QString::fromUtf8("Nový"));
}

// The loans of a file are lent only within the card's free rental pieces
// (property stock of its variants less its reserved pieces) as they are
// when the loan is stored: a line over them is left out with the message
// the loan line's check gives, a card without variants is left out
// silently, a card the catalog lacks is told; the other lines are lent and
// the messages come in the order of the lines.
TEST_F(Import, LoanLinesOverTheFreePiecesAreLeftOut) {
  setFields(QStringLiteral("SOR"), {karta}, {{"SOR_PBL", 3.0}});  // 10 owned, 7 free
  addCard(QStringLiteral("000301"), {}, QStringLiteral("Kotva"), 3.0, 21.0);
  QString nadVolne;  // the loan line's own check of 8 pieces
  ASSERT_FALSE(data.KontrolaStavuKartaPujc(karta, 8, 0, 3, 3, &nadVolne));
  ASSERT_FALSE(nadVolne.isEmpty());
  // Each case lends to a site of its own (what lends is checked against
  // the property stock and the reserved pieces, which lending leaves as
  // they are).
  const struct {
    const char* jmeno;
    std::vector<std::pair<const char*, const char*>> radky;  // card, pieces
    QStringList zpravy;
    QStringList ucty, denik;
  } pripady[] = {
      {"all free pieces", {{"000123", "7"}}, {}, {"000123 7"}, {"000123 7"}},
      {"one piece over", {{"000123", "8"}}, {nadVolne}, {}, {}},
      {"card without variants", {{"000301", "1"}}, {}, {}, {}},
      {"lines in their order",
       {{"000123", "8"}, {"999999", "1"}, {"000301", "2"}, {"000123", "2"}, {"000123", "5"}},
       {nadVolne, ZpravyImportuPrenosu::ZpravaNeniVSortimentu(QStringLiteral("999999"))},
       {"000123 7"},
       {"000123 2", "000123 5"}},
  };
  int cislo = 0;
  for (const auto& c : pripady) {
    SCOPED_TRACE(c.jmeno);
    const QString pos = QStringLiteral("%1").arg(++cislo, 3, 10, QLatin1Char('0'));
    addSite(QStringLiteral("0000010"), pos);
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000010")}, {{"EXT_CEP", QVariant(QStringLiteral("A"))}});
    QStringList r{"<ZAPUJCKY>", R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)",
                  QStringLiteral(R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000010" PROVOZOVNA="%1" CENIK="A">)")
                      .arg(pos),
                  "    </HLAVICKA>"};
    for (const auto& [kav, kusy] : c.radky)
      r << QStringLiteral(R"(    <POLOZKA KARTA="%1" NAZEV="X" KUSY="%2">)")
               .arg(QString::fromLatin1(kav), QString::fromLatin1(kusy))
        << QStringLiteral("    </POLOZKA>");
    r << "  </DOKLAD>" << "</ZAPUJCKY>";
    ui::Messages::clearRecorded();
    importuj(soubor("zap.xml", r));
    EXPECT_EQ(messages(), c.zpravy + QStringList{QStringLiteral("Konec dokladu 0000010/") + pos});
    QStringList ucet, denik;
    const QString site = QStringLiteral("0000010/") + pos + QLatin1Char(' ');
    for (const QString& u : ucty(data))
      if (u.startsWith(site)) ucet << u.mid(site.size());
    EXPECT_EQ(ucet, c.ucty);
    db::Table zap(data.database(), QStringLiteral("ZAP"));
    ASSERT_TRUE(zap.open());
    for (zap.first(); !zap.eof(); zap.next())
      if (zap["ZAP_POS"].asString() == pos)
        denik << QStringLiteral("%1 %2").arg(zap["ZAP_KAV"].asString()).arg(zap["ZAP_KUS"].asFloat());
    EXPECT_EQ(denik, c.denik);
  }
}

// The cards of a file's loans are read by one walk over the cards when the
// lines name many of them, else one lookup each: either way a card the
// catalog lacks is told at its line and the others are lent.
TEST_F(Import, LoanCardsReadByWalkOrLookupAlike) {
  int cislo = 0;
  for (const bool mnohoKaret : {false, true}) {
    SCOPED_TRACE(mnohoKaret ? "looked up" : "walked");
    // Two lines beside a dozen more cards: too few for the walk.
    if (mnohoKaret)
      for (int i = 0; i < 12; ++i)
        addCard(QStringLiteral("%1").arg(700 + i, 6, 10, QLatin1Char('0')), {}, QStringLiteral("Spona"), 1.0, 21.0);
    const QString pos = QStringLiteral("%1").arg(++cislo, 3, 10, QLatin1Char('0'));
    addSite(QStringLiteral("0000010"), pos);
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000010")}, {{"EXT_CEP", QVariant(QStringLiteral("A"))}});
    ui::Messages::clearRecorded();
    importuj(soubor("zap.xml",
                    {"<ZAPUJCKY>", R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)",
                     QStringLiteral(R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000010" PROVOZOVNA="%1" CENIK="A">)")
                         .arg(pos),
                     "    </HLAVICKA>", R"(    <POLOZKA KARTA="999999" NAZEV="X" KUSY="1">)", "    </POLOZKA>",
                     R"(    <POLOZKA KARTA="000123" NAZEV="X" KUSY="2">)", "    </POLOZKA>", "  </DOKLAD>",
                     "</ZAPUJCKY>"}));
    EXPECT_EQ(messages(), (QStringList{ZpravyImportuPrenosu::ZpravaNeniVSortimentu(QStringLiteral("999999")),
                                       QStringLiteral("Konec dokladu 0000010/") + pos}));
    QStringList ucet;
    const QString site = QStringLiteral("0000010/") + pos + QLatin1Char(' ');
    for (const QString& u : ucty(data))
      if (u.startsWith(site)) ucet << u.mid(site.size());
    EXPECT_EQ(ucet, QStringList{QStringLiteral("000123 2")});
  }
}

TEST_F(Import, ASecondTransferIsRefusedWhileOneRuns) {
  addSite(QStringLiteral("0000010"), QStringLiteral("001"));
  addSite(QStringLiteral("0000010"), QStringLiteral("002"));
  setFields(QStringLiteral("EXT"), {QStringLiteral("0000010")}, {{"EXT_CEP", QVariant(QStringLiteral("A"))}});
  const QString zap = soubor(
      "zap.xml",
      {"<ZAPUJCKY>",
       R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)",
       R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000010" PROVOZOVNA="001" CENIK="A" POCET_POLOZEK="1">)",
       "    </HLAVICKA>",
       R"(    <POLOZKA KARTA="000123" NAZEV="Panel 120" KUSY="2">)",
       "    </POLOZKA>",
       "  </DOKLAD>",
       R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)",
       R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000010" PROVOZOVNA="002" CENIK="A" POCET_POLOZEK="1">)",
       "    </HLAVICKA>",
       R"(    <POLOZKA KARTA="000123" NAZEV="Panel 120" KUSY="3">)",
       "    </POLOZKA>",
       "  </DOKLAD>",
       "</ZAPUJCKY>"});
  // While the message of the first loan is up, the user starts an import
  // and an export from the main window.
  bool jednou = false;
  ui::Messages::startRecording([&](const ui::Messages::Record&) {
    if (!jednou) {
      jednou = true;
      prikaz("ImportZapujcek");
      prikaz("ExportSortimentu");
    }
    return int(ui::Messages::Ok);
  });
  vyberSoubor(zap);
  prikaz("ImportZapujcek");
  EXPECT_EQ(messages(), (QStringList{TDataImport::ZpravaBezi(), TDataImport::ZpravaExportBezi(),
                                     QStringLiteral("Konec dokladu 0000010/001"),
                                     QStringLiteral("Konec dokladu 0000010/002")}));
  EXPECT_EQ(ucty(data), (QStringList{"0000010/001 000123 2", "0000010/002 000123 3"}));
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_EQ(ui::Modal::unanswered(), QStringList());
  EXPECT_FALSE(import->PrenosBezi());
}

// A receipt of many lines and a catalogue of many cards are stored in
// short parts. Broken off after any part (as if the station died there),
// the receipt stays with the lines of the parts before and its totals
// equal to them; the file chosen again finishes it, asking nothing: every
// line posted once, the header's totals those of the receipt imported
// whole, one number drawn. The catalogue's rerun adds only what is left.
TEST_F(Import, AReceiptAndACatalogueBrokenOffAfterAnyPartAreFinishedByTheirRerunOnce) {
  kroky::NastavMiruCasti(2, 0);  // parts of two lines or cards
  struct Reset {
    ~Reset() {
      kroky::NastavMiruCasti(0);
      kroky::NastavPreruseni(0);
    }
  } reset;
  // Seven lines of one variant, each of its own number of pieces.
  auto vydejka = [](const QString& cislo) {
    QStringList r = {R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
                     QStringLiteral(R"(  <HLAVICKA DOKLAD="%1" VYSTAVENO="15.12.2026" STOCK_SOURCE="0002" STOCK_DESTINATION="0001" UCEL="V01" POCET_POLOZEK="7">)")
                         .arg(cislo),
                     "  </HLAVICKA>"};
    for (int k = 1; k <= 7; ++k)
      r << QStringLiteral(R"(  <POLOZKA KARTA="000123" VARIANTA="01" NAZEV="Panel" NC1="10,00" PC1="119,00" DPH="19" KUSY="%1">)")
               .arg(k)
        << "  </POLOZKA>";
    return r << "</DOKLAD>";
  };
  // The receipt imported whole, which each broken-off one must end equal to.
  ui::Messages::clearRecorded();
  importuj(soubor("cela.xml", vydejka(QStringLiteral("0000000100"))));
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  const QString cela = counter("CIS_PPU");
  const QStringList radky = journal(cela.rightJustified(10, QLatin1Char('0')));
  ASSERT_EQ(radky.size(), 7);
  const Values vzor = stored("PPU", cela.rightJustified(10, QLatin1Char('0')));
  // Header, then four parts of lines: broken off after 1 to 4 of the five.
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const QString note = QStringLiteral("00000002%1").arg(k, 2, 10, QLatin1Char('0'));
    const QString soubor1 = soubor("prerusena.xml", vydejka(note));
    const qint64 cislo = counter("CIS_PPU").toLongLong() + 1;
    const QString prijemka = QString::number(cislo).rightJustified(10, QLatin1Char('0'));
    ui::Messages::clearRecorded();
    kroky::NastavPreruseni(k);
    importuj(soubor1);
    kroky::NastavPreruseni(0);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(kroky::kPreruseno)));
    EXPECT_TRUE(messages()[0].contains(QString::fromUtf8("uložena zčásti"))) << messages()[0].toStdString();
    // The parts before stay, the header's totals equal to their lines.
    const QStringList cast = journal(prijemka);
    EXPECT_EQ(cast, radky.mid(0, std::min(7, 2 * (k - 1))));
    const int n = int(cast.size());
    EXPECT_NEAR(stored("PPU", prijemka)["HLA_PCA"].toDouble(),
                vzor["HLA_PCA"].toDouble() * (n * (n + 1) / 2) / 28.0, 1e-6);
    // Chosen again: finished, nothing asked, nothing twice.
    ui::Messages::clearRecorded();
    importuj(soubor1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(journal(prijemka), radky);
    const Values h = stored("PPU", prijemka);
    EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), vzor["HLA_PCA"].toDouble());
    EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), vzor["HLA_NCA"].toDouble());
    EXPECT_EQ(counter("CIS_PPU"), QString::number(cislo));
    // Once whole, the file again is a receipt received before (No: nothing).
    ui::Messages::clearRecorded();
    importuj(soubor1);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(journal(prijemka), radky);
    EXPECT_EQ(counter("CIS_PPU"), QString::number(cislo));
  }

  // A catalogue of five cards with a variant each, broken off after two parts.
  QStringList sor = {R"(<DOKLAD TYP="Sor"  VERZE="1.00" >)"};
  for (int i = 1; i <= 5; ++i)
    sor << QStringLiteral(R"(  <KARTA KAV="00090%1" NAC="Karta %1" PC1="10" DAN="21" BAL="1">)").arg(i)
        << "  </KARTA>"
        << QStringLiteral(R"(  <VARIANTA KAV="00090%1" IND="01" SNC="5">)").arg(i) << "  </VARIANTA>";
  sor << "</DOKLAD>";
  const QString katalog = soubor("sor.xml", sor);
  const qint64 karet = rowCount(QStringLiteral("SOR")), variant = rowCount(QStringLiteral("SKL"));
  kroky::NastavPreruseni(2);
  importuj(katalog);
  kroky::NastavPreruseni(0);
  EXPECT_EQ(rowCount(QStringLiteral("SOR")) + rowCount(QStringLiteral("SKL")), karet + variant + 4);
  importuj(katalog);
  EXPECT_EQ(rowCount(QStringLiteral("SOR")), karet + 5);
  EXPECT_EQ(rowCount(QStringLiteral("SKL")), variant + 5);
}

// The open loans of a file, broken off after any loan (as if the station
// died there): the file chosen again says how many of its loans were done
// before and stores only the rest, each loan once and each number drawn
// once; chosen once more it stores nothing. A file changed in any way is a
// new import.
TEST_F(Import, OpenLoansBrokenOffAfterAnyLoanAreFinishedByTheirRerunOnce) {
  kroky::NastavMiruCasti(1, 0);  // a part a loan
  struct Reset {
    ~Reset() {
      kroky::NastavPreruseni(0);
      kroky::NastavMiruCasti(0);
    }
  } reset;
  const int n = 4;
  for (int i = 1; i <= n; ++i) addSite(QStringLiteral("0000010"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
  setFields(QStringLiteral("EXT"), {QStringLiteral("0000010")}, {{"EXT_CEP", QVariant(QStringLiteral("A"))}});
  // Site i holds i pieces; the site 009 is not in the store.
  auto zapujcky = [&](const char* navic) {
    QStringList r{"<ZAPUJCKY>"};
    for (int i = 1; i <= n + 1; ++i) {
      const QString pos = i <= n ? QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) : QStringLiteral("009");
      r << R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)"
        << QStringLiteral(R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000010" PROVOZOVNA="%1" CENIK="A">)").arg(pos)
        << "    </HLAVICKA>"
        << QStringLiteral(R"(    <POLOZKA KARTA="000123" NAZEV="Panel" KUSY="%1">)").arg(i) << "    </POLOZKA>"
        << "  </DOKLAD>";
    }
    return r << "</ZAPUJCKY>" << QString::fromLatin1(navic);
  };
  auto ucet = [&] {
    QStringList u;
    for (const QString& r : ucty(data))
      if (r.startsWith(QLatin1String("0000010/"))) u << r;
    return u.join(QLatin1Char('|'));
  };
  auto pujcek = [&] { return rowCount(QStringLiteral("PUJ")); };
  const qint64 pujcekPred = pujcek();
  const QString chybi = ZpravyImportuPrenosu::ZpravaOdberatelNenalezen(QStringLiteral("0000010"), QStringLiteral("009"));
  for (int k = 1; k <= n - 1; ++k) {
    SCOPED_TRACE(k);
    // Each round a file of its own (a blank line more), so a new import.
    const QString f = soubor("zap.xml", zapujcky(QByteArray(k, '\n').constData()));
    const qint64 cislo = counter("CIS_PUJ").toLongLong();
    const qint64 pred = pujcek();
    ui::Messages::clearRecorded();
    kroky::NastavPreruseni(k);
    importuj(f);
    kroky::NastavPreruseni(0);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().contains(QString::fromUtf8(kroky::kPreruseno))) << messages().last().toStdString();
    EXPECT_EQ(pujcek(), pred + k);
    // Chosen again: told, the rest stored, nothing twice.
    ui::Messages::clearRecorded();
    importuj(f);
    QStringList cekane{ZpravyImportuPrenosu::ZpravaZapujckyZcasti(QStringLiteral("zap.xml"), k, n + 1)};
    for (int i = k + 1; i <= n; ++i)
      cekane << QStringLiteral("Konec dokladu 0000010/%1").arg(i, 3, 10, QLatin1Char('0'));
    cekane << chybi;
    EXPECT_EQ(messages(), cekane);
    EXPECT_EQ(pujcek(), pred + n);
    EXPECT_EQ(counter("CIS_PUJ").toLongLong(), cislo + n);
    // Site i holds i pieces from each round (lending leaves the free
    // pieces as they are: they are the property stock less the reserved).
    QStringList drzi;
    for (int i = 1; i <= n; ++i) drzi << QStringLiteral("0000010/%1 000123 %2").arg(i, 3, 10, QLatin1Char('0')).arg(i * k);
    EXPECT_EQ(ucet(), drzi.join(QLatin1Char('|')));
    // Once whole, the file again stores nothing.
    const QString poRerunu = ucet();
    ui::Messages::clearRecorded();
    importuj(f);
    EXPECT_EQ(messages(), (QStringList{ZpravyImportuPrenosu::ZpravaZapujckyUlozeny(QStringLiteral("zap.xml"), n + 1)}));
    EXPECT_EQ(pujcek(), pred + n);
    EXPECT_EQ(counter("CIS_PUJ").toLongLong(), cislo + n);
    EXPECT_EQ(ucet(), poRerunu);
  }
  EXPECT_EQ(pujcek(), pujcekPred + (n - 1) * n);
  // The record of the three files: every loan document done.
  db::Table krk(data.database(), QStringLiteral("KRK"));
  ASSERT_TRUE(krk.open());
  int zaznamu = 0;
  for (krk.first(); !krk.eof(); krk.next(), ++zaznamu) {
    EXPECT_EQ(krk["KRK_DRU"].asString(), QStringLiteral("Zap"));
    EXPECT_EQ(krk["KRK_KLI"].asString().size(), 64);
    EXPECT_EQ(krk["KRK_HOT"].asInteger(), n + 1);  // the last one, which stores no loan, too
    EXPECT_EQ(krk["KRK_CEL"].asInteger(), n + 1);
  }
  EXPECT_EQ(zaznamu, n - 1);
}

// Loans share a part (parts of two loans here): a part broken off inside
// it, after either of its loans, stores none of its loans and tells
// nothing of them; the file chosen again stores them and the rest once,
// each number drawn once.
TEST_F(Import, OpenLoansBrokenOffInsideAPartOfSeveralStoreNoneOfItsLoans) {
  kroky::NastavMiruCasti(2, 0);
  struct Reset {
    ~Reset() {
      kroky::NastavVCasti({});
      kroky::NastavMiruCasti(0);
    }
  } reset;
  const int n = 5;
  for (int i = 1; i <= n; ++i) addSite(QStringLiteral("0000010"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
  setFields(QStringLiteral("EXT"), {QStringLiteral("0000010")}, {{"EXT_CEP", QVariant(QStringLiteral("A"))}});
  auto konec = [](int i) { return QStringLiteral("Konec dokladu 0000010/%1").arg(i, 3, 10, QLatin1Char('0')); };
  for (const int vCasti : {1, 2}) {
    SCOPED_TRACE(vCasti);
    QStringList r{"<ZAPUJCKY>"};
    for (int i = 1; i <= n; ++i)
      r << R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)"
        << QStringLiteral(R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000010" PROVOZOVNA="%1" CENIK="A">)")
               .arg(i, 3, 10, QLatin1Char('0'))
        << "    </HLAVICKA>"
        << QStringLiteral(R"(    <POLOZKA KARTA="000123" NAZEV="Panel" KUSY="%1">)").arg(i) << "    </POLOZKA>"
        << "  </DOKLAD>";
    r << "</ZAPUJCKY>" << QStringLiteral("<!-- %1 -->").arg(vCasti);  // a file of its own
    const QString f = soubor("zap.xml", r);
    const qint64 pujcek = rowCount(QStringLiteral("PUJ")), radku = rowCount(QStringLiteral("ZAP"));
    const qint64 cislo = counter("CIS_PUJ").toLongLong();
    // The second part breaks off after its vCasti-th loan, before its commit.
    kroky::VynulujMereni();
    kroky::NastavVCasti([&](long cast, qint64 hotovo) {
      if (cast == 2 && hotovo == vCasti) throw db::Error(QString::fromUtf8(kroky::kPreruseno));
    });
    ui::Messages::clearRecorded();
    importuj(f);
    kroky::NastavVCasti({});
    ASSERT_EQ(messages().size(), 3) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages().mid(0, 2), (QStringList{konec(1), konec(2)}));
    EXPECT_TRUE(messages()[2].contains(QString::fromUtf8(kroky::kPreruseno))) << messages()[2].toStdString();
    EXPECT_TRUE(messages()[2].endsWith(QString::fromUtf8("Před chybou bylo uloženo: zápůjčka %1 (0000010/001), "
                                                         "zápůjčka %2 (0000010/002).")
                                           .arg(cislo + 1, 10, 10, QLatin1Char('0'))
                                           .arg(cislo + 2, 10, 10, QLatin1Char('0'))))
        << messages()[2].toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("PUJ")), pujcek + 2);
    EXPECT_EQ(rowCount(QStringLiteral("ZAP")), radku + 2);
    EXPECT_EQ(counter("CIS_PUJ").toLongLong(), cislo + 2);
    // Chosen again: the three left, in parts of two.
    kroky::VynulujMereni();
    ui::Messages::clearRecorded();
    importuj(f);
    EXPECT_EQ(messages(), (QStringList{ZpravyImportuPrenosu::ZpravaZapujckyZcasti(QStringLiteral("zap.xml"), 2, n),
                                       konec(3), konec(4), konec(5)}));
    EXPECT_EQ(kroky::PocetCasti(), 2);
    EXPECT_EQ(rowCount(QStringLiteral("PUJ")), pujcek + n);
    EXPECT_EQ(rowCount(QStringLiteral("ZAP")), radku + n);
    EXPECT_EQ(counter("CIS_PUJ").toLongLong(), cislo + n);
  }
}

}  // namespace
