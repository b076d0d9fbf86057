// An issue note or a delivery received again, on both engines: a receipt's
// record tells one broken off from a whole one, so the file chosen again
// finishes a receipt broken off, asking nothing, and asks about a note
// whose every receipt is whole, whatever changed in the file or in the
// receipt since. A receipt from before the records were kept is told
// apart by its rows, as it was then.
#include <utility>

#include "core/dlouhe_kroky.h"
#include "tests/support/kroky_zkouska.h"
#include "core/zpravy.h"
#include "transfer/prenos_import.h"
#include "tests/support/storefault.h"
#include "tests/transfer/prenos_fixture.h"
#include "tests/transfer/vydejka.h"

namespace {

class PrijemZnovu : public dbtest::OnBothStores<PrenosFixture> {
 protected:
  const QStringList tabulky = {"SKL", "SOR", "DEP", "PPU", "PPD", "CIS", "KRK"};

  void SetUp() override {
    dbtest::OnBothStores<PrenosFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::Table dod(data.database(), QStringLiteral("DOD"));
    ASSERT_TRUE(dod.open());
    dod.setIndex(QStringLiteral("KOD"));
    ASSERT_TRUE(dod.findKey({QStringLiteral("000001")}));
    dod.edit();
    dod["DOD_ICO"] = QStringLiteral("12345678");
    ASSERT_TRUE(dod.post()) << dod.lastError().toStdString();
  }
  void TearDown() override {
    kroky::NastavPreruseni(0);
    kroky::NastavVelikostCasti(0);
    kroky::NastavMiruCasti(0);
    dbtest::OnBothStores<PrenosFixture>::TearDown();
  }

  // An issue note of branch 0002 of variant 01 of the card, its lines
  // of 1, 2, … pieces.
  QString vydejka(const char* jmeno, const char* cislo, int radku) {
    return soubor(jmeno, VydejkaPanelu(QString::fromLatin1(cislo), "01", radku, radku));
  }
  // A delivery of supplier 000001 on invoice FA-77: 1 piece of variant 02
  // and 2 of 01.
  QString dodavka() {
    return soubor("dodavka.xml",
                  {R"(<DOKLAD TYP="Dod"  VERZE="1.00" >)",
                   R"(  <HLAVICKA DOKLAD="D1" DODAVATEL="12345678" FAKTURA="FA-77" FAKTCENA="100">)",
                   "  </HLAVICKA>",
                   R"(  <POLOZKA KARTA="000123" VARIANTA="02" KUSY="1">)", "  </POLOZKA>",
                   R"(  <POLOZKA KARTA="000123" VARIANTA="01" KUSY="2">)", "  </POLOZKA>",
                   "</DOKLAD>"});
  }
  static QString otazkaVydejky(const char* vydejka, const char* prijemka) {
    return ZpravyImportuPrenosu::ZpravaVydejkaPrijata(QString::fromLatin1(vydejka),
                                                      QStringLiteral("0002"),
                                                      QString::fromLatin1(prijemka));
  }
  // Every question is answered Yes.
  static void anoNaVse() {
    ui::Messages::clearRecorded();
    ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Yes); });
  }
  // The receipts of the note (from branch 0002), in the order of their numbers.
  QStringList prijemkyVydejky(const char* vydejka) {
    db::Table t(data.database(), QStringLiteral("PPU"));
    EXPECT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    QStringList r;
    for (t.first(); !t.eof(); t.next())
      if (t["HLA_DO2"].asString() == QLatin1String(vydejka)) r << t["HLA_DO1"].asString();
    return r;
  }
  // The record of a receipt removed, as a store from before the records has none.
  void bezZaznamu(const char* druh, const QString& cislo) {
    db::Table t(adminDatabase(), QStringLiteral("KRK"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("KLI"));
    ASSERT_TRUE(t.findKey({QString::fromLatin1(druh), cislo}));
    ASSERT_TRUE(t.remove()) << t.lastError().toStdString();
  }
  // Line 02 of the delivery corrected in its window from 1 piece to 0.
  void opravDodavku(const QString& cislo) {
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      ASSERT_TRUE(pujc->ffDodavkyPujc.findKey({cislo}));
      next<TDokladDodavka>([&](TDokladDodavka&) {
        toLine(QStringLiteral("02"));
        correct<TDodavPolEdit>(QStringLiteral("0"));
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F4);
    });
  }
};

