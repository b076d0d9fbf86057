// Closing a stocktaking as a user does it with F10: the refresh from the
// current stock, the postings of the differences spread over the variants,
// the header totals and the closed flag, stored in parts (here the few
// cards make one part, unless a case makes parts of one line).
#include "tests/stock/inventura_fixture.h"
#include "tests/support/storefault.h"

namespace {

class Uzaverka : public InventuraFixture {
 protected:
  // A further variant of a card with its stock received.
  void variant(const char* kav, const char* ind, double kusy, double snc) {
    db::Table skl(data.database(), QStringLiteral("SKL"));
    ASSERT_TRUE(skl.open());
    skl.append();
    skl["SKL_KAV"] = QString::fromLatin1(kav);
    skl["SKL_IND"] = QString::fromLatin1(ind);
    skl["SKL_SNC"] = snc;
    ASSERT_TRUE(skl.post());
    ASSERT_TRUE(data.ZapisPohybuVar(QString::fromLatin1(kav), QString::fromLatin1(ind),
                                    QStringLiteral("P2"), pohyby::OpeDodavka, 1, 21, kusy));
  }
  void sale(const char* kav, const char* ind, double kusy) {
    ASSERT_TRUE(data.ZapisPohybuVar(QString::fromLatin1(kav), QString::fromLatin1(ind),
                                    QStringLiteral("F1"), pohyby::OpeProdej, 1, 21, -kusy));
  }

  // The counts of the main case: 100001 short by 3, 100002 short by 7,
  // 100003 over by 2, 100004 (given a variant of 3 pieces) short by 2.
  void countMainCase() {
    count(QStringLiteral("100001"), QStringLiteral("7"));
    count(QStringLiteral("100002"), QStringLiteral("2"));
    count(QStringLiteral("100003"), QStringLiteral("22"));
    count(QStringLiteral("100004"), QStringLiteral("1"));
  }
  void prepareMainCase() {
    variant("100004", "01", 3, 5);
    ui::Messages::clearRecorded();
  }

  Snapshot store() { return snapshot({"SOR", "SKL", "DEN", "IHL", "IPL", "IPS"}); }
};

TEST_F(Uzaverka, ClosingPostsTheDifferencesOverTheVariantsOnce) {
  prepareMainCase();
  QStringList otazky;
  bool otevreno = true;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    countMainCase();
    // Sold since the count: 100002/01 now holds 2 of its recorded 5.
    sale("100002", "01", 3);
    ui::Messages::clearRecorded();
    closeStocktaking(3);
    otazky = messages();
    otevreno = d.isVisible();
  });
  EXPECT_FALSE(otevreno);
  // 100002 needs 7: 2 from 01 (its stock), none from 02, 4 from 03; 1 stays.
  EXPECT_EQ(otazky, QStringList{QString::fromUtf8(
                        "U karty 100002 nelze vyřešit diferenci ve výši -1\n"
                        "Pokračovat v uzavření inventury ?")});
  EXPECT_EQ(journal(cislo), (QStringList{"010 100001/01 -3", "010 100002/01 -2",
                                         "010 100002/03 -4", "010 100003/01 2",
                                         "010 100004/01 -2"}));
  const QMap<QString, double> st1{{"01", 1}, {"02", 6}}, st2{{"01", 0}, {"02", 0}, {"03", 0}},
      st3{{"01", 22}}, st4{{"01", 1}};
  EXPECT_EQ(figures(QStringLiteral("100001")).sta, st1);
  EXPECT_EQ(figures(QStringLiteral("100002")).sta, st2);
  EXPECT_EQ(figures(QStringLiteral("100003")).sta, st3);
  EXPECT_EQ(figures(QStringLiteral("100004")).sta, st4);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("100001")).sorSta, 7);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("100002")).sorSta, 0);
  const Values p = journalRow(QStringLiteral("DEN"), QStringLiteral("100001"), QStringLiteral("01"));
  EXPECT_DOUBLE_EQ(p["DEN_HPC"].toDouble(), -150);  // at the sale price of the line
  EXPECT_DOUBLE_EQ(p["DEN_DAN"].toDouble(), 19);

  const Values h = header(cislo);
  // At stock prices: 30 * -3; 8 * -2 + 10 * -4; 1.50 * 2; 5 * -2 (VAT 21: no rate of its own).
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), -90 - 56 + 3 - 10);
  EXPECT_DOUBLE_EQ(h["HLA_Z22"].toDouble(), -90);
  EXPECT_DOUBLE_EQ(h["HLA_D22"].toDouble(), -17.1);
  EXPECT_DOUBLE_EQ(h["HLA_Z05"].toDouble(), -56);
  EXPECT_DOUBLE_EQ(h["HLA_D05"].toDouble(), -2.8);
  EXPECT_DOUBLE_EQ(h["HLA_Z00"].toDouble(), 3);
  EXPECT_TRUE(h["HLA_EDT"].toBool());
  EXPECT_EQ(h["HLA_UZA"].toString(), QString::fromUtf8("Uzavřeno"));
  // The lines keep the stocktaking as it was closed.
  EXPECT_EQ(lines(cislo), (QStringList{"100001 7 10", "100002 2 9", "100003 22 20", "100004 1 3"}));
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), lineDifferences(cislo));
}

