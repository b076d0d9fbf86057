// The daily reservation expiry: once per calendar day, on the event loop,
// the day's date and the cancellations in one transaction.
#include <QTest>
#include <memory>

#include "core/windows/dennizpracovani.h"
#include "rental/tdatapujc.h"
#include "tests/core/tdatafixture.h"

namespace {

class DailyTest : public TDataFixture {
 protected:
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDenniZpracovani> worker;
  QStringList called;  // reservations handed to the cancel routine, in order
  int runs = 0;        // runs finished (any result)

  void SetUp() override {
    TDataFixture::SetUp();
    pujc = std::make_unique<TDataPujc>(data);  // declares the reservation tables
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.append();
    cis["CIS_PBL"] = QStringLiteral("0");
    ASSERT_TRUE(cis.post());
    worker = std::make_unique<TDenniZpracovani>(data);
    QObject::connect(worker.get(), &TDenniZpracovani::dokonceno, [this] { ++runs; });
    installCancel();
  }

  void TearDown() override {
    TDenniZpracovani::setStornoBlokace({});
    worker.reset();
    pujc.reset();
    TDataFixture::TearDown();
  }

  // The cancel routine of the rental module stands in: the reservation
  // becomes inactive. fail names a reservation whose cancel fails.
  void installCancel(const QString& fail = QString(), bool raise = false) {
    TDenniZpracovani::setStornoBlokace([this, fail, raise](db::Table& h, const QString& cislo,
                                                            QStringList&, QString*) {
      called << cislo;
      EXPECT_EQ(h["HLA_DO1"].asString(), cislo) << "the headers stand on the reservation";
      if (cislo == fail) {
        if (raise) throw db::Error(QStringLiteral("zkušební chyba"));
        return false;
      }
      h.edit();
      h["HLA_PRN"] = false;
      return h.post();
    });
  }

  void addReservation(const QString& cislo, const QDate& exp, bool active = true) {
    db::Table t(data.database(), QStringLiteral("PBL"));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = cislo;
    t["HLA_DAT"] = QDate(2026, 12, 1);
    t["HLA_PRN"] = active;
    if (exp.isValid()) t["HLA_EXP"] = exp;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }

  bool active(const QString& cislo) {
    db::Table t(data.database(), QStringLiteral("PBL"));
    EXPECT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    EXPECT_TRUE(t.findKey({cislo})) << cislo.toStdString();
    return t["HLA_PRN"].asBoolean();
  }

  QDate lastRun() {
    db::Table t(data.database(), QStringLiteral("CIS"));
    EXPECT_TRUE(t.open());
    t.first();
    return t["CIS_EXP"].asDate();
  }

  void setLastRun(const QDate& d) {
    db::Table t(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(t.open());
    t.first();
    t.edit();
    t["CIS_EXP"] = d;
    ASSERT_TRUE(t.post());
  }

  // An activation of the main window and the event loop running on.
  void activation() {
    const int before = runs;
    worker->Spustit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > before; }, 2000));
  }

  static QDate day(int d) { return QDate(2026, 12, d); }
};

TEST_F(DailyTest, FirstRunOfTheDayCancelsActiveReservationsExpiredBeforeToday) {
  setLastRun(day(14));
  addReservation(QStringLiteral("0000000004"), day(14));             // yesterday
  addReservation(QStringLiteral("0000000002"), day(15));             // today: stays
  addReservation(QStringLiteral("0000000003"), day(16));             // tomorrow
  addReservation(QStringLiteral("0000000001"), day(1), false);       // already cancelled
  addReservation(QStringLiteral("0000000005"), day(2));
  addReservation(QStringLiteral("0000000006"), QDate());             // no expiry: long past
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(called, QStringList({"0000000004", "0000000005", "0000000006"}))
      << "in reservation-number order, only the active expired ones";
  EXPECT_EQ(worker->zrusene(), called);
  EXPECT_EQ(lastRun(), day(15));
  EXPECT_FALSE(active(QStringLiteral("0000000004")));
  EXPECT_TRUE(active(QStringLiteral("0000000002")));
  EXPECT_TRUE(active(QStringLiteral("0000000003")));
  EXPECT_FALSE(data.database().inTransaction());
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << "no message of its own";
}

TEST_F(DailyTest, OneRunPerDayAndANewDayMakesAnother) {
  addReservation(QStringLiteral("0000000001"), day(10));
  activation();  // CIS_EXP empty: the first run ever
  EXPECT_EQ(called, QStringList({"0000000001"}));
  EXPECT_EQ(lastRun(), day(15));

  // Expired in the meantime: waits for the next day's run.
  addReservation(QStringLiteral("0000000002"), day(14));
  activation();
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Dnes);
  EXPECT_EQ(called, QStringList({"0000000001"}));
  EXPECT_TRUE(active(QStringLiteral("0000000002")));

  // Several days without a start.
  text::Clock::setFixed(day(19));
  addReservation(QStringLiteral("0000000003"), day(17));
  addReservation(QStringLiteral("0000000004"), day(19));
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(called, QStringList({"0000000001", "0000000002", "0000000003"}));
  EXPECT_EQ(lastRun(), day(19));
  EXPECT_TRUE(active(QStringLiteral("0000000004")));
}