// A note received whole and sent again with a line added, and a delivery
// received whole with a line corrected since: each is received before
// (No, the default, stores nothing), and no message says it is stored in
// part.
TEST_P(PrijemZnovu, AWholeReceiptIsReceivedBeforeWhateverChangedSince) {
  importuj(vydejka("vydejka.xml", "000101/01", 2));
  importuj(dodavka());
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(journal(QStringLiteral("0000000021")),
            (QStringList{"003 000123/01 1 100", "003 000123/01 2 200"}));
  opravDodavku(QStringLiteral("0000000042"));
  ASSERT_EQ(journal(QStringLiteral("0000000042")),
            (QStringList{"001 000123/02 1 100", "001 000123/01 2 200", "001 000123/02 -1 -100"}));
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

  struct Case {
    const char* jak;
    std::function<QString()> soubor;
    QString otazka;
  } cases[] = {
      {"the note with a line added", [&] { return vydejka("vydejka.xml", "000101/01", 3); },
       otazkaVydejky("000101/01", "0000000021")},
      {"the delivery corrected", [&] { return dodavka(); },
       ZpravyImportuPrenosu::ZpravaDodavkaPrijata(QStringLiteral("FA-77"), QStringLiteral("000001"),
                                                  QString::fromUtf8("Alfa Bednění s.r.o."),
                                                  QStringLiteral("0000000042"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    const QString s = c.soubor();
    const Snapshot pred = snapshot(tabulky);
    ui::Messages::clearRecorded();
    importuj(s);
    ASSERT_EQ(ui::Messages::recorded().size(), 1);
    EXPECT_EQ(ui::Messages::recorded()[0].text, c.otazka);
    EXPECT_EQ(ui::Messages::recorded()[0].answer, int(ui::Messages::No));
    EXPECT_EQ(snapshot(tabulky), pred);
  }
}

// A note of five lines received whole, received again on Yes and broken
// off after the second receipt's first part (its header): the file chosen
// again finishes the second receipt, though the whole one stands first,
// asking nothing and drawing no number; the note stands received twice,
// ten lines. Chosen once more it is received before.
TEST_P(PrijemZnovu, ASecondReceiptBrokenOffIsFinishedThoughAWholeOneStandsFirst) {
  const QString s = vydejka("vydejka.xml", "000102/01", 5);
  importuj(s);
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  const QStringList radky = journal(QStringLiteral("0000000021"));
  ASSERT_EQ(radky.size(), 5);
  const Values vzor = stored("PPU", QStringLiteral("0000000021"));

  anoNaVse();
  kroky::NastavPreruseni(1);
  importuj(s);
  kroky::NastavPreruseni(0);
  ASSERT_EQ(messages().size(), 2) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages()[0], otazkaVydejky("000102/01", "0000000021"));
  EXPECT_TRUE(messages()[1].contains(QString::fromUtf8(kroky::kPreruseno))) << messages()[1].toStdString();
  EXPECT_TRUE(messages()[1].contains(QString::fromUtf8("příjemka 0000000022 (uložena zčásti)")))
      << messages()[1].toStdString();
  ASSERT_EQ(prijemkyVydejky("000102/01"), (QStringList{"0000000021", "0000000022"}));
  EXPECT_TRUE(journal(QStringLiteral("0000000022")).isEmpty());

  // Every question would be answered Yes: none is asked.
  anoNaVse();
  importuj(s);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(prijemkyVydejky("000102/01"), (QStringList{"0000000021", "0000000022"}));
  EXPECT_EQ(journal(QStringLiteral("0000000021")), radky);
  EXPECT_EQ(journal(QStringLiteral("0000000022")), radky);
  EXPECT_EQ(counter("CIS_PPU"), QStringLiteral("22"));
  const Values h = stored("PPU", QStringLiteral("0000000022"));
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), vzor["HLA_PCA"].toDouble());
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), vzor["HLA_NCA"].toDouble());
  EXPECT_DOUBLE_EQ(stp("01"), 10.0 + 2 * 15.0);

  ui::Messages::startRecording();  // the default answer: No
  ui::Messages::clearRecorded();
  const Snapshot pred = snapshot(tabulky);
  importuj(s);
  EXPECT_EQ(messages(), QStringList{otazkaVydejky("000102/01", "0000000021")});
  EXPECT_EQ(snapshot(tabulky), pred);
}

