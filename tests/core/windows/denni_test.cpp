// The daily reservation expiry: once per calendar day, on the event loop,
// the day's date and the cancellations in one transaction.
#include <sqlite3.h>

#include <QDir>
#include <QTest>
#include <memory>

#include "core/windows/dennizpracovani.h"
#include "rental/tdatapujc.h"
#include "tests/core/tdatafixture.h"

namespace {

// A write the embedded store refuses while the object lives, as a full disk
// refuses it: a trigger on table that raises when its condition holds.
class Refused {
 public:
  Refused(const QString& folder, const QString& name, const QString& table, const QString& when) {
    const QByteArray path = QDir(folder).filePath(QStringLiteral("dravix.db")).toUtf8();
    EXPECT_EQ(sqlite3_open(path.constData(), &db_), SQLITE_OK);
    name_ = name.toUtf8();
    const QByteArray sql = QStringLiteral("CREATE TRIGGER \"%1\" BEFORE UPDATE ON \"%2\" WHEN %3 "
                                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                               .arg(name, table, when)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~Refused() {
    sqlite3_exec(db_, ("DROP TRIGGER IF EXISTS \"" + name_ + "\"").constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  Refused(const Refused&) = delete;
  Refused& operator=(const Refused&) = delete;

 private:
  sqlite3* db_ = nullptr;
  QByteArray name_;
};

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

// A run that fails on its way where the day cannot be given back either
// (the disk is full for both writes): the day stays claimed, its run
// unfinished; once the disk is freed the same day's next activation takes
// the run over and cancels the rest, each reservation once.
TEST_F(DailyTest, ARunThatCannotGiveTheDayBackIsFinishedTheSameDay) {
  setLastRun(day(13));
  for (const char* cislo : {"0000000001", "0000000002", "0000000003"})
    addReservation(QString::fromLatin1(cislo), day(10));
  db::Table pbl(data.database(), QStringLiteral("PBL")), cis(data.database(), QStringLiteral("CIS"));
  {
    // The second cancellation's write and any write of the claimed day's row.
    Refused cancel(dir.path(), QStringLiteral("full_pbl"), pbl.tableName(),
                   QStringLiteral("OLD.HLA_DO1 = '0000000002'"));
    Refused giveBack(dir.path(), QStringLiteral("full_cis"), cis.tableName(),
                     QStringLiteral("OLD.CIS_EXP = %1").arg(day(15).toJulianDay()));
    activation();
    EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Selhalo);
    EXPECT_EQ(lastRun(), day(15)) << "the day could not be given back";
    EXPECT_EQ(worker->zrusene(), QStringList{"0000000001"});
    EXPECT_TRUE(active(QStringLiteral("0000000002")));
    EXPECT_TRUE(active(QStringLiteral("0000000003")));
  }
  called.clear();
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(called, QStringList({"0000000002", "0000000003"})) << "the rest, the first not again";
  for (const char* cislo : {"0000000001", "0000000002", "0000000003"})
    EXPECT_FALSE(active(QString::fromLatin1(cislo))) << cislo;
  called.clear();
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Dnes) << "the day's run has finished";
  EXPECT_TRUE(called.isEmpty());
  EXPECT_FALSE(data.database().inTransaction());
}

// The day's run left unfinished by another station is its own while it
// moves; once its record has stood still long enough (its station died or
// its run stopped) an activation here takes it over.
TEST_F(DailyTest, AnotherStationsUnfinishedRunIsTakenOverOnceItStandsStill) {
  setLastRun(day(15));
  addReservation(QStringLiteral("0000000001"), day(10));
  const QDateTime moved(day(15), QTime(8, 0));
  {
    db::Table krk(data.database(), QStringLiteral("KRK"));
    ASSERT_TRUE(krk.open());
    krk.append();
    krk["KRK_DRU"] = QStringLiteral("Exp");
    krk["KRK_KLI"] = day(15).toString(Qt::ISODate);
    krk["KRK_POP"] = QStringLiteral("jiná stanice");
    krk["KRK_HOT"] = 0;
    krk["KRK_CEL"] = 1;
    krk["KRK_DAT"] = moved;
    ASSERT_TRUE(krk.post()) << krk.lastError().toStdString();
  }
  text::Clock::setFixed(moved.addSecs(30));
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Dnes) << "it runs elsewhere";
  EXPECT_TRUE(called.isEmpty());
  text::Clock::setFixed(moved.addSecs(10 * 60));
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(called, QStringList{"0000000001"});
  EXPECT_EQ(lastRun(), day(15));
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Dnes);
  EXPECT_EQ(called, QStringList{"0000000001"});
}

// A card renumbered with a reservation line, a customer's discount and a
// delivery line of its own: every row moves to the new number, and the
// expiry then releases the reservation's pieces of the card.
TEST_F(DailyTest, ARenumberedCardsReservationIsReleasedByTheExpiry) {
  TDenniZpracovani::setStornoBlokace({});
  TDataPujc::InstallStornoBlokace();  // the rental module's own cancellation
  auto put = [&](const char* key, std::initializer_list<std::pair<const char*, QVariant>> values) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    t.append();
    for (const auto& [f, v] : values) t[QString::fromLatin1(f)] = v;
    ASSERT_TRUE(t.post()) << key << ": " << t.lastError().toStdString();
  };
  put("SOR", {{"SOR_KAV", "000123"}, {"SOR_NAC", "Stojka"}, {"SOR_MAJ", 10.0}, {"SOR_PBL", 4.0}});
  addReservation(QStringLiteral("0000000001"), day(10));
  put("PBP", {{"BLO_DOK", "0000000001"}, {"BLO_KAV", "000123"}, {"BLO_KUS", 4.0}});
  put("SLK", {{"SLK_ODB", "0000001"}, {"SLK_ODP", "001"}, {"SLK_KAV", "000123"}, {"SLK_SLE", 5.0}});
  put("POP", {{"POP_DOK", "0000000009"}, {"POP_KAV", "000123"}, {"POP_KUS", 2.0}});
  Zpravy z;
  ASSERT_TRUE(data.ZmenaCisla(QStringLiteral("000321"), QStringLiteral("000123"), &z)) << z.texty().join("; ").toStdString();
  const struct {
    const char* key;
    const char* field;
  } moved[] = {{"SOR", "SOR_KAV"}, {"PBP", "BLO_KAV"}, {"SLK", "SLK_KAV"}, {"POP", "POP_KAV"}};
  for (const auto& m : moved) {
    db::Table t(data.database(), QString::fromLatin1(m.key));
    ASSERT_TRUE(t.open());
    int stare = 0, nove = 0;
    for (t.first(); !t.eof(); t.next()) {
      const QString kav = t[QString::fromLatin1(m.field)].asString().trimmed();
      stare += kav == QLatin1String("000123");
      nove += kav == QLatin1String("000321");
    }
    EXPECT_EQ(stare, 0) << m.key;
    EXPECT_EQ(nove, 1) << m.key;
  }
  activation();
  EXPECT_EQ(worker->posledniVysledek(), TDenniZpracovani::Vysledek::Provedeno);
  EXPECT_EQ(worker->zrusene(), QStringList{"0000000001"});
  EXPECT_FALSE(active(QStringLiteral("0000000001")));
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("; ").toStdString();
  db::Table sor(data.database(), QStringLiteral("SOR"));
  ASSERT_TRUE(sor.open());
  sor.setIndex(QStringLiteral("KAV"));
  ASSERT_TRUE(sor.findKey({QStringLiteral("000321")}));
  EXPECT_EQ(sor["SOR_PBL"].asFloat(), 0) << "the pieces are free again";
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
