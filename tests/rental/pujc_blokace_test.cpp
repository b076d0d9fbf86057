// Reservations on the store: the reserved pieces of a card change only while
// free pieces allow it, together with their line; two stations or two
// processes reserving the last pieces; cancellation; the daily expiry.
#include <QProcess>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/denni.h"
#include "core/dlouhe_kroky.h"
#include "tests/support/kroky_zkouska.h"
#include "tests/core/failingwrite.h"
#include "tests/platform/db/pgstore.h"
#include "tests/rental/pujc_fixture.h"

namespace {

// The card in most of the tests. SetUp gives it 20 owned, 12 lent and 0 reserved pieces, so 20 -
// 12 - 0 = 8 are free, the figure in the expected refusal texts. Its number is spelled out in
// those texts too, so change both together.
const char* const kKarta = "000123";
const char* const kDruha = "000456";

// Every test works on three tables that must agree: PBL holds the reservation headers, PBP their
// lines, and SOR_PBL on the card holds the sum of BLO_KUS over the card's lines. The helpers write
// and read the tables directly, so a check does not depend on the code it tests.
class BlokaceTest : public PujcFixture {
 protected:
  void SetUp() override {
    PujcFixture::SetUp();
    // denni::Beh gets just the TData, no TDataPujc, so the cancellation has to reach it through a
    // hook. Without this step the expiry tests would have nothing to cancel with.
    TDataPujc::InstallStornoBlokace();
    card(kKarta, 20, 12, 0);
    card(kDruha, 10, 0, 0);
  }
  void TearDown() override {
    // The hook belongs to the denni namespace and not to this fixture, so it would outlive the
    // test. It is emptied before the base fixture takes down the modules it works with.
    denni::setStornoBlokace({});
    PujcFixture::TearDown();
  }

  // SKL_STP of variant 01 gets the same number as SOR_MAJ, so the card and its variant agree on
  // what is owned.
  void card(const char* kav, double maj, double puj, double pbl) {
    addCard(QString::fromLatin1(kav), {QStringLiteral("01")});
    setFields(QStringLiteral("SOR"), {QString::fromLatin1(kav)},
              {{"SOR_MAJ", maj}, {"SOR_PUJ", puj}, {"SOR_PBL", pbl}});
    setFields(QStringLiteral("SKL"), {QString::fromLatin1(kav), QStringLiteral("01")},
              {{"SKL_STP", maj}});
  }
  double pbl(const char* kav) { return figures(QString::fromLatin1(kav)).sorPbl; }
  double vol(const char* kav) { return figures(QString::fromLatin1(kav)).sorVol; }

  // A reservation as the document leaves it: its header, its lines, and the
  // cards' reserved pieces raised by the lines.
  void reservation(const char* cislo, const QDate& exp,
                   const std::vector<std::pair<const char*, double>>& lines, bool active = true) {
    // The customer and the date of the document are the same for all reservations here; the tests
    // tell them apart by number, expiry and the active flag.
    put("PBL", {{"HLA_DO1", QString::fromLatin1(cislo)},
                {"HLA_DAT", QDate(2026, 12, 1)},
                {"HLA_EXP", exp},
                {"HLA_PRN", active},
                {"HLA_ODB", QStringLiteral("0000001")},
                {"HLA_ODP", QStringLiteral("001")},
                {"HLA_CEN", QStringLiteral("C")}});
    for (const auto& [kav, kus] : lines) {
      // A cancelled reservation keeps its lines, but with 0 pieces, and raises no card. That is
      // the state DoStornoBlokace leaves, so the sum of a card's lines holds for both kinds.
      put("PBP", {{"BLO_DOK", QString::fromLatin1(cislo)},
                  {"BLO_KAV", QString::fromLatin1(kav)},
                  {"BLO_KUS", active ? kus : 0.0}});
      db::Table sor(data.database(), QStringLiteral("SOR"));
      // A failed ASSERT leaves just this helper, not the test that called it; the test runs on
      // with the failure recorded.
      ASSERT_TRUE(sor.open());
      sor.setIndex(QStringLiteral("KAV"));
      // A line may name a card that does not exist, such as 999999. It is stored all the same and
      // no card is raised, which is how the tests get a reservation that cannot be released in
      // full.
      if (active && sor.findKey({QString::fromLatin1(kav)})) {
        sor.edit();
        // The pieces are added to what the card has, not set, so several lines of one card sum up:
        // lines of 3 and 2 on a card at 0 leave 5.
        sor["SOR_PBL"] = sor["SOR_PBL"].asFloat() + kus;
        ASSERT_TRUE(sor.post());
      }
    }
  }