// Receipts of a store from before the records: one whose rows are the
// file's first lines, fewer than them, is finished by the file chosen
// again (and then has its record: chosen once more it is received
// before); one with a corrected line is received before, not refused as
// stored in part.
TEST_P(PrijemZnovu, AReceiptWithoutARecordIsToldByItsRows) {
  kroky::NastavMiruCasti(2, 0);  // parts of two lines
  const QString s = vydejka("vydejka.xml", "000103/01", 5);
  kroky::NastavPreruseni(2);  // the header and two lines
  importuj(s);
  kroky::NastavPreruseni(0);
  ASSERT_EQ(journal(QStringLiteral("0000000021")).size(), 2);
  bezZaznamu("Vyd", QStringLiteral("0000000021"));
  ui::Messages::clearRecorded();
  importuj(s);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(journal(QStringLiteral("0000000021")).size(), 5);
  EXPECT_EQ(counter("CIS_PPU"), QStringLiteral("21"));
  ui::Messages::clearRecorded();
  const Snapshot pred = snapshot(tabulky);
  importuj(s);
  EXPECT_EQ(messages(), QStringList{otazkaVydejky("000103/01", "0000000021")});
  EXPECT_EQ(snapshot(tabulky), pred);

  importuj(dodavka());
  opravDodavku(QStringLiteral("0000000042"));
  bezZaznamu("Dod", QStringLiteral("0000000042"));
  ui::Messages::clearRecorded();
  const Snapshot predDodavkou = snapshot(tabulky);
  importuj(dodavka());
  EXPECT_EQ(messages(), QStringList{ZpravyImportuPrenosu::ZpravaDodavkaPrijata(
                            QStringLiteral("FA-77"), QStringLiteral("000001"),
                            QString::fromUtf8("Alfa Bednění s.r.o."), QStringLiteral("0000000042"))});
  EXPECT_EQ(snapshot(tabulky), predDodavkou);
}

// An import that fails after storing many documents names the first five
// of them and counts the rest.
TEST_P(PrijemZnovu, AFaultAfterManyDocumentsNamesTheFirstFewAndCountsTheRest) {
  QStringList r = {"<ZAPUJCKY>"};
  for (int i = 1; i <= 7; ++i)
    r << R"(<DOKLAD TYP="Odb"  VERZE="1.00" >)"
      << QStringLiteral(R"(  <ODBERATEL KOD="000007%1" NAC="Odb %1">)").arg(i) << "  </ODBERATEL>"
      << "</DOKLAD>";
  r << R"(<DOKLAD TYP="Sor"  VERZE="1.00" >)" << R"(  <KARTA KAV="000900" NAC="A">)"
    << "  </KARTA>" << "</DOKLAD>" << "</ZAPUJCKY>";
  const QString s = soubor("mnoho.xml", r);
  const qint64 odberatelu = rowCount(QStringLiteral("EXT"));
  const Snapshot karty = snapshot({"SOR", "SKL"});
  auto f = fault(QStringLiteral("SOR"), "INSERT");
  ui::Messages::clearRecorded();
  importuj(s);
  ASSERT_EQ(messages().size(), 1);
  const QString jeden = QString::fromUtf8("odběratelé (nových odběratelů 1, poboček 0)");
  const QString konec = QString::fromUtf8("\nPřed chybou bylo uloženo: ") +
                        QStringList(5, jeden).join(QStringLiteral(", ")) +
                        QString::fromUtf8(" a další 2 doklady.");
  EXPECT_TRUE(messages()[0].endsWith(konec)) << messages()[0].toStdString();
  EXPECT_EQ(rowCount(QStringLiteral("EXT")), odberatelu + 7);
  EXPECT_EQ(snapshot({"SOR", "SKL"}), karty);
}

