// The transfer files as the exports of the main window write them, byte for
// byte: every kind from a small store, the save dialog, replacing a file,
// a failed export, and the decimal comma whatever the run's separator.
#include <QFileInfo>

#include "core/windows/ukaz.h"
#include "tests/transfer/prenos_fixture.h"

namespace {

// Runs the export commands of the main window on small prepared stores and compares the resulting
// files with text built here. The static helpers give one line of XML each, radky turns the lines
// into the expected bytes, and export_ answers the save dialog, runs the command and reads the
// file back. Tests first fill the tables, then export, because the commands read the store as it
// stands at that moment. The last two tests turn to the file on disk: when it may be replaced and
// what remains after a failure.
class Zapis : public PrenosFixture {
 protected:
  // An open tag at the level with its attributes as they stand in the file.
  static QString tag(int uroven, const char* jmeno,
                     std::initializer_list<std::pair<const char*, const char*>> atributy) {
    // Two spaces per level: level 2 with POLOZKA and no attributes gives four spaces and
    // <POLOZKA>.
    QString s = QString(2 * uroven, QLatin1Char(' ')) + QLatin1Char('<') + QLatin1String(jmeno);
    // Values go in as given, without escaping, so the tests must spell them already escaped, as in
    // &amp;#xE8;. The order of the list is the order in the file, and a swapped pair fails the
    // byte comparison.
    for (const auto& [a, v] : atributy)
      s += QLatin1Char(' ') + QLatin1String(a) + QStringLiteral("=\"") + QString::fromUtf8(v) +
           QLatin1Char('"');
    return s + QLatin1Char('>');
  }
  // An empty element also gets its closing tag on a line of its own, so every tag() in the
  // expected text is paired with a konec().
  static QString konec(int uroven, const char* jmeno) {
    return QString(2 * uroven, QLatin1Char(' ')) + QStringLiteral("</") + QLatin1String(jmeno) +
           QLatin1Char('>');
  }
  static QString hlava() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
  }
  // Kept apart from tag() because this line has two spaces before VERZE and one before the closing
  // bracket, which tag() would not produce.
  static QString doklad(int uroven, const char* typ) {
    return QString(2 * uroven, QLatin1Char(' ')) + QStringLiteral("<DOKLAD TYP=\"") +
           QLatin1String(typ) + QStringLiteral("\"  VERZE=\"1.00\" >");
  }

  // Adds one customer row to EXT. Fields left out of the list are still written by the export, as
  // an empty text, 0 or 30.12.1899, depending on the field.
  void odberatel(std::initializer_list<std::pair<const char*, QVariant>> pole) {
    radek("EXT", pole);
  }
  // Adds one site row to EXP. POS_HLA must hold the EXT_KOD of its customer, since that ties the
  // two together.
  void pobocka(std::initializer_list<std::pair<const char*, QVariant>> pole) {
    radek("EXP", pole);
  }

  // Runs the export command with the file chosen in its dialog.
  QByteArray export_(const char* prikazId, const QString& jmeno, Dialog* videno = nullptr) {
    // The file has to be chosen before the command runs, as the dialog opens and closes within
    // prikaz. The underscore in the method name is needed because export is a C++ keyword.
    vyberSoubor(cesta(jmeno), videno);
    prikaz(prikazId);
    return precti(cesta(jmeno));
  }
};