TEST_F(DailyTest, StartsBeforeTheLoopRunsMakeOneRun) {
  addReservation(QStringLiteral("0000000001"), day(10));
  worker->Spustit();
  worker->Spustit();
  worker->Spustit();
  EXPECT_EQ(runs, 0) << "a start only schedules the run";
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 2000));
  QTest::qWait(20);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(called, QStringList({"0000000001"}));
}

// The run cancels one reservation a part: a run that fails on its way keeps
// what it cancelled before, gives the day back, and the next activation of
// the same day cancels the rest, none twice.
TEST_F(DailyTest, AFailingRunKeepsWhatItCancelledAndTheNextFinishesTheRest) {
  struct Case {
    const char* name;
    bool hook;   // a cancel routine is installed
    bool raise;  // it throws instead of returning false
  } cases[] = {{"cancel refused", true, false},
               {"cancel raised", true, true},
               {"no cancel routine", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text::Clock::setFixed(day(15));
    setLastRun(day(13));
    db::Table t(data.database(), QStringLiteral("PBL"));
    ASSERT_TRUE(t.open());
    while (!t.isEmpty()) {
      t.first();
      ASSERT_TRUE(t.remove());
    }
    addReservation(QStringLiteral("0000000001"), day(10));
    addReservation(QStringLiteral("0000000002"), day(11));
    called.clear();
    if (c.hook) installCancel(QStringLiteral("0000000002"), c.raise);
    else TDenniZpracovani::setStornoBlokace({});

    activation();
    EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Selhalo);
    EXPECT_EQ(lastRun(), day(13)) << "the day stays unwritten";
    // Without a cancel routine nothing is begun.
    EXPECT_EQ(active(QStringLiteral("0000000001")), !c.hook) << "the first cancel stays";
    EXPECT_EQ(worker->zrusene(), c.hook ? QStringList{"0000000001"} : QStringList{});
    EXPECT_TRUE(active(QStringLiteral("0000000002")));
    EXPECT_FALSE(data.database().inTransaction());

    // The next activation of the same day tries again.
    installCancel();
    called.clear();
    activation();
    EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Provedeno);
    EXPECT_EQ(called, c.hook ? QStringList{"0000000002"}
                             : QStringList({"0000000001", "0000000002"}));
    EXPECT_EQ(lastRun(), day(15));
    EXPECT_FALSE(active(QStringLiteral("0000000001")));
    EXPECT_FALSE(active(QStringLiteral("0000000002")));
  }
}

TEST_F(DailyTest, NoExpiredReservationNeedsNoCancelRoutine) {
  TDenniZpracovani::setStornoBlokace({});
  addReservation(QStringLiteral("0000000001"), day(20));
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(lastRun(), day(15));
}

TEST_F(DailyTest, WaitsWhileTheUserIsInTheMiddleOfSomething) {
  addReservation(QStringLiteral("0000000001"), day(10));
  {
    // A routine's transaction is running.
    db::Transaction tx(data.database());
    ASSERT_TRUE(tx.ok());
    EXPECT_EQ(worker->Provest(), TDenniZpracovani::Vysledek::Odlozeno);
    tx.rollback();
  }
  {
    // A document has the number-series row in edit.
    ASSERT_TRUE(TData::OpenTable(data.ffCiselnik, QString()));
    data.ffCiselnik.first();
    data.ffCiselnik.edit();
    EXPECT_EQ(worker->Provest(), TDenniZpracovani::Vysledek::Odlozeno);
    data.ffCiselnik.cancel();
    TData::CloseTable(data.ffCiselnik);
  }
  EXPECT_TRUE(called.isEmpty());
  EXPECT_FALSE(lastRun().isValid());
  EXPECT_EQ(worker->Provest(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(called, QStringList({"0000000001"}));
}

TEST_F(DailyTest, NeverTwiceAtOnce) {
  addReservation(QStringLiteral("0000000001"), day(10));
  addReservation(QStringLiteral("0000000002"), day(11));
  // A cancel whose message box lets the main window be activated again.
  TDenniZpracovani::Vysledek inner = TDenniZpracovani::Vysledek::Provedeno;
  TDenniZpracovani::setStornoBlokace([&](db::Table& h, const QString& cislo, QStringList&,
                                         QString*) {
    called << cislo;
    inner = worker->Provest();
    h.edit();
    h["HLA_PRN"] = false;
    return h.post();
  });
  EXPECT_EQ(worker->Provest(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(inner, TDenniZpracovani::Vysledek::Odlozeno);
  EXPECT_EQ(called, QStringList({"0000000001", "0000000002"}));
  EXPECT_FALSE(worker->bezi());
}

TEST_F(DailyTest, WithoutTheNumberSeriesRowOrTheStoreNothingIsDone) {
  db::Table cis(data.database(), QStringLiteral("CIS"));
  ASSERT_TRUE(cis.open());
  cis.first();
  ASSERT_TRUE(cis.remove());
  addReservation(QStringLiteral("0000000001"), day(10));
  EXPECT_EQ(worker->Provest(), TDenniZpracovani::Vysledek::Selhalo);
  EXPECT_TRUE(called.isEmpty());
  data.database().close();
  EXPECT_EQ(worker->Provest(), TDenniZpracovani::Vysledek::Odlozeno);
}

}  // namespace