TEST_F(Uzaverka, ARemainderIsAskedAboutBeforeAnythingIsPosted) {
  prepareMainCase();
  Snapshot pred, po;
  bool otevreno = false;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    countMainCase();
    sale("100002", "01", 3);
    pred = store();
    ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::No); });
    closeStocktaking(3);
    po = store();
    otevreno = d.isVisible();
    EXPECT_TRUE(d.Button5->isEnabled());
  });
  EXPECT_EQ(messages().size(), 1);
  EXPECT_TRUE(otevreno);
  EXPECT_EQ(po, pred);
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_FALSE(header(cislo)["HLA_EDT"].toBool());
}

TEST_F(Uzaverka, ARefusedPostingLeavesEveryTableAsBeforeAndCanBeRunAgain) {
  prepareMainCase();
  Snapshot pred, po;
  QStringList zpravy;
  bool otevreno = false, povoleno = false;
  QString cislo = newStocktaking([&](TDokladInventura& d) {
    countMainCase();
    pred = store();
    // The journal refuses the third card's row: two cards are posted before.
    sql("CREATE TRIGGER zamek BEFORE INSERT ON \"Den0001\" WHEN NEW.DEN_KAV = '100003' "
        "BEGIN SELECT RAISE(ABORT, 'uzamčeno'); END;");
    ui::Messages::clearRecorded();
    closeStocktaking(3);
    zpravy = messages();
    po = store();
    otevreno = d.isVisible();
    povoleno = d.Button5->isEnabled();
    sql("DROP TRIGGER zamek;");
    closeStocktaking(3);
  });
  // The refusal names the card and variant, and the store's reason follows
  // on a line of its own.
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(zpravy[0].section(QLatin1Char('\n'), 0, 0),
            QString::fromUtf8("Nepotvrzen zápis do karty 100003, varianta 01. Inventura "
                              "zůstává neuzavřena, sklad se nezměnil."));
  EXPECT_TRUE(zpravy[0].section(QLatin1Char('\n'), 1).contains(QString::fromUtf8("uzamčeno")))
      << zpravy[0].toStdString();
  EXPECT_TRUE(otevreno);
  EXPECT_TRUE(povoleno);
  EXPECT_EQ(po, pred);
  // Run again: every part once.
  EXPECT_EQ(journal(cislo), (QStringList{"010 100001/01 -3", "010 100002/01 -5",
                                         "010 100002/03 -2", "010 100003/01 2",
                                         "010 100004/01 -2"}));
  EXPECT_TRUE(header(cislo)["HLA_EDT"].toBool());
  EXPECT_DOUBLE_EQ(header(cislo)["HLA_NCA"].toDouble(), -90 - 40 - 20 + 3 - 10);
}