TEST(ZpravaUlozeno, NamesTheFirstFiveAndCountsTheRestInItsForm) {
  auto doklady = [](int n) {
    QStringList r;
    for (int i = 1; i <= n; ++i) r << QStringLiteral("d%1").arg(i);
    return r;
  };
  const QString a = QString::fromUtf8("Před chybou bylo uloženo: d1, d2, d3, d4, d5");
  struct Case {
    int n;
    QString text;
  } cases[] = {
      {0, QString::fromUtf8("Nic nebylo uloženo.")},
      {5, a + QLatin1Char('.')},
      {6, a + QString::fromUtf8(" a další 1 doklad.")},
      {9, a + QString::fromUtf8(" a další 4 doklady.")},
      {1041, a + QString::fromUtf8(" a dalších 1036 dokladů.")},
  };
  for (const Case& c : cases) EXPECT_EQ(ZpravyImportuPrenosu::ZpravaUlozeno(doklady(c.n)), c.text) << c.n;
}

INSTANTIATE_TEST_SUITE_P(Stores, PrijemZnovu, dbtest::StoreKinds(), dbtest::StoreKindName);

// Two stations at one store receiving the same note at one moment: the
// other station is a connection of its own, and it works at the moment
// one station has read what it decides by and has not yet written (after
// its part, or on its question): the first station's re-check under the
// writer lock finds what the other did. On both engines.
class PrijemDveStanice : public PrijemZnovu {
 protected:
  std::unique_ptr<TData> druha;
  std::unique_ptr<TDataPujc> druhaPujc;

  void SetUp() override {
    PrijemZnovu::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    druha = std::make_unique<TData>();
    static_cast<Config&>(*druha) = static_cast<const Config&>(data);
    druha->UzivatelInicialy = QStringLiteral("DR");
    druha->UzivatelKod = QStringLiteral("DR");
    db::ConnectionSpec spec = store.spec();
    spec.schema = db::ConnectionSpec::Schema::Check;
    ASSERT_TRUE(druha->database().open(spec)) << druha->database().lastError().toStdString();
    druhaPujc = std::make_unique<TDataPujc>(*druha);
  }
  void TearDown() override {
    kroky::NastavPoCasti({});
    kroky::NastavMiruCasti(0);
    druhaPujc.reset();
    if (druha) druha->database().close();
    druha.reset();
    PrijemZnovu::TearDown();
  }

  // What the other station is told, and whether it answers Yes.
  struct Stanice : SberZprav {
    bool ano = false;
    bool otazka(const QString& text) override {
      SberZprav::otazka(text);
      return ano;
    }
  };
  // The other station chooses the file; what it was told and asked.
  QStringList druhaImportuje(const QString& s, bool ano) {
    Stanice o;
    o.ano = ano;
    EXPECT_TRUE(prenos::ImportujSoubor(*druha, *druhaPujc, s, o))
        << o.zpravy.texty().join(QLatin1Char('|')).toStdString();
    return o.otazky + o.zpravy.texty();
  }
  double soucet(const QString& prijemka) { return stored("PPU", prijemka)["HLA_PCA"].toDouble(); }
};