TEST_F(Zapis, CatalogFileWithEscapedNamesAndEveryValueForm) {
  katalog();
  Dialog d;
  const QByteArray soubor = export_("ExportSortimentu", QStringLiteral("sor.xml"), &d);
  // The dialog starts in the import folder and offers a fixed name, while the test saves under
  // another one; the suggestion does not bind the user.
  EXPECT_EQ(d.slozka, QDir(data.CestaImport).absolutePath());
  EXPECT_EQ(d.soubor, QStringLiteral("ExportSortimentuPriPrevoduRoku.xml"));
  EXPECT_EQ(d.filtry, QStringList{QStringLiteral("CRM Data exchange (*.xml)")});
  EXPECT_EQ(d.pripona, QStringLiteral("xml"));
  // The references in names carry the code page byte, not the Unicode number: č is E8 here,
  // although its code point is 10D. Card 000200 shows the value forms: numbers drop trailing zeros
  // (12,5), a very small one turns to 1E-6, and dates are day.month.year. Cards with no date set
  // show 30.12.1899.
  const QByteArray cekano = radky({
      hlava(),
      doklad(0, "Sor"),
      tag(1, "HLAVICKA", {{"DOKLAD", "0000000000"}, {"POCET_POLOZEK", "4"}}),
      konec(1, "HLAVICKA"),
      tag(1, "POLOZKY", {}),
      tag(2, "POLOZKA", {}),
      tag(3, "KARTA",
          {{"KAV", "000123"}, {"NAC", "Panel 120"}, {"PC1", "119"}, {"PC2", "0"}, {"PC3", "0"},
           {"PC4", "0"}, {"PC5", "0"}, {"DAN", "19"}, {"SKL", "Ano"}, {"OLD", ""}, {"SKU", ""},
           {"VYR", ""}, {"MJE", "ks"}, {"HMO", "0"}, {"BAL", "0"}, {"DRU", ""}, {"PSK", ""},
           {"EAN", ""}, {"POZ", ""}, {"KOM", ""}, {"PLO", "0"}, {"PPO", "30.12.1899"},
           {"MIN", "0"}, {"SLE", "0"}, {"KDO", ""}, {"OTV", "0"}}),
      konec(3, "KARTA"),
      tag(3, "VARIANTY", {}),
      tag(4, "VARIANTA",
          {{"KAV", "000123"}, {"IND", "01"}, {"MEN", ""}, {"KUR", "0"}, {"POZ", ""}, {"SNC", "10"}}),
      konec(4, "VARIANTA"),
      tag(4, "VARIANTA",
          {{"KAV", "000123"}, {"IND", "02"}, {"MEN", ""}, {"KUR", "0"}, {"POZ", ""}, {"SNC", "20"}}),
      konec(4, "VARIANTA"),
      konec(3, "VARIANTY"),
      konec(2, "POLOZKA"),
      // 000124 is withdrawn: counted, not written.
      tag(2, "POLOZKA", {}),
      tag(3, "KARTA",
          {{"KAV", "000200"},
           {"NAC", "Stojka &amp;#xE8;&amp;#x2E; 2,5 m &amp;#x26; &quot;S&quot;"},
           {"PC1", "12,5"}, {"PC2", "10,25"}, {"PC3", "1234567,5"}, {"PC4", "0"}, {"PC5", "0"},
           {"DAN", "21"}, {"SKL", "Ne"}, {"OLD", "Ne"}, {"SKU", "010"}, {"VYR", "ALF"},
           {"MJE", "ks"}, {"HMO", "2,5"}, {"BAL", "10"}, {"DRU", "100"}, {"PSK", "001"},
           {"EAN", "8590000000001"}, {"POZ", "Pozn&amp;#x2E; &amp;#xF8;"}, {"KOM", "True"},
           {"PLO", "1E-6"}, {"PPO", "03.04.2026"}, {"MIN", "2,5"}, {"SLE", "15"},
           {"KDO", "A&lt;B&apos;Č"}, {"OTV", "-3"}}),
      konec(3, "KARTA"),
      tag(3, "VARIANTY", {}),
      tag(4, "VARIANTA",
          {{"KAV", "000200"}, {"IND", "01"}, {"MEN", "CZK"}, {"KUR", "1"}, {"POZ", ""},
           {"SNC", "8,75"}}),
      konec(4, "VARIANTA"),
      konec(3, "VARIANTY"),
      konec(2, "POLOZKA"),
      // A card without variants: an empty VARIANTY.
      tag(2, "POLOZKA", {}),
      tag(3, "KARTA",
          {{"KAV", "000201"}, {"NAC", "Kotva"}, {"PC1", "3"}, {"PC2", "0"}, {"PC3", "0"},
           {"PC4", "0"}, {"PC5", "0"}, {"DAN", "21"}, {"SKL", "Ano"}, {"OLD", ""}, {"SKU", ""},
           {"VYR", ""}, {"MJE", "ks"}, {"HMO", "0"}, {"BAL", "0"}, {"DRU", ""}, {"PSK", ""},
           {"EAN", ""}, {"POZ", ""}, {"KOM", ""}, {"PLO", "0"}, {"PPO", "30.12.1899"},
           {"MIN", "0"}, {"SLE", "0"}, {"KDO", ""}, {"OTV", "0"}}),
      konec(3, "KARTA"),
      tag(3, "VARIANTY", {}),
      konec(3, "VARIANTY"),
      konec(2, "POLOZKA"),
      konec(1, "POLOZKY"),
      konec(0, "DOKLAD"),
  });
  // A comparison of raw bytes, so line ends, spacing and attribute order count as much as the
  // values do.
  EXPECT_EQ(soubor, cekano);
  // The bytes of the code page, not UTF-8: Č of a code is one byte.
  EXPECT_TRUE(soubor.contains("A&lt;B&apos;\xC8\""));
  // A successful export is silent; a message box here would mean a warning or an error.
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Zapis, CustomerFileLeavesOutHiddenCustomersAndSites) {
  // A customer with most fields filled. The name, street and e-mail contain characters that come
  // out as references: Ř as D8, & as 26, @ as 40 and the dot as 2E, while the dash and slash of
  // the account pass unchanged.
  odberatel({{"EXT_KOD", QStringLiteral("0000001")},
             {"EXT_CIS", 2},
             {"EXT_POB", QStringLiteral("0001")},
             {"EXT_ICO", QStringLiteral("12345678")},
             {"EXT_ALI", QStringLiteral("Alfa")},
             {"EXT_DIC", QStringLiteral("CZ12345678")},
             {"EXT_NAC", QString::fromUtf8("Stavby Říha & syn")},
             {"EXT_ULI", QString::fromUtf8("Nám. Míru 5")},
             {"EXT_MES", QStringLiteral("Brno")},
             {"EXT_PSC", QStringLiteral("602 00")},
             {"EXT_UCE", QStringLiteral("123-456/0100")},
             {"EXT_EML", QStringLiteral("a@b.cz")},
             {"EXT_POR", QDate(2020, 2, 1)},
             {"EXT_TYP", QStringLiteral("001")},
             {"EXT_SPL", 14.0},
             {"EXT_CEN", QStringLiteral("A")},
             {"EXT_FUH", QStringLiteral("P")},
             {"EXT_OLD", QStringLiteral("N")},
             {"EXT_KO1", QString::fromUtf8("Jan Novák")},
             {"EXT_UVM", 50000.0},
             {"EXT_DLU", 1250.5},
             {"EXT_SLE", 5.0},
             {"EXT_KAL", QStringLiteral("A")},
             {"EXT_CEP", QStringLiteral("C")}});
  // The visible site of the first customer; POS_OLD is N, so it is written right after its
  // customer.
  pobocka({{"POS_HLA", QStringLiteral("0000001")},
           {"POS_KOD", QStringLiteral("001")},
           {"POS_FIR", QString::fromUtf8("Most přes Svratku")},
           {"POS_MES", QStringLiteral("Brno")},
           {"POS_KO1", QString::fromUtf8("Eva Malá")},
           {"POS_TE1", QStringLiteral("777 123 456")},
           {"POS_POC", QDate(2026, 1, 5)},
           {"POS_SPL", 30.0},
           {"POS_OLD", QStringLiteral("N")},
           {"POS_DLU", 99.9},
           {"POS_ZAK", QStringLiteral("Z-1")}});
  // Hidden by its own POS_OLD although its customer is visible.
  pobocka({{"POS_HLA", QStringLiteral("0000001")},
           {"POS_KOD", QStringLiteral("002")},
           {"POS_FIR", QStringLiteral("Skryta")},
           {"POS_OLD", QStringLiteral("A")}});
  // A hidden customer. It is missing from the items but still counts in POCET_POLOZEK, which is 3
  // for the three rows of EXT; sites are not counted.
  odberatel({{"EXT_KOD", QStringLiteral("0000002")},
             {"EXT_NAC", QStringLiteral("Skryty")},
             {"EXT_OLD", QStringLiteral("A")}});
  // This site has no POS_OLD of its own, so its absence from the file shows that hiding a customer
  // takes its sites along.
  pobocka({{"POS_HLA", QStringLiteral("0000002")},
           {"POS_KOD", QStringLiteral("001")},
           {"POS_FIR", QStringLiteral("Jeho stavba")}});
  // With just the code and name set, this row pins down how unset fields are written. An empty
  // EXT_OLD counts as visible.
  odberatel({{"EXT_KOD", QStringLiteral("0000003")}, {"EXT_NAC", QStringLiteral("Bez staveb")}});

  // A site is not nested in its customer: both stand at level 2, and the link is the HLA value
  // together with the order of the elements.
  const QByteArray cekano = radky({
      hlava(),
      doklad(0, "Odb"),
      tag(1, "HLAVICKA", {{"DOKLAD", "0000000000"}, {"POCET_POLOZEK", "3"}}),
      konec(1, "HLAVICKA"),
      tag(1, "POLOZKY", {}),
      tag(2, "ODBERATEL",
          {{"KOD", "0000001"}, {"CIS", "2"}, {"POB", "0001"}, {"ICO", "12345678"},
           {"ALI", "Alfa"}, {"DIC", "CZ12345678"},
           {"NAC", "Stavby &amp;#xD8;&amp;#xED;ha &amp;#x26; syn"},
           {"ULI", "N&amp;#xE1;m&amp;#x2E; M&amp;#xED;ru 5"}, {"MES", "Brno"},
           {"PSC", "602 00"}, {"UCE", "123-456/0100"}, {"BAN", ""}, {"TEL", ""}, {"FAX", ""},
           {"EML", "a&amp;#x40;b&amp;#x2E;cz"}, {"MOB", ""}, {"WWW", ""}, {"POR", "01.02.2020"},
           {"AKT", "30.12.1899"}, {"VLA", ""}, {"POZ", ""}, {"TYP", "001"}, {"SPL", "14"},
           {"CEN", "A"}, {"TY1", ""}, {"TY2", ""}, {"FUH", "P"}, {"FDO", ""}, {"OLD", "N"},
           {"KO1", "Jan Nov&amp;#xE1;k"}, {"KO2", ""}, {"UVM", "50000"}, {"DLU", "1250,5"},
           {"SLE", "5"}, {"KAL", "A"}, {"STR", ""}, {"CEP", "C"}}),
      konec(2, "ODBERATEL"),
      tag(2, "POBOCKA",
          {{"HLA", "0000001"}, {"KOD", "001"}, {"FIR", "Most p&amp;#xF8;es Svratku"},
           {"ULI", ""}, {"MES", "Brno"}, {"PSC", ""}, {"KO1", "Eva Mal&amp;#xE1;"},
           {"TE1", "777 123 456"}, {"FA1", ""}, {"EM1", ""}, {"REF", ""}, {"POC", "05.01.2026"},
           {"ZME", "30.12.1899"}, {"UVM", "0"}, {"SPL", "30"}, {"CEN", ""}, {"TY1", ""},
           {"TY2", ""}, {"FUH", ""}, {"FDO", ""}, {"OLD", "N"}, {"POB", ""}, {"DLU", "99,9"},
           {"STR", ""}, {"CEP", ""}, {"ZAK", "Z-1"}, {"PO1", ""}, {"SML", ""}}),
      konec(2, "POBOCKA"),
      // 0000002 is hidden with its site; 0000003 has no site.
      tag(2, "ODBERATEL",
          {{"KOD", "0000003"}, {"CIS", "0"}, {"POB", ""}, {"ICO", ""}, {"ALI", ""}, {"DIC", ""},
           {"NAC", "Bez staveb"}, {"ULI", ""}, {"MES", ""}, {"PSC", ""}, {"UCE", ""},
           {"BAN", ""}, {"TEL", ""}, {"FAX", ""}, {"EML", ""}, {"MOB", ""}, {"WWW", ""},
           {"POR", "30.12.1899"}, {"AKT", "30.12.1899"}, {"VLA", ""}, {"POZ", ""}, {"TYP", ""},
           {"SPL", "0"}, {"CEN", ""}, {"TY1", ""}, {"TY2", ""}, {"FUH", ""}, {"FDO", ""},
           {"OLD", ""}, {"KO1", ""}, {"KO2", ""}, {"UVM", "0"}, {"DLU", "0"}, {"SLE", "0"},
           {"KAL", ""}, {"STR", ""}, {"CEP", ""}}),
      konec(2, "ODBERATEL"),
      konec(1, "POLOZKY"),
      konec(0, "DOKLAD"),
  });
  EXPECT_EQ(export_("ExportOdberatelu", QStringLiteral("odb.xml")), cekano);
}

