// The loan windows while the server is down or after it went away: every
// step the clerk takes while it is down says why it cannot be done; a
// connection lost between two steps is made again without a word; one lost
// inside a step fails that step whole; and once the server is back the same
// windows go on.
#include "loans/blokdoklad.h"
#include "loans/blokprehled.h"
#include "tests/loans/zap_fixture.h"
#include "tests/support/vypadek.h"

namespace {

class Vypadek : public NaVlastnimServeru<ZapFixture> {
 protected:
  void SetUp() override {
    NaVlastnimServeru<ZapFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    grant("044");
    grant("045");
  }

  // What the clerk met closing a document while the server was down.
  struct Zavreni {
    bool otevreno = false;  // the window stayed open
    QStringList zpravy;     // what it said
    QString vPoli;          // what the typed field showed then
    QString cislo;
  };
  // A new document of the kind with one item of 000123 for 0000001, the
  // header field pole typed after it, Esc while the server is down, then
  // Esc once it is back.
  template <class Prehled, class Doklad, class Editor>
  Zavreni zavriPriVypadku(TDBEditLumeta* Doklad::*pole, const QString& napsano) {
    Zavreni z;
    overview<Prehled>([&](Prehled&) {
      document<Doklad>([&](Doklad& d) {
        header(d, QStringLiteral("0000001"));
        newItem<Editor>(QStringLiteral("000123"), QStringLiteral("1"));
        z.cislo = d.LabelCislo->text();
        typeInto(d.*pole, napsano);
        stop();
        press(Qt::Key_Escape);
        z.otevreno = d.isVisible();
        z.zpravy = messages();
        z.vPoli = (d.*pole)->text();
        ui::Messages::clearRecorded();
        startAgain();
        if (d.isVisible()) press(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << messages().join('|').toStdString();
      });
      press(Qt::Key_F2);
    });
    return z;
  }
};

// The server goes away between two items of a loan (restarted fast or
// immediately, or the session ended by the server): the next item is
// posted as if nothing happened.
TEST_F(Vypadek, ItemAfterTheConnectionWentAwayBetweenStepsIsPostedWithoutAWord) {
  for (const char* how : {"fast", "immediate", "terminated"}) {
    SCOPED_TRACE(how);
    ui::Messages::clearRecorded();
    QString cislo;
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        newItem<TPujPolEdit>(QStringLiteral("000123"), QStringLiteral("1"));
        outage(how);
        newItem<TPujPolEdit>(QStringLiteral("000123"), QStringLiteral("2"));
        cislo = d.LabelCislo->text();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(journal(cislo), (QStringList{"001 000123 1", "001 000123 2"}));
  }
  EXPECT_DOUBLE_EQ(balance("0000001"), 9.0);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("000123")).sorPuj, 9.0);
}