// A receipt of five lines broken off after its first part of lines; the
// file chosen again at both stations: the other station finishes it
// between this station's parts, and this station's next part finds its
// record moved and stops, saying so. Every line once, one number, the
// header's total that of the lines.
TEST_P(PrijemDveStanice, AReceiptBrokenOffIsFinishedOnceWhenTwoStationsFinishItAtOneMoment) {
  kroky::NastavMiruCasti(2, 0);  // parts of two lines
  const QString s = vydejka("vydejka.xml", "000104/01", 5);
  importuj(vydejka("cela.xml", "000199/01", 5));  // the same lines received whole: what to equal
  const QString cela = QStringLiteral("0000000021");
  const QStringList radky = journal(cela);
  ASSERT_EQ(radky.size(), 5);
  kroky::NastavPreruseni(2);  // the header and two lines
  importuj(s);
  kroky::NastavPreruseni(0);
  const QString prijemka = QStringLiteral("0000000022");
  ASSERT_EQ(journal(prijemka), radky.mid(0, 2));

  QStringList druhaRekla;
  bool jednou = true;
  kroky::NastavPoCasti([&](long) {
    if (!std::exchange(jednou, false)) return;
    druhaRekla = druhaImportuje(s, true);
  });
  anoNaVse();
  importuj(s);
  kroky::NastavPoCasti({});
  ASSERT_FALSE(jednou);  // the other station did choose the file meanwhile
  EXPECT_TRUE(druhaRekla.isEmpty()) << druhaRekla.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages(), QStringList{ZpravyImportuPrenosu::ZpravaDoplnenaJinde(prijemka)});
  EXPECT_EQ(prijemkyVydejky("000104/01"), QStringList{prijemka});
  EXPECT_EQ(journal(prijemka), radky);
  EXPECT_DOUBLE_EQ(soucet(prijemka), soucet(cela));
  EXPECT_EQ(counter("CIS_PPU"), QStringLiteral("22"));

  // Chosen again: whole, received before.
  ui::Messages::clearRecorded();
  const Snapshot pred = snapshot(tabulky);
  ui::Messages::startRecording();
  importuj(s);
  EXPECT_EQ(messages(), QStringList{otazkaVydejky("000104/01", "0000000022")});
  EXPECT_EQ(snapshot(tabulky), pred);
}

// A note received whole, received again on Yes at both stations at one
// moment: the other station receives it while this one asks; this one's
// header part finds a receipt it was not asked about and stores nothing,
// saying so. The note stands received twice, not three times.
TEST_P(PrijemDveStanice, ANoteReceivedAgainAtTwoStationsAtOneMomentIsReceivedOnceMore) {
  const QString s = vydejka("vydejka.xml", "000105/01", 3);
  importuj(s);
  const QStringList radky = journal(QStringLiteral("0000000021"));
  ASSERT_EQ(radky.size(), 3);

  QStringList druhaRekla;
  ui::Messages::clearRecorded();
  ui::Messages::startRecording([&](const ui::Messages::Record&) {
    if (druhaRekla.isEmpty()) druhaRekla = druhaImportuje(s, true);
    return int(ui::Messages::Yes);
  });
  importuj(s);
  EXPECT_EQ(druhaRekla, QStringList{otazkaVydejky("000105/01", "0000000021")});
  EXPECT_EQ(messages(), (QStringList{otazkaVydejky("000105/01", "0000000021"),
                                     ZpravyImportuPrenosu::ZpravaPrijataMezitim(
                                         false, QStringLiteral("000105/01"), QStringLiteral("0002"))}));
  EXPECT_EQ(prijemkyVydejky("000105/01"), (QStringList{"0000000021", "0000000022"}));
  EXPECT_EQ(journal(QStringLiteral("0000000022")), radky);
  EXPECT_EQ(counter("CIS_PPU"), QStringLiteral("22"));
}
INSTANTIATE_TEST_SUITE_P(Stores, PrijemDveStanice, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
