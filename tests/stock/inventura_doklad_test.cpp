// The stocktaking document driven through its overview as a user counts the
// yard: numbering, counted pieces added and set, lines found or created,
// the difference of the header, the imports, the variants of a line, a
// closed document.
#include <QLabel>
#include <QMap>
#include <QToolButton>

#include "catalogs/kodsortimentu.h"
#include "stock/inventura_commands.h"
#include "tests/stock/inventura_fixture.h"
#include "tests/support/storefault.h"

namespace {

using Inventura = InventuraFixture;

TEST_F(Inventura, CommandOpensTheOverviewBesideTheMainWindow) {
  const Prikazy prikazy = commands(RegisterInventuraCommands);
  ASSERT_TRUE(prikazy.contains(QStringLiteral("Inventury")));
  HlavniOkno hlavni;
  const OknoPrikazu o =
      runCommand(prikazy[QStringLiteral("Inventury")], "TPrehledInventur", hlavni);
  EXPECT_EQ(o.titulek, QString::fromUtf8("Přehled inventur skladu"));
  EXPECT_EQ(o.posun, QPoint(50, 20));
  EXPECT_FALSE(data.ffInveHlav.active());
}

TEST_F(Inventura, FirstCountDrawsTheNumberAndCountsAddUp) {
  QStringList zobrazeno;
  double diference = 0;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    typeInto(d.DBEditLumeta1, QString::fromUtf8("Roční inventura"), Qt::Key_unknown);
    EXPECT_TRUE(d.NovyDoklad);
    count(QStringLiteral("100001"), QStringLiteral("5"));
    EXPECT_FALSE(d.NovyDoklad);
    EXPECT_TRUE(d.DokladUlozen);
    EXPECT_EQ(counter(), QStringLiteral("8"));
    EXPECT_EQ(d.LabelCislo->text(), QStringLiteral("0000000008"));
    // Typing the card again shows its line and adds to its count.
    expectWindow<TInvePolEdit>(QStringLiteral("TInvePolEdit"), [&](TInvePolEdit& e) {
      typeInto(e.EditKarta, QStringLiteral("100001"));
      zobrazeno << e.LabelNazev->text() << e.LabelCena->text() << e.LabelEvidence->text()
                << e.LabelFyzicky->text();
      EXPECT_DOUBLE_EQ(e.PuvodniDifPC, (5 - 10) * 50.0);
      typeInto(e.EditKusy, QStringLiteral("3"), Qt::Key_unknown);
      click(e.ButtonZapis);
    });
    press(Qt::Key_F2);
    count(QStringLiteral("100002"), QString());  // an empty quantity adds nothing
    goToLine(d, QStringLiteral("100001"));
    recount(QStringLiteral("2"));
    goToLine(d, QStringLiteral("100002"));
    EXPECT_DOUBLE_EQ(data.ffInvePol["IPO_SKL"].asFloat(), 0);
    diference = data.ffInveHlav["HLA_PCA"].asFloat();
    EXPECT_EQ(d.LabelDiference->text(), QStringLiteral("-512,50"));
  });
  EXPECT_EQ(cislo, QStringLiteral("0000000008"));
  EXPECT_EQ(zobrazeno, (QStringList{"Panel 240", "     50,00", "10", "5"}));
  EXPECT_EQ(lines(cislo), (QStringList{"100001 2 10", "100002 0 9"}));
  EXPECT_EQ(states(cislo), (QStringList{"100001/01 4 30", "100001/02 6 32", "100002/01 5 8",
                                        "100002/02 0 9", "100002/03 4 10"}));
  // 100001: (2 - 10) * 50; 100002: (0 - 9) * 12.50
  EXPECT_DOUBLE_EQ(diference, -400 - 112.5);
  const Values h = header(cislo);
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), lineDifferences(cislo));
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), -512.5);
  EXPECT_EQ(h["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(h["HLA_REF"].toString(), QStringLiteral("TS"));
  EXPECT_EQ(h["HLA_POP"].toString(), QString::fromUtf8("Roční inventura"));
  EXPECT_FALSE(h["HLA_EDT"].toBool());
  EXPECT_EQ(h["HLA_UZA"].toString(), QString::fromUtf8("Neuzavřeno"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Inventura, LeavingBeforeTheFirstLineStoresNothing) {
  DroppingTyped zahodit;  // the question before the typed comment goes: "Ano"
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    typeInto(d.DBEditLumeta1, QStringLiteral("Nic"), Qt::Key_unknown);
  });
  EXPECT_TRUE(cislo.isEmpty());
  EXPECT_EQ(counter(), QStringLiteral("7"));
  EXPECT_EQ(rowCount(QStringLiteral("IHL")), 0);
}

TEST_F(Inventura, EscKeepsTheCommentOfANumberedDocument) {
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100003"), QStringLiteral("20"));
    typeInto(d.DBEditLumeta1, QString::fromUtf8("Dopsáno nakonec"), Qt::Key_unknown);
  });
  EXPECT_EQ(header(cislo)["HLA_POP"].toString(), QString::fromUtf8("Dopsáno nakonec"));
}