TEST_F(Zapis, StockFilesOfTheThreeStockExports) {
  katalog();
  // SKL_STA is what the sale export reads, while SKL_STP feeds the rental one. The same variant
  // gets different figures, 10 and 5, so a mix-up of the two columns would show.
  setFields(QStringLiteral("SKL"), {karta, QStringLiteral("01")}, {{"SKL_STA", 5.0}});
  setFields(QStringLiteral("SKL"), {karta, QStringLiteral("02")}, {{"SKL_STA", 3.0}});
  setFields(QStringLiteral("SKL"), {QStringLiteral("000124"), QStringLiteral("05")},
            {{"SKL_STP", 2.0}});
  // One stock below zero and the other above it: the variant must be missing from the rental file
  // and present in the sale file with 0,500.
  setFields(QStringLiteral("SKL"), {QStringLiteral("000200"), QStringLiteral("01")},
            {{"SKL_STP", -1.0}, {"SKL_STA", 0.5}});
  {
    // A variant whose card is not in the catalog.
    db::Table skl(data.database(), QStringLiteral("SKL"));
    // Both stocks are positive, so the missing card is the one reason for this row to be left out
    // of the first two exports.
    ASSERT_TRUE(skl.open());
    skl.append();
    skl["SKL_KAV"] = QStringLiteral("000999");
    skl["SKL_IND"] = QStringLiteral("01");
    skl["SKL_STP"] = 4.0;
    skl["SKL_STA"] = 4.0;
    ASSERT_TRUE(skl.post());
  }
  // Hides the fixture's radek for the rest of this test. Returns the opening and closing line of
  // one item, ready to be joined with + into a longer list.
  auto radek = [](const char* kav, const char* ind, const char* nazev, const char* nc1,
                  const char* pc1, const char* dph, const char* kusy) {
    return QStringList{tag(2, "POLOZKA",
                           {{"KARTA", kav}, {"VARIANTA", ind}, {"NAZEV", nazev}, {"NC1", nc1},
                            {"PC1", pc1}, {"DPH", dph}, {"KUSY", kusy}}),
                       konec(2, "POLOZKA")};
  };
  // Here prices have two decimals and pieces three, unlike the catalog file, where the same cost
  // is written as 10 and not 10,00.
  const QStringList panel01 = radek("000123", "01", "Panel 120", "10,00", "119,00", "19", "10,000");
  const QStringList vyrazeny =
      radek("000124", "05", "Vy&amp;#xF8;azen&amp;#xFD; panel", "0,00", "50,00", "21", "2,000");
  // Used by the sale case alone, as its pieces come from SKL_STA; the 1000ks case spells the same
  // card again with its own quantity.
  const QStringList stojka = radek("000200", "01",
                                   "Stojka &amp;#xE8;&amp;#x2E; 2,5 m &amp;#x26; &quot;S&quot;",
                                   "8,75", "12,50", "21", "0,500");
  // The command, the file name its dialog should offer, and the item lines expected. For
  // Export1000ks the quantity is 10000 for every item whatever the stock, despite the 1000 in the
  // name; even the variant with -1 in stock gets it.
  struct Case {
    const char* prikaz;
    const char* navrh;
    QStringList radky;
  } cases[] = {
      // Property stock above zero; 000200 is negative, 000999 has no card.
      {"ExportSkladuPujcovna", "ExportStavuSkladuPronajemPriPrevoduRoku", panel01 + vyrazeny},
      {"ExportSkladuProdej", "ExportStavuSkladuProdejPriPrevoduRoku",
       radek("000123", "01", "Panel 120", "10,00", "119,00", "19", "5,000") +
           radek("000123", "02", "Panel 120", "20,00", "119,00", "19", "3,000") + stojka},
      // The lowest variant of every card, withdrawn ones too; 000201 has none.
      {"Export1000ks", "Export1000ks",
       radek("000123", "01", "Panel 120", "10,00", "119,00", "19", "10000,000") +
           radek("000124", "05", "Vy&amp;#xF8;azen&amp;#xFD; panel", "0,00", "50,00", "21",
                 "10000,000") +
           radek("000200", "01", "Stojka &amp;#xE8;&amp;#x2E; 2,5 m &amp;#x26; &quot;S&quot;",
                 "8,75", "12,50", "21", "10000,000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prikaz);
    Dialog d;
    // Saved under the name of the command, so that the cases do not write to the same file and no
    // question about replacing comes up.
    const QByteArray soubor =
        export_(c.prikaz, QString::fromLatin1(c.prikaz) + QStringLiteral(".xml"), &d);
    EXPECT_EQ(d.soubor, QString::fromLatin1(c.navrh) + QStringLiteral(".xml"));
    // The header is that of an issue note with the store as both source and destination.
    // POCET_POLOZEK counts the rows of SKL, not the items written: two variants of 000123, one
    // each of 000124, 000200 and 000999 make 5 in all three files.
    QStringList r{hlava(), doklad(0, "Vyd"),
                  tag(1, "HLAVICKA",
                      {{"DOKLAD", "0000000000"}, {"STOCK_SOURCE", "0001"},
                       {"STOCK_DESTINATION", "0001"}, {"UCEL", "001"}, {"POCET_POLOZEK", "5"}}),
                  konec(1, "HLAVICKA"), tag(1, "POLOZKY", {})};
    r << c.radky << konec(1, "POLOZKY") << konec(0, "DOKLAD");
    EXPECT_EQ(soubor, radky(r));
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Zapis, OpenLoansFileHasOneDocumentPerSiteWithSomethingOnLoan) {
  // A store without loans: only the root.
  EXPECT_EQ(export_("ExportZapujcek", QStringLiteral("prazdne.xml")),
            radky({hlava(), tag(0, "ZAPUJCKY", {}), konec(0, "ZAPUJCKY")}));

  // Filled after the first export, which needed a store without loans.
  katalog();
  addSite(QStringLiteral("0000010"), QStringLiteral("001"), QStringLiteral("Stavba Jih"));
  addSite(QStringLiteral("0000010"), QStringLiteral("002"), QStringLiteral("Skrytá stavba"));
  addSite(QStringLiteral("0000011"), QStringLiteral("001"), QStringLiteral("Vrácená"));
  addSite(QStringLiteral("0000012"), QStringLiteral("001"), QStringLiteral("Skrytý odběratel"));
  // The price list of the customer goes to the documents of both its sites as CENIK. Customer
  // 0000012 has none, so its CENIK is empty.
  setFields(QStringLiteral("EXT"), {QStringLiteral("0000010")}, {{"EXT_CEP", QStringLiteral("C")}});
  // This site, and customer 0000012 below, are hidden but have goods on loan. Unlike the customer
  // file, the loans file must still include them.
  setFields(QStringLiteral("EXP"), {QStringLiteral("0000010"), QStringLiteral("002")},
            {{"POS_OLD", QStringLiteral("A")}});
  setFields(QStringLiteral("EXT"), {QStringLiteral("0000012")}, {{"EXT_OLD", QStringLiteral("A")}});
  // Books one movement for a site; a negative count is a return. A failed ASSERT inside leaves the
  // lambda but not the test, which goes on and then fails on the file as well.
  auto pujc = [&](const char* ext, const char* pos, const QString& kav, double kusy) {
    ASSERT_TRUE(data.ZapisPohybuZap(QString::fromLatin1(ext), QString::fromLatin1(pos),
                                    QStringLiteral("Firma"), kav, QStringLiteral("0000000001"),
                                    QStringLiteral("001"), 0, 0, kusy, QDate(2026, 3, 1)));
  };
  const QString stojka = QStringLiteral("000200");
  pujc("0000010", "001", karta, 4);
  pujc("0000010", "001", stojka, 2);
  pujc("0000010", "001", stojka, -2);  // returned: counted, not written
  pujc("0000010", "002", karta, 1.5);
  // Lent and fully returned, 3 - 3 = 0, and there is no other card at the site, so it gets no
  // document at all.
  pujc("0000011", "001", karta, 3);
  pujc("0000011", "001", karta, -3);
  pujc("0000012", "001", stojka, 7);
  // One document at level 1, below the ZAPUJCKY root. The count is passed separately from the
  // items because the two may differ: site 0000010/001 reports 2 with one item written, as its
  // second card is back at zero.
  auto dokladSite = [](const char* ext, const char* pos, const char* cenik, const char* pocet,
                       QStringList polozky) {
    QStringList r{doklad(1, "Zap"),
                  tag(2, "HLAVICKA",
                      {{"DOKLAD", "0000000000"}, {"ODBERATEL", ext}, {"PROVOZOVNA", pos},
                       {"CENIK", cenik}, {"POCET_POLOZEK", pocet}}),
                  konec(2, "HLAVICKA"), tag(2, "POLOZKY", {})};
    return r + polozky + QStringList{konec(2, "POLOZKY"), konec(1, "DOKLAD")};
  };
  // Loan items carry no variant or price, and the pieces are in the short form: 4 and 1,5, not
  // 4,000 and 1,500.
  auto polozka = [](const char* kav, const char* nazev, const char* kusy) {
    return QStringList{tag(3, "POLOZKA", {{"KARTA", kav}, {"NAZEV", nazev}, {"KUSY", kusy}}),
                       konec(3, "POLOZKA")};
  };
  QStringList r{hlava(), tag(0, "ZAPUJCKY", {})};
  // Documents follow the order of customer and site codes; 0000011 is skipped.
  r << dokladSite("0000010", "001", "C", "2", polozka("000123", "Panel 120", "4"))
    << dokladSite("0000010", "002", "C", "1", polozka("000123", "Panel 120", "1,5"))
    << dokladSite("0000012", "001", "", "1",
                  polozka("000200", "Stojka &amp;#xE8;&amp;#x2E; 2,5 m &amp;#x26; &quot;S&quot;",
                          "7"))
    << konec(0, "ZAPUJCKY");
  EXPECT_EQ(export_("ExportZapujcek", QStringLiteral("zap.xml")), radky(r));
}

TEST_F(Zapis, NumbersKeepTheCommaWhateverTheRunsSeparator) {
  // Set before the export, so that any number formatted with the run's setting would come out with
  // a dot and be caught below.
  text::Format::setDecimalSeparator(QLatin1Char('.'));
  setFields(QStringLiteral("SKL"), {karta, QStringLiteral("01")}, {{"SKL_SNC", 1234.5}, {"SKL_STP", 12.25}});
  const QByteArray s = export_("ExportSkladuPujcovna", QStringLiteral("tecka.xml"));
  EXPECT_TRUE(s.contains(R"(NC1="1234,50" PC1="119,00" DPH="19" KUSY="12,250")")) << s.constData();
  // Covers the whole file, not just the attributes checked above.
  EXPECT_FALSE(s.contains("1234.5"));
}

TEST_F(Zapis, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const QString soubor = cesta(QStringLiteral("stav.xml"));
  // Known content that no export could produce, so that "kept" and "replaced" can be told apart.
  ASSERT_TRUE(zapis(soubor, "puvodni"));
  // No has to come first: it leaves the original text in place for the Yes case. In the other
  // order the No case would start from an exported file and its checks would fail.
  struct Case {
    int odpoved;
    bool nahrazen;
  } cases[] = {{ui::Messages::No, false}, {ui::Messages::Yes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.odpoved);
    // A fresh recording for each case; the check below expects exactly one message, so the
    // question of the previous case must not linger.
    ui::Messages::startRecording([&](const ui::Messages::Record&) { return c.odpoved; });
    vyberSoubor(soubor);
    prikaz("ExportSkladuPujcovna");
    EXPECT_EQ(messages(), QStringList{ui::FileDialog::replaceQuestion(soubor)});
    // The two checks are needed together: the first shows whether the old text is gone, the second
    // that an XML file, not an empty or broken one, has taken its place.
    EXPECT_EQ(precti(soubor) == "puvodni", !c.nahrazen);
    EXPECT_EQ(precti(soubor).startsWith("<?xml"), c.nahrazen);
  }
  // Cancel in the dialog writes nothing.
  ui::Messages::clearRecorded();
  // The cancel is queued before the command, just like a chosen file.
  zrusDialog();
  prikaz("ExportSortimentu");
  // The pattern matches the name this command offers, so a file written under the suggestion
  // despite the cancel would be found.
  EXPECT_TRUE(QDir(data.CestaImport).entryList({QStringLiteral("ExportSortimentu*")}).isEmpty());
  EXPECT_TRUE(messages().isEmpty());
  // Makes sure the run opened no window that the test had not prepared an answer for.
  EXPECT_EQ(ui::Modal::unanswered(), QStringList());
}

TEST_F(Zapis, AFailedExportSaysWhyAndLeavesNoFileBehind) {
  // The folder is not there: nothing is created.
  const QString chybna = cesta(QStringLiteral("neni/stav.xml"));
  vyberSoubor(chybna);
  prikaz("ExportSkladuPujcovna");
  // ASSERT rather than EXPECT, because first() below must not be called on an empty list.
  ASSERT_EQ(messages().size(), 1);
  // Only the beginning is compared: the reason that follows the colon is left open.
  EXPECT_TRUE(messages().first().startsWith(
      QString::fromUtf8("Export do souboru %1 se nezdařil: ").arg(chybna)))
      << messages().first().toStdString();
  EXPECT_FALSE(QFileInfo::exists(chybna));

  // A failure while the text is gathered leaves an existing file as it was,
  // with no temporary file beside it.
  ui::Messages::clearRecorded();
  const QString soubor = cesta(QStringLiteral("0000000077.xml"));
  ASSERT_TRUE(zapis(soubor, "puvodni"));
  // Calls the export directly, with no dialog and so no question about replacing. The note
  // 0000000077 was not stored, which makes the export fail before the target is touched.
  OknaOhlasovna okna;
  EXPECT_FALSE(import->ExportVydejky(QStringLiteral("0000000077"), soubor, okna));
  EXPECT_EQ(messages(),
            QStringList{TDataImport::ZpravaExportSelhal(
                soubor, QString::fromUtf8("výdejka 0000000077 není uložena"))});
  EXPECT_EQ(precti(soubor), QByteArray("puvodni"));
  // The listing takes in every regular file of the folder, so a temporary one left under any
  // ordinary name would break the equality.
  EXPECT_EQ(QDir(data.CestaImport).entryList(QDir::Files),
            QStringList{QStringLiteral("0000000077.xml")});
}

}  // namespace
