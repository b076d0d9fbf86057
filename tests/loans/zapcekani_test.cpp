// A loan item whose posting waits for another station's write, on both
// engines: what the clerk sees while it waits, the item posted once the
// other has finished, or refused once the wait time is over and then
// posted once by the same step.

#include "tests/loans/zap_fixture.h"
#include "tests/support/cekani.h"
#include "tests/support/storefault.h"

namespace {

const QString kKartaCekani = QStringLiteral("000123");
const QString kCisloCekani = QStringLiteral("0000000042");  // the loan's number (the counter stands at 41)

class ZapCekani : public dbtest::OnBothStores<ZapFixture> {
 protected:
  TData other;
  VidenoPriCekani seen;
  std::unique_ptr<VidenoPriCekani::Hlidani> watching;

  void SetUp() override {
    dbtest::OnBothStores<ZapFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // On the server the other station logs in by a role of its own (the
    // store's owner here): a clerk sees its name all the same.
    db::ConnectionSpec s = server() ? store.ownerSpec() : store.spec();
    s.schema = db::ConnectionSpec::Schema::Check;
    s.applicationName = QStringLiteral("Ubex@<b>SKLAD 2</b>");
    ASSERT_TRUE(other.database().open(s)) << other.database().lastError().toStdString();
    ASSERT_NE(seen.notice, nullptr);
    watching = std::make_unique<VidenoPriCekani::Hlidani>(&seen);
  }
  void TearDown() override {
    watching.reset();
    other.database().close();
    dbtest::OnBothStores<ZapFixture>::TearDown();
  }
  // A wait time the test can sit out.
  db::ConnectionSpec storeSpec() override {
    db::ConnectionSpec s = dbtest::OnBothStores<ZapFixture>::storeSpec();
    s.busyTimeoutMs = 1500;
    return s;
  }

  // The line the clerk should see: the station named where the store can tell.
  QString expectedLine() const {
    return server() ? QString::fromUtf8("Čekám, až stanice „<b>SKLAD 2</b>“ dokončí zápis do databáze …")
                    : ui::LockWaitNotice::text(QString());
  }

  // What the editor shows right after "Zapiš" has come back.
  struct PoKliku {
    int vysledek = -1;
    QString napsano;
    QStringList zpravy;
    bool line = true, hourglass = true;
  };
  static PoKliku zapis(TPujPolEdit& e) {
    ui::Messages::clearRecorded();
    click(e.Button2);
    PoKliku p;
    p.vysledek = e.modalResult();
    p.napsano = e.DBEditLumeta3->text();
    p.zpravy = ui::Messages::texts();
    auto* l = e.findChild<QLabel*>(QString::fromLatin1(ui::LockWaitNotice::kObjectName));
    p.line = l && l->isVisible();
    p.hourglass = QGuiApplication::overrideCursor() != nullptr;
    return p;
  }