// Stored in parts of one line: a refusal in the third part keeps the two
// parts before it (their postings, their lines marked posted, their header
// totals) and leaves the document open; run again, the closing posts only
// what is left, and a line posted before is neither posted nor brought up
// to the stock again.
TEST_F(Uzaverka, ARefusalInALaterPartKeepsThePartsBeforeAndARunAgainPostsOnlyTheRest) {
  prepareMainCase();
  kroky::NastavMiruCasti(1, 0);
  QStringList zpravy, denikMezi, radkyMezi;
  Values mezi;
  bool otevreno = false, povoleno = false;
  double rozdilOkna = 0;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    countMainCase();
    sql("CREATE TRIGGER zamek BEFORE INSERT ON \"Den0001\" WHEN NEW.DEN_KAV = '100003' "
        "BEGIN SELECT RAISE(ABORT, 'uzamčeno'); END;");
    ui::Messages::clearRecorded();
    closeStocktaking(2);
    zpravy = messages();
    otevreno = d.isVisible();
    povoleno = d.Button5->isEnabled();
    denikMezi = journal(d.Cislo());
    radkyMezi = lines(d.Cislo());
    mezi = header(d.Cislo());
    rozdilOkna = data.ffInveHlav["HLA_NCA"].asFloat();
    // The count of a posted line stays as it was posted.
    goToLine(d, QStringLiteral("100001"));
    ui::Messages::clearRecorded();
    recount(QStringLiteral("9"));
    zpravy << messages();
    sql("DROP TRIGGER zamek;");
    // Sold from the posted card meanwhile: its line stays as it was closed.
    sale("100001", "02", 1);
    ui::Messages::clearRecorded();
    closeStocktaking(2);
  });
  ASSERT_EQ(zpravy.size(), 2) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(zpravy[1], QString::fromUtf8("Počet kusů nelze uložit\nrozdíl řádku je již zaúčtován "
                                         "uzavřením inventury"));
  EXPECT_EQ(zpravy[0].section(QLatin1Char('\n'), 0, 0),
            QString::fromUtf8("Nepotvrzen zápis do karty 100003, varianta 01. Inventura zůstává "
                              "neuzavřena; co bylo zaúčtováno, platí, a nové uzavření dokončí zbytek."));
  EXPECT_TRUE(zpravy[0].section(QLatin1Char('\n'), 1).contains(QString::fromUtf8("uzamčeno")));
  EXPECT_TRUE(otevreno);
  EXPECT_TRUE(povoleno);
  EXPECT_EQ(denikMezi, (QStringList{"010 100001/01 -3", "010 100002/01 -5", "010 100002/03 -2"}));
  EXPECT_FALSE(mezi["HLA_EDT"].toBool());
  EXPECT_DOUBLE_EQ(mezi["HLA_NCA"].toDouble(), -90 - 40 - 20);
  EXPECT_DOUBLE_EQ(rozdilOkna, -90 - 40 - 20);  // the window's header as stored
  EXPECT_EQ(radkyMezi, (QStringList{"100001 7 10", "100002 2 9", "100003 22 20", "100004 1 3"}));

  EXPECT_EQ(journal(cislo), (QStringList{"010 100001/01 -3", "010 100002/01 -5",
                                         "010 100002/03 -2", "010 100003/01 2",
                                         "010 100004/01 -2"}));
  EXPECT_EQ(lines(cislo), (QStringList{"100001 7 10", "100002 2 9", "100003 22 20", "100004 1 3"}));
  const Values h = header(cislo);
  EXPECT_TRUE(h["HLA_EDT"].toBool());
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), -90 - 40 - 20 + 3 - 10);
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), lineDifferences(cislo));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Uzaverka, AVariantMissingFromTheStockTakesNoPart) {
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100001"), QStringLiteral("4"));   // short by 6
    count(QStringLiteral("100002"), QStringLiteral("11"));  // over by 2
    for (const char* v : {"100001/01", "100002/03"}) {
      const QStringList k = QString::fromLatin1(v).split(QLatin1Char('/'));
      db::Table skl(data.database(), QStringLiteral("SKL"));
      ASSERT_TRUE(skl.open());
      skl.setIndex(QStringLiteral("KAV"));
      ASSERT_TRUE(skl.findKey({k[0], k[1]}));
      ASSERT_TRUE(skl.remove());
    }
    closeStocktaking(3);
  });
  EXPECT_EQ(journal(cislo), (QStringList{"010 100001/02 -6", "010 100002/02 2"}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(header(cislo)["HLA_EDT"].toBool());
}

// A variant whose stock disagrees with its journal is rebuilt by the
// posting; the closing says so once it is stored.
TEST_F(Uzaverka, AStockRebuiltByAPostingIsToldOnceTheClosingIsStored) {
  QStringList zpravy;
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100001"), QStringLiteral("7"));  // short by 3
    db::Table skl(data.database(), QStringLiteral("SKL"));
    ASSERT_TRUE(skl.open());
    skl.setIndex(QStringLiteral("KAV"));
    ASSERT_TRUE(skl.findKey({QStringLiteral("100001"), QStringLiteral("01")}));
    skl.edit();
    skl["SKL_STA"] = 9.0;  // its journal ends at 4
    ASSERT_TRUE(skl.post());
    ui::Messages::clearRecorded();
    closeStocktaking(3);
    zpravy = messages();
  });
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8(
                        "Karta 100001, varianta 01: zásoba přepočtena podle deníku na 4")});
  EXPECT_EQ(journal(cislo), QStringList{"010 100001/01 -3"});
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("100001")).sta.value(QStringLiteral("01")), 1);
  EXPECT_TRUE(header(cislo)["HLA_EDT"].toBool());
}

