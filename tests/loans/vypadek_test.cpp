// The loan windows while the server is down or after it went away: every
// step the clerk takes while it is down says why it cannot be done; a
// connection lost between two steps is made again without a word; one lost
// inside a step fails that step whole; and once the server is back the same
// windows go on.
#include <QDeadlineTimer>
#include <QThread>

#include "platform/db/postgres_engine.h"
#include "tests/loans/zap_fixture.h"
#include "tests/support/ownserver.h"

namespace {

class Vypadek : public ZapFixture {
 protected:
  dbtest::OwnServer server;
  db::ConnectionSpec spec_;
  void SetUp() override {
    DRAVIX_REQUIRE_SERVER();
    if (!dbtest::ownServerAvailable()) FAIL() << "DRAVIX_PG_BINDIR is not set (scripts/pgtest sets it)";
    QString err;
    ASSERT_TRUE(server.start(&err)) << err.toStdString();
    spec_ = server.spec(QStringLiteral("dravix_vypadek"));
    ASSERT_TRUE(db::createServerStore(spec_, &err)) << err.toStdString();
    spec_.schema = db::ConnectionSpec::Schema::Create;
    ZapFixture::SetUp();
  }
  db::ConnectionSpec storeSpec() override { return spec_; }
  void TearDown() override {
    ZapFixture::TearDown();
    data.database().close();
  }
  void stop() {
    QString err;
    ASSERT_TRUE(server.stop("fast", &err)) << err.toStdString();
  }
  // The server restarted (fast or immediately), or the program's session
  // ended by the server, between two steps of the clerk.
  void outage(const char* how) {
    QString err;
    if (qstrcmp(how, "terminated") == 0) {
      const QString sessions = QStringLiteral(
          "FROM pg_stat_activity WHERE datname = '%1' AND pid <> pg_backend_pid()")
                                   .arg(spec_.database);
      ASSERT_TRUE(server.exec(QStringLiteral("postgres"),
                              QStringLiteral("SELECT pg_terminate_backend(pid) ") + sessions, &err))
          << err.toStdString();
      QDeadlineTimer deadline(20000);
      while (!deadline.hasExpired() &&
             server.value(QStringLiteral("postgres"), QStringLiteral("SELECT count(*) ") + sessions) != "0")
        QThread::msleep(10);
      return;
    }
    ASSERT_TRUE(server.stop(how, &err)) << err.toStdString();
    ASSERT_TRUE(server.startAgain(&err)) << err.toStdString();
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
  QString err;
  // Once only: a sequence is not rolled back with the transaction.
  ASSERT_TRUE(server.exec(spec_.database,
                          QStringLiteral(
                              "CREATE SEQUENCE jednou;"
                              "CREATE FUNCTION konec() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF nextval('jednou') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
                              "END IF; RETURN NEW; END $$;"
                              "CREATE TRIGGER konec BEFORE INSERT ON zap0001 FOR EACH ROW EXECUTE FUNCTION konec()"),
                          &err))
      << err.toStdString();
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

}  // namespace