  // Pieces of the reservation's lines, in their order.
  QList<double> lines(const char* cislo) {
    db::Table t(data.database(), QStringLiteral("PBP"));
    QList<double> r;
    if (!t.open()) return r;
    t.setIndex(QStringLiteral("DO1"));
    // The same key as both ends of the range keeps just the lines of this document. A table that
    // does not open gives an empty list, which fails the comparison in the caller.
    t.setRange({QString::fromLatin1(cislo)}, {QString::fromLatin1(cislo)});
    for (t.first(); !t.eof(); t.next()) r << t["BLO_KUS"].asFloat();
    return r;
  }
  // The reserved pieces of the card equal its lines.
  void expectPblIsTheSumOfLines(const char* kav) {
    db::Table t(data.database(), QStringLiteral("PBP"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("KAV"));
    // The range is by card here, so lines of all its reservations count, cancelled ones included;
    // those add 0.
    t.setRange({QString::fromLatin1(kav)}, {QString::fromLatin1(kav)});
    double s = 0;
    for (t.first(); !t.eof(); t.next()) s += t["BLO_KUS"].asFloat();
    EXPECT_DOUBLE_EQ(pbl(kav), s) << kav;
  }
  bool active(const char* cislo) {
    db::Table t(data.database(), QStringLiteral("PBL"));
    // EXPECT and not ASSERT, because an ASSERT needs a function that returns nothing. The flag is
    // read through a table of its own, so the answer is what is stored and not what a window's
    // cursor holds.
    EXPECT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    EXPECT_TRUE(t.findKey({QString::fromLatin1(cislo)})) << cislo;
    return t["HLA_PRN"].asBoolean();
  }
  // A new line of the card, on the lines cursor, stored with its pieces.
  bool newLine(TDataPujc& p, db::Table& radky, const char* cislo, const char* kav, double kus,
               QString* chyba, QString* odmitnuti = nullptr) {
    // The row is left unposted on purpose: ZapisRadkuBlokace has to store it together with the
    // card's pieces. A failure of the store comes back in chyba, a lack of free pieces in
    // odmitnuti, and either pointer may be null.
    radky.append();
    radky["BLO_DOK"] = QString::fromLatin1(cislo);
    radky["BLO_KAV"] = QString::fromLatin1(kav);
    radky["BLO_KUS"] = kus;
    return p.ZapisRadkuBlokace(radky, chyba, odmitnuti);
  }
};

// ---------------------------------------------------------------- posting

TEST_F(BlokaceTest, ReservingTakesOnlyFreePiecesAndAReleaseIsNeverRefused) {
  // Free pieces are maj - puj - pbl, so the first rows have 20 - 12 - 3 = 5: 5 pass and give 8
  // reserved, 6 are refused. 2.6 is rounded to 3 before it is added, hence 6. The last two cards
  // start at 5 - 4 - 3 = -2: a release of 3 still passes and brings the reserved pieces to 0,
  // while even 1 more is refused.
  struct Case {
    const char* name;
    double maj, puj, pbl;  // the card before
    double kusy;
    bool ok;
    double pblPo;
  } cases[] = {
      {"all 5 free pieces", 20, 12, 3, 5, true, 8},
      {"one more than free", 20, 12, 3, 6, false, 3},
      {"pieces are whole", 20, 12, 3, 2.6, true, 6},
      {"release", 20, 12, 3, -3, true, 0},
      {"nothing", 20, 12, 3, 0, true, 3},
      {"over-reserved card releases", 5, 4, 3, -3, true, 0},
      {"over-reserved card takes nothing", 5, 4, 3, 1, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setFields(QStringLiteral("SOR"), {QString::fromLatin1(kKarta)},
              {{"SOR_MAJ", c.maj}, {"SOR_PUJ", c.puj}, {"SOR_PBL", c.pbl}});
    // The text put in beforehand shows that the call clears it. A refusal for lack of pieces
    // returns false with an empty chyba, so a caller can tell it from an error.
    QString chyba = QStringLiteral("x");
    EXPECT_EQ(pujc.ZapisPohybuBlokPujc(QString::fromLatin1(kKarta), c.kusy, &chyba), c.ok);
    EXPECT_TRUE(chyba.isEmpty()) << chyba.toStdString();
    EXPECT_DOUBLE_EQ(pbl(kKarta), c.pblPo);
    // SOR_VOL has to follow the reserved pieces in the same step; for the over-reserved card that
    // releases 3 it goes from -2 to 5 - 4 - 0 = 1.
    EXPECT_DOUBLE_EQ(vol(kKarta), c.maj - c.puj - c.pblPo);
  }
  // No journal of any kind is written.
  for (const char* key : {"DEN", "DEP", "ZAP"}) EXPECT_EQ(rowCount(QString::fromLatin1(key)), 0);
  QString chyba;
  // A card that is not there is an error with a reason, unlike a shortage of pieces, which gives
  // false alone.
  EXPECT_FALSE(pujc.ZapisPohybuBlokPujc(QStringLiteral("999999"), 1, &chyba));
  EXPECT_EQ(chyba, QString::fromUtf8("Karta 999999 nenalezena"));
  // A NaN passes no comparison, so it would slip past the free pieces: it
  // and the infinities are refused with a reason, and nothing changes.
  setFields(QStringLiteral("SOR"), {QString::fromLatin1(kKarta)},
            {{"SOR_MAJ", 20.0}, {"SOR_PUJ", 12.0}, {"SOR_PBL", 3.0}});
  // Negative infinity would count as a release, which is otherwise not refused, so the check of
  // the number has to come before the check of the free pieces. 1e10 is finite but over the limit
  // of 999 999 999 and gets the other text.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e10}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(pujc.ZapisPohybuBlokPujc(QString::fromLatin1(kKarta), bad, &chyba));
    EXPECT_EQ(chyba, std::isfinite(bad) ? QString::fromUtf8("Počet kusů smí být nejvýše 999 999 999")
                                        : QString::fromUtf8("Počet kusů není platné číslo"));
    EXPECT_DOUBLE_EQ(pbl(kKarta), 3);
  }
}

TEST_F(BlokaceTest, ALineAndTheCardsPiecesAreStoredTogetherOrNotAtAll) {
  // A null tabulka means that no write is made to fail. The two last cases break the two writes
  // one at a time, the line's INSERT and the card's UPDATE, so whichever comes first, one of them
  // fails after the other was done.
  struct Case {
    const char* name;
    const char* tabulka;  // a table whose writes are refused
    const char* operace;
    double kusy;
    bool ok;
    bool duvod;  // a store's reason is given
    const char* odmitnuti;  // the refusal with the free pieces
  } cases[] = {
      {"stored", nullptr, nullptr, 4, true, false, ""},
      {"no free pieces", nullptr, nullptr, 9, false, false,
       "Volně na skladě je u karty 000123 pouze 8 kusů !"},
      {"line refused", "PBP0001", "INSERT", 4, false, true, ""},
      {"card refused", "Sor0001", "UPDATE", 4, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from 0 reserved and so from 8 free pieces: 4 fit, 9 do not.
    setFields(QStringLiteral("SOR"), {QString::fromLatin1(kKarta)}, {{"SOR_PBL", 0.0}});
    db::Table t(data.database(), QStringLiteral("PBP"));
    ASSERT_TRUE(t.open());
    // There is no next() in the loop: removing a row brings up the one after it, and a further
    // step would skip rows.
    for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
    std::unique_ptr<FailingWrite> zamek;
    // The failure is set up after the reset above, since that reset updates the card itself and
    // the last case refuses just such an update. The pointer goes at the end of the pass, so the
    // next case can write again.
    if (c.tabulka) zamek = std::make_unique<FailingWrite>(dir.path(), c.tabulka, c.operace);

    db::Table radky(data.database(), QStringLiteral("PBP"));
    ASSERT_TRUE(radky.open());
    QString chyba, odmitnuti;
    EXPECT_EQ(newLine(pujc, radky, "0000000001", kKarta, c.kusy, &chyba, &odmitnuti), c.ok);
    // The two ways to fail are kept apart: a store's failure fills chyba and leaves odmitnuti
    // empty, a shortage does the opposite.
    EXPECT_EQ(!chyba.isEmpty(), c.duvod) << chyba.toStdString();
    EXPECT_EQ(odmitnuti, QString::fromUtf8(c.odmitnuti));
    if (c.duvod) {
      EXPECT_TRUE(chyba.contains(QStringLiteral("refused"))) << chyba.toStdString();
    }
    // A failed line must not stay open on the cursor in its insert state, or a later post could
    // store it without its pieces.
    EXPECT_EQ(radky.state(), db::Dataset::State::Browse);
    EXPECT_EQ(rowCount(QStringLiteral("PBP")), c.ok ? 1 : 0);
    EXPECT_DOUBLE_EQ(pbl(kKarta), c.ok ? c.kusy : 0.0);
    // The call has to end the transaction it began on the failing paths as well; one left open
    // would swallow the writes of the next case.
    EXPECT_FALSE(data.database().inTransaction());
  }
  // Inside a caller's transaction that rolls back, nothing stays either.
  const double predtim = pbl(kKarta);
  {
    db::Transaction tx(data.database());
    // Within a transaction of the caller the posting must not commit for itself. The last case
    // left the card at 0, so the 2 pieces would show below if it did.
    ASSERT_TRUE(pujc.ZapisPohybuBlokPujc(QString::fromLatin1(kKarta), 2));
    tx.rollback();
  }
  EXPECT_DOUBLE_EQ(pbl(kKarta), predtim);
  expectPblIsTheSumOfLines(kKarta);
}

// A second station works on the same store through its own modules.
TEST_F(BlokaceTest, TwoStationsCannotReserveTheSamePieces) {
  // A second TData on the same folder has its own connection and cursors, so nothing passes
  // between the stations except through the store.
  TData other;
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.database().open(spec));
  TDataPujc otherPujc(other);
  // The global DataPujc still points to the fixture's module: making a second TDataPujc must not
  // take it over.
  EXPECT_EQ(DataPujc, &pujc);

  // This station shows the card with its 8 free pieces.
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  ASSERT_TRUE(data.ffSortiment.findKey({QString::fromLatin1(kKarta)}));
  // 20 owned less 12 lent, with nothing reserved. This cursor stays on the card for the whole test
  // and plays the window with an old figure.
  ASSERT_DOUBLE_EQ(data.ffSortiment["SOR_VOL"].asFloat(), 8.0);

  db::Table jeho(other.database(), QStringLiteral("PBP"));
  ASSERT_TRUE(jeho.open());
  // The other station takes 6 of the 8, which leaves 2. A null chyba is allowed.
  ASSERT_TRUE(newLine(otherPujc, jeho, "0000000001", kKarta, 6, nullptr));
  // What this station shows is not yet what is stored...
  EXPECT_DOUBLE_EQ(data.ffSortiment["SOR_VOL"].asFloat(), 8.0);
  // ...but its reservation counts the pieces as they are now.
  db::Table moje(data.database(), QStringLiteral("PBP"));
  ASSERT_TRUE(moje.open());
  QString chyba, odmitnuti;
  // Judged by the 8 on show, these 6 would pass and the card would hold 12 reserved pieces with 8
  // to give. The refusal names 2, which proves that the card was read again.
  EXPECT_FALSE(newLine(pujc, moje, "0000000002", kKarta, 6, &chyba, &odmitnuti));
  EXPECT_TRUE(chyba.isEmpty());
  EXPECT_EQ(odmitnuti, QString::fromUtf8("Volně na skladě je u karty 000123 pouze 2 kusů !"));
  EXPECT_DOUBLE_EQ(data.ffSortiment["SOR_VOL"].asFloat(), 2.0) << "the card is shown as stored";
  // The same cursor is used again right after the refusal, so the refused line must have left it
  // ready for a new one. The 2 pieces are the exact rest: 6 + 2 = 8 reserved, 20 - 12 - 8 = 0
  // free.
  EXPECT_TRUE(newLine(pujc, moje, "0000000002", kKarta, 2, nullptr));
  EXPECT_DOUBLE_EQ(pbl(kKarta), 8.0);
  EXPECT_DOUBLE_EQ(vol(kKarta), 0.0);
  expectPblIsTheSumOfLines(kKarta);
}

// Two processes reserve 3 of the 5 free pieces at the same moment.
class DveStanice : public BlokaceTest {
 protected:
  // The card owns 5 pieces (its variant's property stock as well).
  void reserveAtOnce(TData& store, const QStringList& connection) {
    {
      // The block closes this table before the processes start. The card is reached through the
      // given store, because the server test passes one of its own and not the fixture's.
      db::Table sor(store.database(), QStringLiteral("SOR"));
      ASSERT_TRUE(sor.open());
      sor.setIndex(QStringLiteral("KAV"));
      ASSERT_TRUE(sor.findKey({QString::fromLatin1(kKarta)}));
      sor.edit();
      // With 5 pieces, none lent or reserved, either process could take its 3, but not both: 5 - 3
      // = 2.
      sor["SOR_MAJ"] = 5.0;
      sor["SOR_PUJ"] = 0.0;
      sor["SOR_PBL"] = 0.0;
      ASSERT_TRUE(sor.post());
    }
    QProcess procs[2];
    for (int i = 0; i < 2; ++i) {
      // The arguments are the connection, the card, the pieces and the document's number,
      // 0000000001 for the first process and 0000000002 for the second. Different numbers keep the
      // two lines from clashing on anything but the card.
      procs[i].start(QStringLiteral(DRAVIX_REZERVACE_STANICE),
                     connection + QStringList{QString::fromLatin1(kKarta), QStringLiteral("3"),
                                              QStringLiteral("000000000%1").arg(i + 1)});
      ASSERT_TRUE(procs[i].waitForStarted(10000)) << procs[i].errorString().toStdString();
    }
    // Both are connected before either reserves, so that they overlap.
    for (auto& p : procs) {
      while (!p.canReadLine() && p.state() == QProcess::Running) p.waitForReadyRead(1000);
      ASSERT_EQ(p.readLine().trimmed(), "ready") << p.readAllStandardError().toStdString();
    }
    // Both get the signal before either write is waited for. Waiting in between would give the
    // first process a head start and the two might no longer meet.
    for (auto& p : procs) p.write("go\n");
    for (auto& p : procs) ASSERT_TRUE(p.waitForBytesWritten(10000));
    QStringList vysledky;
    for (auto& p : procs) {
      ASSERT_TRUE(p.waitForFinished(60000));
      // A refusal is a proper result and also ends with 0; another code means that the station
      // itself failed.
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
      vysledky << QString::fromUtf8(p.readAll().trimmed());
    }
    // Which process wins is not known, so the answers are sorted: "ok" comes before "refused".
    vysledky.sort();
    // The second finds the 2 pieces that are free at that moment.
    EXPECT_EQ(vysledky, QStringList({"ok", QStringLiteral("refused\t") +
                                               QString::fromUtf8("Volně na skladě je u karty "
                                                                 "000123 pouze 2 kusů !")}));

    db::Table sor(store.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.setIndex(QStringLiteral("KAV"));
    ASSERT_TRUE(sor.findKey({QString::fromLatin1(kKarta)}));
    // 3 and not 6: had both read the card before either wrote, both would have passed, or one
    // would have overwritten the other's pieces.
    EXPECT_DOUBLE_EQ(sor["SOR_PBL"].asFloat(), 3.0);
    db::Table blo(store.database(), QStringLiteral("PBP"));
    ASSERT_TRUE(blo.open());
    EXPECT_EQ(blo.recordCount(), 1) << "only the line that got its pieces";
  }
};

TEST_F(DveStanice, TwoProcessesReservingTheLastPiecesAtOnceOneSucceedsEmbedded) {
  // The first argument chooses the engine; the folder is all that the embedded one needs.
  reserveAtOnce(data, {QStringLiteral("embedded"), dir.path()});
}

TEST_F(DveStanice, TwoProcessesReservingTheLastPiecesAtOnceOneSucceedsOnTheServer) {
  DRAVIX_REQUIRE_SERVER();
  dbtest::ServerStore store;
  QString err;
  ASSERT_TRUE(store.create(&err)) << err.toStdString();
  TData server;
  ASSERT_TRUE(server.database().open(store.spec())) << server.database().lastError().toStdString();
  TDataPujc serverPujc(server);
  // The tables have to be there before the card is added. The cards that SetUp made are in the
  // fixture's store, so this one gets its own.
  ASSERT_TRUE(server.database().ensureAll());
  {
    db::Table sor(server.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.append();
    // The number alone is enough here; reserveAtOnce fills in the owned, lent and reserved pieces.
    sor["SOR_KAV"] = QString::fromLatin1(kKarta);
    ASSERT_TRUE(sor.post()) << sor.lastError().toStdString();
    db::Table skl(server.database(), QStringLiteral("SKL"));
    ASSERT_TRUE(skl.open());
    skl.append();
    skl["SKL_KAV"] = QString::fromLatin1(kKarta);
    skl["SKL_IND"] = QStringLiteral("01");
    // The same 5 pieces as reserveAtOnce gives to the card, so that the card and its variant
    // agree.
    skl["SKL_STP"] = 5.0;
    ASSERT_TRUE(skl.post()) << skl.lastError().toStdString();
  }
  const db::ConnectionSpec& s = store.spec();
  reserveAtOnce(server, {QStringLiteral("server"), s.host, QString::number(s.port), s.user,
                         s.database});
}

// ------------------------------------------------------------ cancellation

TEST_F(BlokaceTest, CancellingReleasesEveryLineAndMarksTheReservationInactive) {
  // The second card is over-reserved (a stocktaking lowered what it owns).
  reservation("0000000004", QDate(2026, 12, 20), {{kKarta, 3}, {kKarta, 2}, {kDruha, 4}});
  reservation("0000000005", QDate(2026, 12, 20), {{kKarta, 1}});
  // The card owns 2 and has 4 reserved, so its free pieces are 0 - 2 below nothing. A cancellation
  // must go through in this state, since it only gives pieces back.
  setFields(QStringLiteral("SOR"), {QString::fromLatin1(kDruha)}, {{"SOR_MAJ", 2.0}});
  ASSERT_DOUBLE_EQ(vol(kDruha), -2.0);
  // A window stands on the reservation.
  ASSERT_TRUE(pujc.OpenffPujBloHlav(0, QStringLiteral("DO1")));
  ASSERT_TRUE(pujc.ffPujcBloHlav.findKey({QStringLiteral("0000000004")}));

  // The second pass cancels what is cancelled already. It succeeds without a message and changes
  // nothing, because lines at 0 have nothing left to release; taking the pieces off twice would
  // spoil the other reservation's share.
  for (int kolikrat = 1; kolikrat <= 2; ++kolikrat) {
    SCOPED_TRACE(kolikrat);
    EXPECT_TRUE(pujc.DoStornoBlokace(QStringLiteral("0000000004"), &zpravy));
    EXPECT_EQ(lines("0000000004"), (QList<double>{0, 0, 0}));
    EXPECT_FALSE(active("0000000004"));
    EXPECT_FALSE(pujc.ffPujcBloHlav["HLA_PRN"].asBoolean()) << "the window shows it";
    // 3 + 2 + 1 pieces were reserved. The two lines of the cancelled reservation give back 5 and
    // the 1 of reservation 0000000005 stays.
    EXPECT_DOUBLE_EQ(pbl(kKarta), 1.0);
    EXPECT_DOUBLE_EQ(pbl(kDruha), 0.0);
    EXPECT_EQ(lines("0000000005"), QList<double>{1});
    EXPECT_TRUE(active("0000000005"));
    EXPECT_TRUE(zpravy.texty().isEmpty());
  }
  expectPblIsTheSumOfLines(kKarta);
  expectPblIsTheSumOfLines(kDruha);
}

TEST_F(BlokaceTest, ALineWhoseCardIsGoneKeepsItsPiecesAndTheReservationStaysActive) {
  reservation("0000000005", QDate(2026, 12, 20), {{kKarta, 3}, {"999999", 2}});
  // A missing card is no failure of the store: the 3 pieces that can be released are released and
  // stay so, though the result is false. The line that cannot be released keeps its 2 pieces and
  // the header its flag, so a later run can try again.
  EXPECT_FALSE(pujc.DoStornoBlokace(QStringLiteral("0000000005"), &zpravy));
  EXPECT_EQ(lines("0000000005"), (QList<double>{0, 2}));
  EXPECT_DOUBLE_EQ(pbl(kKarta), 0.0);
  EXPECT_TRUE(active("0000000005"));
  EXPECT_EQ(zpravy.texty(),
            QStringList{QString::fromUtf8(
                "Rezervaci 0000000005 nelze zcela stornovat, nenalezena karta: 999999")});
}

TEST_F(BlokaceTest, AStoreFailureCancelsNothing) {
  reservation("0000000004", QDate(2026, 12, 20), {{kKarta, 3}, {kDruha, 4}});
  {
    // By the time the header is refused, both lines and both cards have been changed in the
    // transaction, so this checks the rollback of all of them. The block lifts the failure before
    // the checks.
    FailingWrite zamek(dir.path(), QStringLiteral("PBL0001"), "UPDATE");  // the header, written last
    EXPECT_FALSE(pujc.DoStornoBlokace(QStringLiteral("0000000004"), &zpravy));
  }
  EXPECT_EQ(lines("0000000004"), (QList<double>{3, 4}));
  EXPECT_DOUBLE_EQ(pbl(kKarta), 3.0);
  EXPECT_DOUBLE_EQ(pbl(kDruha), 4.0);
  EXPECT_TRUE(active("0000000004"));
  const QStringList texty = zpravy.texty();
  // One message for the whole cancellation, with the store's own reason in it, not one for each
  // line.
  ASSERT_EQ(texty.size(), 1);
  EXPECT_TRUE(texty[0].startsWith(QString::fromUtf8("Rezervaci nelze stornovat: ")));
  EXPECT_TRUE(texty[0].contains(QStringLiteral("refused"))) << texty[0].toStdString();
  EXPECT_FALSE(data.database().inTransaction());
}

// ------------------------------------------------------------ daily expiry

TEST_F(BlokaceTest, TheDailyRunCancelsExactlyTheExpiredActiveReservationsOnce) {
  // CIS_EXP is the day of the last run and decides whether there is anything to do today. The
  // fixture's today is 15 December, so the day before makes a run due.
  put("CIS", {{"CIS_PBL", QStringLiteral("9")}, {"CIS_EXP", QDate(2026, 12, 14)}});
  reservation("0000000001", QDate(2026, 12, 14), {{kKarta, 3}});             // yesterday
  reservation("0000000002", QDate(2026, 12, 15), {{kKarta, 2}});             // today: stays
  reservation("0000000003", QDate(2026, 12, 16), {{kDruha, 1}});             // tomorrow
  reservation("0000000004", QDate(2026, 12, 2), {{kDruha, 5}}, false);       // cancelled
  reservation("0000000005", QDate(2026, 12, 13), {{kDruha, 2}, {"999999", 1}});
  // Reservation 0000000005 has expired but one of its lines names a missing card, so it is
  // reported here and not listed among the cancelled ones.
  const QString neuvolneno =
      QString::fromUtf8("Rezervaci 0000000005 nelze zcela stornovat, nenalezena karta: 999999");
  QStringList zrusene, hlaseni;

  // A reservation that cannot be released in full does not make the run fail: the run counts as
  // done and the day is used up.
  EXPECT_EQ(denni::Beh(data, zrusene, hlaseni), denni::Vysledek::Provedeno);
  EXPECT_EQ(zrusene, QStringList{"0000000001"});
  EXPECT_EQ(lines("0000000001"), QList<double>{0});
  EXPECT_FALSE(active("0000000001"));
  EXPECT_TRUE(active("0000000002"));
  EXPECT_TRUE(active("0000000003"));
  EXPECT_EQ(lines("0000000005"), (QList<double>{0, 1}));
  EXPECT_TRUE(active("0000000005"));
  // Of 3 + 2 pieces the expired 3 are gone. The second card had 1 + 2, as the cancelled
  // reservation raised nothing, and gives back 2.
  EXPECT_DOUBLE_EQ(pbl(kKarta), 2.0);
  EXPECT_DOUBLE_EQ(pbl(kDruha), 1.0);
  EXPECT_EQ(hlaseni, QStringList{neuvolneno});

  // The same day again: nothing.
  EXPECT_EQ(denni::Beh(data, zrusene, hlaseni), denni::Vysledek::Dnes);
  EXPECT_TRUE(active("0000000002"));
  EXPECT_DOUBLE_EQ(pbl(kKarta), 2.0);
  // Both lists held entries from the first run, so each run has to empty them, even one that finds
  // nothing to do.
  EXPECT_TRUE(zrusene.isEmpty());
  EXPECT_TRUE(hlaseni.isEmpty());

  // The next day the reservation that expired today goes.
  text::Clock::setFixed(QDate(2026, 12, 16));
  // A reservation lasts through its day of expiry: the one dated the 15th goes on the 16th, and
  // the one dated the 16th stays for now.
  EXPECT_EQ(denni::Beh(data, zrusene, hlaseni), denni::Vysledek::Provedeno);
  EXPECT_EQ(zrusene, QStringList{"0000000002"});
  EXPECT_TRUE(active("0000000003"));
  EXPECT_DOUBLE_EQ(pbl(kKarta), 0.0);
  // The reservation with the missing card is still active, so it is tried and reported again by
  // each run that is carried out. Its first line is at 0 by now and releases nothing more.
  EXPECT_EQ(hlaseni, QStringList{neuvolneno});
  expectPblIsTheSumOfLines(kKarta);
  expectPblIsTheSumOfLines(kDruha);
  // The counter of reservation numbers is the one it was.
  db::Table cis(data.database(), QStringLiteral("CIS"));
  ASSERT_TRUE(cis.open());
  cis.first();
  EXPECT_EQ(cis["CIS_PBL"].asString(), QStringLiteral("9"));
  // The run moves the day on but must leave the number counter in the same row as it was.
  EXPECT_EQ(cis["CIS_EXP"].asDate(), QDate(2026, 12, 16));
}

// A daily run that fails rolls back whole and gives its reason, whatever
// failed: the date it writes first, or a cancellation on its way.
TEST_F(BlokaceTest, AFailedDailyRunGivesItsReasonAndCancelsNothing) {
  put("CIS", {{"CIS_PBL", QStringLiteral("9")}, {"CIS_EXP", QDate(2026, 12, 14)}});
  reservation("0000000001", QDate(2026, 12, 14), {{kKarta, 3}});
  // The reason for a refused header has to name the reservation; for the other two writes the
  // store's refusal is enough.
  struct Case {
    const char* name;
    const char* table;
    const char* reason;  // what the reason contains
  } cases[] = {
      {"the date of the run", "CIS0001", "refused"},
      {"a reservation's header", "PBL0001", "0000000001"},
      {"a reservation's line", "PBP0001", "refused"},
  };
  // Nothing is reset between the cases. Each relies on the failed run before it to leave CIS_EXP
  // at the 14th; had the claim of the day stayed, the next run would answer Dnes instead of
  // Selhalo.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList zrusene, hlaseni;
    QString duvod;
    {
      FailingWrite zamek(dir.path(), QString::fromLatin1(c.table), "UPDATE");
      EXPECT_EQ(denni::Beh(data, zrusene, hlaseni, &duvod), denni::Vysledek::Selhalo);
    }
    EXPECT_TRUE(duvod.contains(QString::fromLatin1(c.reason))) << duvod.toStdString();
    EXPECT_TRUE(zrusene.isEmpty());
    EXPECT_TRUE(active("0000000001"));
    EXPECT_DOUBLE_EQ(pbl(kKarta), 3.0);
    EXPECT_FALSE(data.database().inTransaction());
  }
  // Once the store takes the writes, the run is done and has no reason.
  QStringList zrusene, hlaseni;
  // The mark put in beforehand shows that a successful run clears the reason.
  QString duvod = QStringLiteral("?");
  EXPECT_EQ(denni::Beh(data, zrusene, hlaseni, &duvod), denni::Vysledek::Provedeno);
  EXPECT_EQ(duvod, QString());
  EXPECT_EQ(zrusene, QStringList{"0000000001"});
}

// The run cancels one reservation a part. Broken off on its way (here
// after the claim of the day and one reservation, then after the claim
// alone) it keeps what it cancelled and gives the day back; the next
// activation cancels the rest, each reservation once.
TEST_F(BlokaceTest, ADailyRunBrokenOffOnItsWayIsFinishedByTheNextOneWithNothingTwice) {
  struct Reset {
    // The setting is outside the fixture, so it is put back to 0, no break, on any way out of the
    // test; later tests would be broken off otherwise.
    ~Reset() { kroky::NastavPreruseni(0); }
  } reset;
  put("CIS", {{"CIS_PBL", QStringLiteral("9")}, {"CIS_EXP", QDate(2026, 12, 14)}});
  reservation("0000000001", QDate(2026, 12, 13), {{kKarta, 3}});
  reservation("0000000002", QDate(2026, 12, 14), {{kKarta, 2}});
  reservation("0000000003", QDate(2026, 12, 14), {{kDruha, 1}});
  reservation("0000000004", QDate(2026, 12, 16), {{kDruha, 4}});  // not yet
  // Opened anew for each reading, so it shows the stored day and not an old copy of the row.
  auto den = [&] {
    db::Table cis(data.database(), QStringLiteral("CIS"));
    EXPECT_TRUE(cis.open());
    cis.first();
    return cis["CIS_EXP"].asDate();
  };
  QStringList zrusene, hlaseni;
  QString duvod;
  // Two parts may pass: the claim of the day and the first reservation.
  kroky::NastavPreruseni(2);
  EXPECT_EQ(denni::Beh(data, zrusene, hlaseni, &duvod), denni::Vysledek::Selhalo);
  EXPECT_TRUE(duvod.contains(QString::fromUtf8(kroky::kPreruseno))) << duvod.toStdString();
  // Although the result is Selhalo, the list names what was cancelled and stays so, unlike a run
  // whose store refuses the very first write.
  EXPECT_EQ(zrusene, QStringList{"0000000001"});
  EXPECT_FALSE(active("0000000001"));
  EXPECT_TRUE(active("0000000002"));
  EXPECT_DOUBLE_EQ(pbl(kKarta), 2.0);
  // The claim had set the day to the 15th. Had it stayed, the next run would answer Dnes and the
  // two reservations left would wait until tomorrow.
  EXPECT_EQ(den(), QDate(2026, 12, 14));  // given back

  kroky::NastavPreruseni(1);
  EXPECT_EQ(denni::Beh(data, zrusene, hlaseni, &duvod), denni::Vysledek::Selhalo);
  // The claim alone passed, so nothing was cancelled, and the entry of the run before is gone from
  // the list.
  EXPECT_TRUE(zrusene.isEmpty());
  EXPECT_TRUE(active("0000000002"));
  EXPECT_EQ(den(), QDate(2026, 12, 14));

  kroky::NastavPreruseni(0);
  EXPECT_EQ(denni::Beh(data, zrusene, hlaseni, &duvod), denni::Vysledek::Provedeno);
  // Reservation 0000000001 is not named again: it is inactive since the first run.
  EXPECT_EQ(zrusene, (QStringList{"0000000002", "0000000003"}));
  EXPECT_TRUE(active("0000000004"));
  EXPECT_DOUBLE_EQ(pbl(kKarta), 0.0);
  // Of 1 + 4 pieces the 1 is released; the 4 belong to the reservation that expires on the 16th.
  EXPECT_DOUBLE_EQ(pbl(kDruha), 4.0);
  expectPblIsTheSumOfLines(kKarta);
  expectPblIsTheSumOfLines(kDruha);
  EXPECT_EQ(den(), QDate(2026, 12, 15));
}

}  // namespace
