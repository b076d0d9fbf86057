// The loan windows while the server is down: every step the clerk takes
// says why it cannot be done, and once the server is back the same windows
// go on.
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
};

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