TEST_F(Inventura, NumbersHeldAlreadyArePassedOver) {
  {
    db::Table t(data.database(), QStringLiteral("IHL"));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = QStringLiteral("0000000008");
    ASSERT_TRUE(t.post());
  }
  const QString cislo =
      newStocktaking([&](TDokladInventura&) { count(QStringLiteral("100003"), QStringLiteral("1")); });
  EXPECT_EQ(cislo, QStringLiteral("0000000009"));
  EXPECT_EQ(counter(), QStringLiteral("9"));
}

TEST_F(Inventura, AFailedStepIsShownAndLeavesNothingHalfWritten) {
  struct Case {
    const char* tabulka;
    const char* operace;
    const char* karta;   // counted while the table refuses
    const char* zprava;
    const char* citac;
    qint64 hlavicek;
    QStringList radky;  // while the table refuses
    qint64 stavu;
  } cases[] = {
      // The number, the counter and the header commit together.
      {"Cis0001", "UPDATE", "100001", "Číslo dokladu nelze přidělit\n", "7", 0, {}, 0},
      {"Ihl0001", "INSERT", "100001", "Číslo dokladu nelze přidělit\n", "7", 0, {}, 0},
      // A new line and its variant states commit with the header.
      {"Ips0001", "INSERT", "100001", "Řádek inventury nelze uložit\n", "8", 1, {"100003 1 20"}, 1},
      {"Ihl0001", "UPDATE", "100001", "Řádek inventury nelze uložit\n", "8", 1, {"100003 1 20"}, 1},
      // A count commits with the header's difference.
      {"Ihl0001", "UPDATE", "100003", "Počet kusů nelze uložit\n", "8", 1, {"100003 1 20"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tabulka) + " " + c.karta);
    ui::Modal::reset();
    QStringList zpravy, radky;
    QString citac, cisloPotom;
    qint64 hlavicek = -1, stavu = -1;
    double rozdil = 1;
    const bool cislovano = QLatin1String(c.citac) == QLatin1String("8");
    const QString cislo = newStocktaking([&](TDokladInventura& d) {
      if (cislovano) count(QStringLiteral("100003"), QStringLiteral("1"));
      // The table refuses every insert or update, as a table held by another
      // station or a full disk would, until the fault is lifted.
      dbtest::StoreFault zamek(storeSpec(), QString::fromLatin1(c.tabulka), c.operace,
                               QString::fromUtf8("uzamčeno"));
      ASSERT_TRUE(zamek.ok()) << zamek.error().toStdString();
      ui::Messages::clearRecorded();
      if (cislovano)
        expectWindow<TInvePolEdit>(QStringLiteral("TInvePolEdit"), [&](TInvePolEdit& e) {
          typeInto(e.EditKarta, QString::fromLatin1(c.karta));
          if (!e.EditKarta->hasFocus()) {
            typeInto(e.EditKusy, QStringLiteral("4"), Qt::Key_unknown);
            click(e.ButtonZapis);
          }
          if (e.isVisible()) escDropping();
        });
      press(Qt::Key_F2);
      zpravy = messages();
      citac = counter();
      hlavicek = rowCount(QStringLiteral("IHL"));
      radky = lines(d.Cislo());
      stavu = rowCount(QStringLiteral("IPS"));
      if (hlavicek) rozdil = header(d.Cislo())["HLA_PCA"].toDouble() - lineDifferences(d.Cislo());
      // Once the store takes writes again the same step goes through.
      zamek.lift();
      count(QStringLiteral("100001"), QStringLiteral("4"));
      cisloPotom = d.Cislo();
    });
    ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(zpravy[0].startsWith(QString::fromUtf8(c.zprava))) << zpravy[0].toStdString();
    EXPECT_TRUE(zpravy[0].contains(QString::fromUtf8("uzamčeno"))) << zpravy[0].toStdString();
    EXPECT_EQ(citac, QString::fromLatin1(c.citac));
    EXPECT_EQ(hlavicek, c.hlavicek);
    EXPECT_EQ(radky, c.radky);
    EXPECT_EQ(stavu, c.stavu);
    if (hlavicek) {
      EXPECT_DOUBLE_EQ(rozdil, 0);
    }
    EXPECT_EQ(cislo, cisloPotom);
    EXPECT_EQ(cislo, QStringLiteral("0000000008"));
    EXPECT_TRUE(lines(cislo).contains(QStringLiteral("100001 4 10")))
        << lines(cislo).join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(header(cislo)["HLA_PCA"].toDouble(), lineDifferences(cislo));
    // The next case starts from the same store.
    for (const char* key : {"IHL", "IPL", "IPS"}) {
      db::Table t(data.database(), QString::fromLatin1(key));
      ASSERT_TRUE(t.open());
      for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
    }
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.first();
    cis.edit();
    cis["CIS_INV"] = QStringLiteral("7");
    ASSERT_TRUE(cis.post());
  }
}