TEST_F(Uzaverka, ADocumentWithoutANumberOffersNoClosing) {
  newStocktaking([&](TDokladInventura&) { press(Qt::Key_F10); });
  EXPECT_FALSE(ui::Modal::shown().contains(QStringLiteral("TInveVyberUkon")));
  EXPECT_EQ(rowCount(QStringLiteral("IHL")), 0);
}

TEST_F(Uzaverka, AClosingCommittedElsewhereIsNeverPostedAgain) {
  const QString cislo =
      newStocktaking([&](TDokladInventura&) { count(QStringLiteral("100001"), QStringLiteral("7")); });
  QStringList zpravy;
  openStocktaking(cislo, [&](TDokladInventura&) {
    // Another station closes it while this window is open.
    sql("UPDATE \"Ihl0001\" SET HLA_EDT = 1;");
    ui::Messages::clearRecorded();
    closeStocktaking(3);
    zpravy = messages();
  });
  EXPECT_EQ(zpravy,
            QStringList{QString::fromUtf8("Inventuru nelze uzavřít\ninventura je již uzavřena")});
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_DOUBLE_EQ(stock("100001", "01"), 4);
}

TEST_F(Uzaverka, RefreshFollowsTheStockAndKeepsTheDocumentOpen) {
  QStringList pred, po, poDruhe;
  double rozdil = 0;
  bool otevreno = false;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100001"), QStringLiteral("7"));
    count(QStringLiteral("100003"), QStringLiteral("20"));
    // Meanwhile: 2 sold from 01, a new variant 03 with 1 piece.
    sale("100001", "02", 2);
    variant("100001", "03", 1, 33);
    pred = states(d.Cislo());
    closeStocktaking(1);
    po = states(d.Cislo());
    rozdil = data.ffInveHlav["HLA_PCA"].asFloat();
    otevreno = d.isVisible();
    closeStocktaking(1);
    poDruhe = states(d.Cislo());
  });
  EXPECT_TRUE(otevreno);
  EXPECT_EQ(pred, (QStringList{"100001/01 4 30", "100001/02 6 32", "100003/01 20 1.5"}));
  EXPECT_EQ(po, (QStringList{"100001/01 4 30", "100001/02 4 32", "100001/03 1 33",
                             "100003/01 20 1.5"}));
  EXPECT_EQ(poDruhe, po);
  EXPECT_EQ(lines(cislo), (QStringList{"100001 7 9", "100003 20 20"}));
  EXPECT_DOUBLE_EQ(rozdil, (7 - 9) * 50.0);
  EXPECT_DOUBLE_EQ(header(cislo)["HLA_PCA"].toDouble(), lineDifferences(cislo));
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_FALSE(header(cislo)["HLA_EDT"].toBool());
}

TEST_F(Uzaverka, RefreshThenCloseCountsAgainstTheCurrentStock) {
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100001"), QStringLiteral("7"));
    sale("100001", "01", 3);  // 01 holds 1 now, the card 7
    variant("100001", "03", 1, 33);  // and 8 with the new variant
    closeStocktaking(2);
  });
  // Recorded 8 after the refresh, counted 7: one piece from 01.
  EXPECT_EQ(journal(cislo), QStringList{"010 100001/01 -1"});
  EXPECT_EQ(lines(cislo), QStringList{"100001 7 8"});
  EXPECT_DOUBLE_EQ(header(cislo)["HLA_NCA"].toDouble(), -30);
  EXPECT_TRUE(header(cislo)["HLA_EDT"].toBool());
}