  // A new loan of 0000001: its first item, 3 pieces of the card, typed in
  // and confirmed while the other station has begun a write right before
  // the posting (beforePosting runs then); act continues in the editor
  // from the answer of that "Zapiš". The loan's number in cislo.
  void itemWhileTheOtherWrites(const std::function<void()>& beforePosting,
                               const std::function<void(TPujPolEdit&, const PoKliku&)>& act, QString& cislo) {
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        expectWindow<TPujPolEdit>(QStringLiteral("TPujPolEdit"), [&](TPujPolEdit& e) {
          seen.okno = &e;
          seen.pole = e.DBEditLumeta3;
          typeInto(e.DBEditLumeta1, kKartaCekani);
          typeInto(e.DBEditLumeta3, QStringLiteral("3"), Qt::Key_unknown);
          BeforeItsPosting(e, [&] {
            ASSERT_TRUE(other.database().startTransaction()) << other.database().lastError().toStdString();
            if (beforePosting) beforePosting();
          });
          act(e, zapis(e));
          if (e.modalResult() != ui::mrOk) press(Qt::Key_Escape);
        });
        press(Qt::Key_F2);
        cislo = d.LabelCislo->text();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
  }
};

// Another station is writing when the clerk confirms an item: after half a
// second the hourglass and a line over the editor say what the posting
// waits for (the writing station by name where the store can tell: the
// server; its name shown as plain text), the typed line stays in the
// editor; once the other station has finished, the item is posted and the
// line and the hourglass go.
TEST_P(ZapCekani, AnItemWaitingForAnotherStationsWriteSaysSoAndIsPostedOnceItIsDone) {
  seen.poPrvnim = [&] {
    EXPECT_TRUE(other.database().commit()) << other.database().lastError().toStdString();
  };
  QString cislo;
  PoKliku po;
  itemWhileTheOtherWrites({}, [&](TPujPolEdit&, const PoKliku& p) { po = p; }, cislo);
  EXPECT_TRUE(seen.told);
  EXPECT_TRUE(seen.hourglass);
  EXPECT_TRUE(seen.lineShown);
  EXPECT_TRUE(seen.plain);
  EXPECT_EQ(seen.line, expectedLine());
  EXPECT_EQ(seen.typed, "3");
  EXPECT_EQ(po.vysledek, ui::mrOk) << po.zpravy.join('|').toStdString();
  EXPECT_FALSE(po.line);
  EXPECT_FALSE(po.hourglass);
  EXPECT_TRUE(po.zpravy.isEmpty()) << po.zpravy.join('|').toStdString();
  EXPECT_EQ(journal(cislo), QStringList{"001 000123 3"});
}

// Another station holds the writer lock past the wait time while the clerk
// confirms an item: the hourglass and the line naming it, then the refusal
// with its reason; the editor stays open with what was typed and nothing of
// the item is stored (the document keeps the number and header it was
// given when the item was begun, as they were). Once the other station has
// finished, "Zapiš" again posts the item once.
TEST_P(ZapCekani, AnItemRefusedAfterTheWaitKeepsWhatWasTypedAndPostsOnceTheOtherIsDone) {
  QString cislo, citacPred, citacPo;
  Values hlavickaPred, hlavickaPo;
  PoKliku odmitnuti, znovu;
  qint64 zapisu = -1;
  double ucet = -1, pujceno = -1;
  itemWhileTheOtherWrites(
      [&] {
        citacPred = counter("CIS_PUJ");
        hlavickaPred = stored("PUJ", kCisloCekani);
      },
      [&](TPujPolEdit& e, const PoKliku& p) {
        odmitnuti = p;
        // Nothing of the step is stored meanwhile.
        hlavickaPo = stored("PUJ", kCisloCekani);
        zapisu = rowCount(QStringLiteral("ZAP"));
        ucet = balance("0000001");
        pujceno = figures(kKartaCekani).sorPuj;
        citacPo = counter("CIS_PUJ");
        // The other station has finished: the same step posts.
        ASSERT_TRUE(other.database().commit()) << other.database().lastError().toStdString();
        znovu = zapis(e);
      },
      cislo);
  EXPECT_TRUE(seen.told);
  EXPECT_TRUE(seen.hourglass);
  EXPECT_TRUE(seen.lineShown);
  EXPECT_TRUE(seen.plain);
  EXPECT_EQ(seen.line, expectedLine());
  EXPECT_EQ(seen.typed, QStringLiteral("3"));

  EXPECT_EQ(odmitnuti.vysledek, ui::mrNone) << "the editor stays open";
  EXPECT_EQ(odmitnuti.napsano, QStringLiteral("3")) << "the typed line stays";
  EXPECT_EQ(odmitnuti.zpravy,
            QStringList{QString::fromUtf8("Nepotvrzen zápis do karty\n") + db::storeBusyText()});
  EXPECT_FALSE(odmitnuti.line);
  EXPECT_FALSE(odmitnuti.hourglass);
  EXPECT_EQ(citacPred, QStringLiteral("42"));
  EXPECT_FALSE(hlavickaPred.isEmpty());
  EXPECT_EQ(hlavickaPo, hlavickaPred);
  EXPECT_EQ(zapisu, 0);
  EXPECT_DOUBLE_EQ(ucet, 0.0);
  EXPECT_DOUBLE_EQ(pujceno, 0.0);
  EXPECT_EQ(citacPo, QStringLiteral("42")) << "one number, drawn once";

  EXPECT_EQ(znovu.vysledek, ui::mrOk) << znovu.zpravy.join('|').toStdString();
  EXPECT_TRUE(znovu.zpravy.isEmpty()) << znovu.zpravy.join('|').toStdString();
  EXPECT_EQ(cislo, kCisloCekani);
  EXPECT_EQ(journal(cislo), QStringList{"001 000123 3"});
  EXPECT_EQ(rowCount(QStringLiteral("PUJ")), 1);
  EXPECT_EQ(counter("CIS_PUJ"), QStringLiteral("42"));
  EXPECT_DOUBLE_EQ(balance("0000001"), 3.0);
  EXPECT_DOUBLE_EQ(figures(kKartaCekani).sorPuj, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Store, ZapCekani, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