// The session ends inside the posting of an item (the server ends it while
// the loan journal's row is written): the item fails whole with the reason
// in Czech and nothing of it is stored; the loan stays as typed and its
// next item is posted on a new connection.
TEST_F(Vypadek, ConnectionLostInsideAnItemsPostingFailsItWholeAndTheNextOneWorks) {
  endsInsideOnce("zap0001");
  QStringList zpravy;
  QString cislo, zakaznik;
  int zapisu = -1;
  double pujceno = -1;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      newItem<TPujPolEdit>(QStringLiteral("000123"), QStringLiteral("4"));
      zpravy = messages();
      zapisu = int(rowCount(QStringLiteral("ZAP")));
      pujceno = figures(QStringLiteral("000123")).sorPuj;
      zakaznik = d.DBEditLumeta1->text();
      ui::Messages::clearRecorded();
      newItem<TPujPolEdit>(QStringLiteral("000123"), QStringLiteral("3"));
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(zpravy[0].startsWith(QString::fromUtf8("Nepotvrzen zápis do karty\n"))) << zpravy[0].toStdString();
  EXPECT_TRUE(zpravy[0].contains(QString::fromUtf8("spojení s databázovým serverem bylo přerušeno")))
      << zpravy[0].toStdString();
  EXPECT_FALSE(zpravy[0].contains(QLatin1String("INSERT"))) << zpravy[0].toStdString();
  EXPECT_EQ(zapisu, 0);
  EXPECT_DOUBLE_EQ(pujceno, 0.0);
  EXPECT_EQ(zakaznik, QStringLiteral("0000001"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(journal(cislo), (QStringList{"001 000123 3"}));
  EXPECT_DOUBLE_EQ(balance("0000001"), 3.0);
}

// The server stops while a new loan is typed: F2 for its first item says
// why nothing can be done (the header stays as typed, no number is drawn);
// with the server back, the same F2 numbers the loan and posts the item.
TEST_F(Vypadek, ItemOfANewLoanWhileTheServerIsDownSaysWhyAndWorksOnceItIsBack) {
  QStringList zpravy;
  QString cislo;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
      stop();
      press(Qt::Key_F2);
      zpravy = messages();
      EXPECT_TRUE(d.LabelCislo->text().trimmed().isEmpty());
      QString err;
      ASSERT_TRUE(server.startAgain(&err)) << err.toStdString();
      newItem<TPujPolEdit>(QStringLiteral("000123"), QStringLiteral("4"));
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(zpravy[0].contains(QString::fromUtf8("databázový server není dostupný"))) << zpravy[0].toStdString();
  EXPECT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_EQ(journal(cislo), (QStringList{"001 000123 4"}));
  EXPECT_DOUBLE_EQ(balance("0000001"), 4.0);
}

// The server stops while the overview is open: a new loan's customer
// says why it cannot be looked up, nothing breaks, and once the server is
// back the same overview makes the loan.
TEST_F(Vypadek, OverviewGoesOnOnceTheServerIsBack) {
  QStringList zpravy;
  QString cislo;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    stop();
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("0000001"));
      zpravy = messages();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    ui::Messages::clearRecorded();
    QString err;
    ASSERT_TRUE(server.startAgain(&err)) << err.toStdString();
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      newItem<TPujPolEdit>(QStringLiteral("000123"), QStringLiteral("3"));
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  ASSERT_FALSE(zpravy.isEmpty());
  EXPECT_TRUE(zpravy[0].contains(QString::fromUtf8("databázový server není dostupný"))) << zpravy[0].toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(journal(cislo), (QStringList{"001 000123 3"}));
}

// A loan, a return and a reservation closed while the server is down: the
// window stays open with what was typed into its header and says why; once
// the server is back, Esc stores the header and closes the window.
TEST_F(Vypadek, ADocumentClosedWhileTheServerIsDownStaysOpenWithWhatWasTyped) {
  // What the return takes back.
  ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"), QString(),
                                  QStringLiteral("000123"), QStringLiteral("0000000900"),
                                  QStringLiteral("001"), 0, 0, 3, QDate(2026, 12, 1)));
  struct Pripad {
    const char* name;
    const char* tabulka;
    const char* pole;
    std::function<Zavreni(const QString&)> zavri;
  };
  const Pripad pripady[] = {
      {"loan", "PUJ", "HLA_DO2",
       [this](const QString& t) {
         return zavriPriVypadku<TZapujckyPrehled, TDokladZapujcka, TPujPolEdit>(&TDokladZapujcka::DBEditLumeta3, t);
       }},
      {"return", "VRA", "HLA_DO2",
       [this](const QString& t) {
         return zavriPriVypadku<TZapVratkyPrehled, TDokladZapVratka, TZapVraPolEdit>(&TDokladZapVratka::DBEditLumeta3, t);
       }},
      {"reservation", "PBL", "HLA_KDO",
       [this](const QString& t) {
         return zavriPriVypadku<TPujcBlokPrehled, TDokladPujcBlokace, TBloPolEdit>(&TDokladPujcBlokace::DBEditLumeta5, t);
       }},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.name);
    ui::Messages::clearRecorded();
    const QString napsano = QStringLiteral("OBJ-") + QString::fromLatin1(p.tabulka);
    const Zavreni z = p.zavri(napsano);
    EXPECT_TRUE(z.otevreno);
    ASSERT_EQ(z.zpravy.size(), 1) << z.zpravy.join('|').toStdString();
    EXPECT_TRUE(z.zpravy[0].startsWith(QString::fromUtf8("Hlavičku dokladu nelze uložit\n"))) << z.zpravy[0].toStdString();
    EXPECT_TRUE(z.zpravy[0].contains(QString::fromUtf8("databázový server není dostupný"))) << z.zpravy[0].toStdString();
    EXPECT_EQ(z.vPoli, napsano);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(stored(p.tabulka, z.cislo)[QString::fromLatin1(p.pole)].toString(), napsano);
  }
}

}  // namespace