TEST_F(Uzaverka, NoDifferencesCloseWithTheTotalsUnchanged) {
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100001"), QStringLiteral("10"));
    count(QStringLiteral("100003"), QStringLiteral("20"));
    closeStocktaking(3);
  });
  EXPECT_TRUE(journal(cislo).isEmpty());
  const Values h = header(cislo);
  EXPECT_TRUE(h["HLA_EDT"].toBool());
  for (const char* f : {"HLA_PCA", "HLA_NCA", "HLA_Z22", "HLA_D22", "HLA_Z05", "HLA_D05", "HLA_Z00"})
    EXPECT_DOUBLE_EQ(h[QString::fromLatin1(f)].toDouble(), 0) << f;
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Uzaverka, CancelInTheChoiceChangesNothing) {
  QString fokus;
  bool povoleno = false;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100001"), QStringLiteral("7"));
    expectWindow<TInveVyberUkon>(QStringLiteral("TInveVyberUkon"), [&](TInveVyberUkon& v) {
      EXPECT_FALSE(d.Button1->isEnabled());  // the commands wait while the choice is open
      v.RadioButton2->setFocus();
      press(Qt::Key_Return);
      fokus = QApplication::focusWidget() == v.ButtonStorno ? QStringLiteral("Storno") : QString();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F10);
    povoleno = d.Button1->isEnabled() && d.Button5->isEnabled();
  });
  EXPECT_EQ(fokus, QStringLiteral("Storno"));
  EXPECT_TRUE(povoleno);
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_FALSE(header(cislo)["HLA_EDT"].toBool());
}

// On either engine, a store that refuses a part of the closing (the
// journal row, the variant's or the card's stock) gives the store's reason
// and nothing of the closing stays; it can be run again. A refused journal
// row names the part and the document left open, the reason on the next
// line. (The server takes the stock rows with the next statement, so their
// refusal comes with the header's.)
class UzaverkaStores : public dbtest::OnBothStores<InventuraFixture> {};

TEST_P(UzaverkaStores, ARefusedPostingOfTheClosingGivesTheStoresReason) {
  const QString duvod = QString::fromUtf8("tabulka poškozena");
  const struct {
    const char* tabulka;
    const char* operace;
    bool radek;  // the journal row: the refused posting itself
  } cases[] = {{"DEN", "INSERT", true}, {"SKL", "UPDATE", false}, {"SOR", "UPDATE", false}};
  QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100001"), QStringLiteral("7"));  // 3 short, taken from variant 01
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tabulka);
    const Snapshot pred = snapshot({"SOR", "SKL", "DEN", "IHL", "IPL", "IPS"});
    QStringList zpravy;
    openStocktaking(cislo, [&](TDokladInventura&) {
      auto f = fault(QString::fromLatin1(c.tabulka), c.operace, duvod);
      ui::Messages::clearRecorded();
      closeStocktaking(3);
      zpravy = messages();
    });
    ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(zpravy[0].contains(duvod)) << zpravy[0].toStdString();
    if (c.radek || !server()) {
      EXPECT_EQ(zpravy[0].section(QLatin1Char('\n'), 0, 0),
                QString::fromUtf8("Nepotvrzen zápis do karty 100001, varianta 01. Inventura "
                                  "zůstává neuzavřena, sklad se nezměnil."));
      EXPECT_TRUE(zpravy[0].section(QLatin1Char('\n'), 1).contains(duvod))
          << zpravy[0].toStdString();
    }
    EXPECT_EQ(snapshot({"SOR", "SKL", "DEN", "IHL", "IPL", "IPS"}), pred);
  }
  openStocktaking(cislo, [&](TDokladInventura&) { closeStocktaking(3); });
  EXPECT_EQ(journal(cislo), QStringList{"010 100001/01 -3"});
  EXPECT_TRUE(header(cislo)["HLA_EDT"].toBool());
}

INSTANTIATE_TEST_SUITE_P(Stores, UzaverkaStores, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