TEST_F(Inventura, CountsBelowZeroAreRefused) {
  QStringList zpravy;
  bool zustal = false;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100001"), QStringLiteral("3"));
    count(QStringLiteral("100001"), QStringLiteral("-4"), &zustal);
    zpravy = messages();
    count(QStringLiteral("100001"), QStringLiteral("-1"));
  });
  EXPECT_TRUE(zustal);
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Fyzický stav nemůže být záporný !")});
  EXPECT_EQ(lines(cislo), QStringList{"100001 2 10"});
}

// Esc over a typed count asks before the count goes, as every line editor
// does: "Ne" keeps the editor with the count, "Ano" drops it.
TEST_F(Inventura, EscOverATypedCountAsksFirst) {
  QStringList otazky;
  bool zustal = false;
  QString kusy;
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100001"), QStringLiteral("3"));
    expectWindow<TInvePolEdit>(QStringLiteral("TInvePolEdit"), [&](TInvePolEdit& e) {
      typeInto(e.EditKarta, QStringLiteral("100001"));
      typeInto(e.EditKusy, QStringLiteral("4"), Qt::Key_unknown);
      ui::Messages::clearRecorded();
      press(Qt::Key_Escape);  // the box's default, "Ne"
      otazky = messages();
      zustal = e.isVisible();
      kusy = e.EditKusy->text();
      escDropping();
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(otazky, QStringList{QString::fromUtf8("Položka nebyla zapsána. Zahodit, co bylo zadáno?")});
  EXPECT_TRUE(zustal);
  EXPECT_EQ(kusy, QStringLiteral("4"));
  EXPECT_EQ(lines(cislo), QStringList{"100001 3 10"});
}

TEST_F(Inventura, UnknownCardOpensThePickerAndCancelKeepsTheText) {
  QString text;
  bool fokus = false;
  newStocktaking([&](TDokladInventura& d) {
    expectWindow<TInvePolEdit>(QStringLiteral("TInvePolEdit"), [&](TInvePolEdit& e) {
      expectWindow(QStringLiteral("TPrehledSortimentu"), [](QDialog&) { press(Qt::Key_Escape); });
      typeInto(e.EditKarta, QStringLiteral("99"));
      text = e.EditKarta->text();
      fokus = e.EditKarta->hasFocus();
      escDropping();
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(text, QStringLiteral("99"));
  EXPECT_TRUE(fokus);
  EXPECT_EQ(rowCount(QStringLiteral("IPL")), 0);
  EXPECT_EQ(ui::Modal::pending(), 0);
}

TEST_F(Inventura, ImportsTakeTheChosenCardsOnce) {
  struct Case {
    const char* nazev;
    int volba;
    const char* kod;  // picked in the code list
    const char* typ;
    QStringList radky;
    QStringList stavy;
  } cases[] = {
      {"all items", 0, "", "002",
       {"100001 0 10", "100002 0 9", "100003 0 20", "100004 0 0"},
       {"100001/01 4 30", "100001/02 6 32", "100002/01 5 8", "100002/02 0 9", "100002/03 4 10",
        "100003/01 20 1.5"}},
      {"maker", 1, "ALF", "001",
       {"100001 0 10", "100003 0 20"},
       {"100001/01 4 30", "100001/02 6 32", "100003/01 20 1.5"}},
      {"kind", 2, "100", "001",
       {"100001 0 10", "100002 0 9"},
       {"100001/01 4 30", "100001/02 6 32", "100002/01 5 8", "100002/02 0 9", "100002/03 4 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nazev);
    ui::Modal::reset();
    QString typ;
    bool povoleno = false;
    const QString cislo = newStocktaking([&](TDokladInventura& d) {
      expectWindow<TInveVyberImport>(QStringLiteral("TInveVyberImport"), [&](TInveVyberImport& v) {
        QRadioButton* r[] = {v.RadioButton1, v.RadioButton2, v.RadioButton3};
        click(r[c.volba]);  // with the mouse
        TEditLumeta* pole = c.volba == 1 ? v.EditVyrobce : c.volba == 2 ? v.EditDruh : nullptr;
        if (pole) {
          povoleno = pole->isEnabled();
          const char* okno = c.volba == 1 ? "TPrehledVyrobci" : "TPrehledDruhSort";
          expectWindow(QString::fromLatin1(okno), [&](QDialog& w) {
            auto& p = dynamic_cast<TPicker&>(w);
            ASSERT_TRUE(p.tabulka().locate(c.volba == 1 ? QStringLiteral("SVR_CIS") : QStringLiteral("SDR_SKU"),
                                           QString::fromLatin1(c.kod)));
            press(Qt::Key_Return);
          });
          click(pole->button());
          EXPECT_EQ(pole->text(), QString::fromLatin1(c.kod));
        }
        click(v.ButtonProved);
      });
      press(Qt::Key_F3);
      typ = data.ffInveHlav["HLA_TYP"].asString();
      EXPECT_TRUE(d.Button1->isEnabled());
      EXPECT_EQ(d.DBGrid1->datasetModel()->rowCount(), c.radky.size());
    });
    if (c.volba) {
      EXPECT_TRUE(povoleno);
    }
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(typ, QString::fromLatin1(c.typ));
    EXPECT_EQ(header(cislo)["HLA_TYP"].toString(), QString::fromLatin1(c.typ));
    EXPECT_EQ(lines(cislo), c.radky);
    EXPECT_EQ(states(cislo), c.stavy);
    EXPECT_DOUBLE_EQ(header(cislo)["HLA_PCA"].toDouble(), lineDifferences(cislo));
  }
}

TEST_F(Inventura, ImportingAgainAddsOnlyNewCardsAndKeepsTheCounts) {
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100001"), QStringLiteral("7"));
    importItems(0);
    addCard(QStringLiteral("100005"), {QStringLiteral("01")}, QStringLiteral("Nová"), 2.0, 19);
    importItems(0);
  });
  EXPECT_EQ(lines(cislo), (QStringList{"100001 7 10", "100002 0 9", "100003 0 20", "100004 0 0",
                                       "100005 0 0"}));
  EXPECT_EQ(states(cislo).filter(QStringLiteral("100001/")).size(), 2);
  EXPECT_DOUBLE_EQ(header(cislo)["HLA_PCA"].toDouble(), lineDifferences(cislo));
  EXPECT_DOUBLE_EQ(header(cislo)["HLA_PCA"].toDouble(), -150 - 112.5 - 60);
}

// Stored in parts of one card: a card the store refuses ends the import
// with the cards before it stored, each with its states and its share of
// "Dif. PC"; imported again, the rest is added and no card twice.
TEST_F(Inventura, AnImportBrokenOffKeepsItsPartsAndImportingAgainAddsTheRest) {
  kroky::NastavMiruCasti(1, 0);
  QStringList zpravy, radkyMezi, stavyMezi;
  double rozdilMezi = 1;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100002"), QStringLiteral("4"));
    sql("CREATE TRIGGER zamek BEFORE INSERT ON \"Ipl0001\" WHEN NEW.IPO_KAV = '100003' "
        "BEGIN SELECT RAISE(ABORT, 'uzamčeno'); END;");
    ui::Messages::clearRecorded();
    importItems(0);
    zpravy = messages();
    radkyMezi = lines(d.Cislo());
    stavyMezi = states(d.Cislo());
    rozdilMezi = header(d.Cislo())["HLA_PCA"].toDouble() - lineDifferences(d.Cislo());
    EXPECT_TRUE(d.Button3->isEnabled());
    sql("DROP TRIGGER zamek;");
    importItems(0);
  });
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(zpravy[0].section(QLatin1Char('\n'), 0, 0),
            QString::fromUtf8("Import položek inventury nelze dokončit: co bylo uloženo, platí, a "
                              "nový import doplní zbytek"));
  EXPECT_TRUE(zpravy[0].contains(QString::fromUtf8("uzamčeno"))) << zpravy[0].toStdString();
  EXPECT_EQ(radkyMezi, (QStringList{"100001 0 10", "100002 4 9"}));
  EXPECT_EQ(stavyMezi, (QStringList{"100001/01 4 30", "100001/02 6 32", "100002/01 5 8",
                                    "100002/02 0 9", "100002/03 4 10"}));
  EXPECT_DOUBLE_EQ(rozdilMezi, 0);
  EXPECT_EQ(lines(cislo), (QStringList{"100001 0 10", "100002 4 9", "100003 0 20", "100004 0 0"}));
  EXPECT_EQ(states(cislo).size(), 6);
  EXPECT_DOUBLE_EQ(header(cislo)["HLA_PCA"].toDouble(), lineDifferences(cislo));
  EXPECT_EQ(header(cislo)["HLA_TYP"].toString(), QStringLiteral("002"));
}

TEST_F(Inventura, ImportByACodeNoCardCarriesAddsNoLine) {
  const QString cislo = newStocktaking([&](TDokladInventura&) { importItems(1, QStringLiteral("GAM")); });
  EXPECT_EQ(cislo, QStringLiteral("0000000008"));
  EXPECT_TRUE(lines(cislo).isEmpty());
  EXPECT_EQ(header(cislo)["HLA_TYP"].toString(), QStringLiteral("001"));
}

TEST_F(Inventura, ImportWithoutACodeIsRefused) {
  QStringList zpravy;
  int vysledek = -1;
  bool fokus = false;
  newStocktaking([&](TDokladInventura&) {
    expectWindow<TInveVyberImport>(QStringLiteral("TInveVyberImport"), [&](TInveVyberImport& v) {
      click(v.RadioButton3);
      click(v.ButtonProved);
      zpravy = messages();
      vysledek = v.modalResult();
      fokus = v.EditDruh->hasFocus();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F3);
  });
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Není zadán kód druhu sortimentu !")});
  EXPECT_EQ(vysledek, ui::mrNone);
  EXPECT_TRUE(fokus);
  EXPECT_EQ(counter(), QStringLiteral("7"));
  EXPECT_EQ(rowCount(QStringLiteral("IHL")), 0);
}

TEST_F(Inventura, ImportChoiceByKeys) {
  // Enter on an option with a code enables and focuses its field; Enter on
  // the first moves to "Storno".
  QStringList fokusy;
  newStocktaking([&](TDokladInventura&) {
    expectWindow<TInveVyberImport>(QStringLiteral("TInveVyberImport"), [&](TInveVyberImport& v) {
      v.RadioButton2->setFocus();
      press(Qt::Key_Return);
      fokusy << QApplication::focusWidget()->objectName();
      v.RadioButton1->setFocus();
      press(Qt::Key_Return);
      fokusy << QApplication::focusWidget()->objectName()
             << QString::number(v.EditVyrobce->isEnabled());
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F3);
  });
  EXPECT_EQ(fokusy, (QStringList{"EditVyrobce", "ButtonStorno", "1"}));
}

TEST_F(Inventura, SpaceShowsTheVariantsOnlyFromTheLineGrid) {
  QString komentar;
  int radku = -1;
  bool rozsah = false;
  QString index;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100002"), QStringLiteral("1"));
    count(QStringLiteral("100001"), QStringLiteral("1"));
    typeInto(d.DBEditLumeta1, QStringLiteral("a b"), Qt::Key_unknown);
    komentar = d.DBEditLumeta1->text();
    EXPECT_FALSE(ui::Modal::shown().contains(QStringLiteral("TDokladInvePolSkl")));
    goToLine(d, QStringLiteral("100002"));
    expectWindow<TDokladInvePolSkl>(QStringLiteral("TDokladInvePolSkl"), [&](TDokladInvePolSkl& w) {
      radku = w.DBGrid1->datasetModel()->rowCount();
      press(Qt::Key_Escape);
    });
    d.DBGrid1->setFocus();
    press(Qt::Key_Space);
    index = data.ffInveSkl.indexName();
    rozsah = data.ffInveSkl.rangeActive() && data.ffInveSkl.recordCount() == 5;
  });
  EXPECT_EQ(komentar, QStringLiteral("a b"));
  EXPECT_EQ(radku, 3);
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_TRUE(rozsah);
  EXPECT_EQ(index, QStringLiteral("DO1"));
  EXPECT_FALSE(cislo.isEmpty());
}

TEST_F(Inventura, TypeFieldTakesAKnownTypeOrOneFromThePicker) {
  QString poZadani, poVyberu;
  QStringList zprava;  // a type cancelled in the picker
  bool fokus = false;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100003"), QStringLiteral("1"));
    typeInto(d.DBEditLumeta2, QStringLiteral("002"));
    poZadani = data.ffInveHlav["HLA_TYP"].asString();
    expectWindow(QStringLiteral("TInvePrehTypu"), [](QDialog&) { press(Qt::Key_Escape); });
    ui::Messages::clearRecorded();
    typeInto(d.DBEditLumeta2, QStringLiteral("999"));
    fokus = d.DBEditLumeta2->hasFocus();
    zprava = messages();
    expectWindow(QStringLiteral("TInvePrehTypu"), [](QDialog&) {
      press(Qt::Key_Down);
      press(Qt::Key_Return);
    });
    typeInto(d.DBEditLumeta2, QStringLiteral("998"));
    poVyberu = data.ffInveHlav["HLA_TYP"].asString();
  });
  EXPECT_EQ(poZadani, QStringLiteral("002"));
  EXPECT_TRUE(fokus);
  EXPECT_EQ(zprava, QStringList{QString::fromUtf8("Typ inventury 999 neexistuje !")});
  EXPECT_EQ(poVyberu, QStringLiteral("002"));
  EXPECT_EQ(header(cislo)["HLA_TYP"].toString(), QStringLiteral("002"));
  EXPECT_EQ(ui::Modal::pending(), 0);
}

TEST_F(Inventura, AClosedDocumentCanBeOpenedAndPrintedButNotChanged) {
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    count(QStringLiteral("100003"), QStringLiteral("20"));
    closeStocktaking(3);
  });
  ASSERT_TRUE(header(cislo)["HLA_EDT"].toBool());
  ui::Modal::reset();
  QList<bool> povoleno;
  openStocktaking(cislo, [&](TDokladInventura& d) {
    for (QPushButton* b : {d.Button1, d.Button2, d.Button3, d.Button4, d.Button5})
      povoleno << b->isEnabled();
    press(Qt::Key_F2);
    press(Qt::Key_F10);
    expectWindow(QStringLiteral("TInveVyberTisku"), [](QDialog&) { press(Qt::Key_Escape); });
    press(Qt::Key_F8);
  });
  EXPECT_EQ(povoleno, (QList<bool>{false, false, false, true, false}));
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_FALSE(ui::Modal::shown().contains(QStringLiteral("TInvePolEdit")));
  EXPECT_EQ(header(cislo)["HLA_UZA"].toString(), QString::fromUtf8("Uzavřeno"));
}

}  // namespace
