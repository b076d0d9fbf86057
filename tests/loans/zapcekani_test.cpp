// A loan item whose posting waits for another station's write, on both
// engines: what the clerk sees while it waits, the refusal once the wait
// time is over, and the same step posted once after the other has finished.

#include <QGuiApplication>
#include <QLabel>

#include "platform/db/lockwait.h"
#include "platform/ui/lockwaitnotice.h"
#include "tests/loans/zap_fixture.h"
#include "tests/support/storefault.h"

namespace {

const QString kKartaCekani = QStringLiteral("000123");

class ZapCekani : public dbtest::OnBothStores<ZapFixture> {
 protected:
  // A wait time the test can sit out.
  db::ConnectionSpec storeSpec() override {
    db::ConnectionSpec s = dbtest::OnBothStores<ZapFixture>::storeSpec();
    s.busyTimeoutMs = 1500;
    return s;
  }
};

// What the clerk sees while the posting waits, passed on to the program's
// own notice.
struct VidiCekani : db::LockWaitWatcher {
  db::LockWaitWatcher* notice = db::lockWaitWatcher();
  QWidget* editor = nullptr;
  QLineEdit* kusy = nullptr;
  bool told = false, hourglass = false, lineShown = false, plain = false;
  QString line, typed;
  void waiting(qint64 ms, const QString& step, const QString& holder) override {
    notice->waiting(ms, step, holder);
    hourglass = QGuiApplication::overrideCursor() &&
                QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    if (auto* l = editor ? editor->findChild<QLabel*>(QString::fromLatin1(ui::LockWaitNotice::kObjectName))
                         : nullptr) {
      lineShown = l->isVisible();
      line = l->text();
      plain = l->textFormat() == Qt::PlainText;
    }
    if (kusy) typed = kusy->text();
    told = true;
  }
  void waitOver() override { notice->waitOver(); }
};
struct HlidaCekani {
  db::LockWaitWatcher* before;
  ~HlidaCekani() { db::setLockWaitWatcher(before); }
};

// Another station holds the writer lock past the wait time while the clerk
// confirms an item: the hourglass and a line over the editor naming that
// station (where the store can tell: the server; its name shown as plain
// text), then the refusal with its reason; the editor stays open with what
// was typed and nothing of the item is stored (the document keeps the
// number and header it was given when the item was begun, as they were).
// Once the other station
// has finished, "Zapiš" again posts the item once.
TEST_P(ZapCekani, AnItemRefusedAfterTheWaitKeepsWhatWasTypedAndPostsOnceTheOtherIsDone) {
  TData other;
  // On the server the other station logs in by a role of its own (the
  // store's owner here): a clerk sees its name all the same.
  db::ConnectionSpec s = server() ? store.ownerSpec() : store.spec();
  s.schema = db::ConnectionSpec::Schema::Check;
  s.applicationName = QStringLiteral("Ubex@<b>SKLAD 2</b>");
  ASSERT_TRUE(other.database().open(s)) << other.database().lastError().toStdString();
  VidiCekani seen;
  ASSERT_NE(seen.notice, nullptr);
  HlidaCekani watching{db::setLockWaitWatcher(&seen)};

  QString cislo, napsano, cisloPred, citacPo;
  Values hlavickaPred, hlavickaPo;
  QStringList zpravy;
  bool otevreno = false, prijato = false, lineAfter = true, hourglassAfter = true;
  qint64 zapisu = -1;
  double ucet = -1, pujceno = -1;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      expectWindow<TPujPolEdit>(QStringLiteral("TPujPolEdit"), [&](TPujPolEdit& e) {
        seen.editor = &e;
        seen.kusy = e.DBEditLumeta3;
        typeInto(e.DBEditLumeta1, kKartaCekani);
        typeInto(e.DBEditLumeta3, QStringLiteral("3"), Qt::Key_unknown);
        // The other station begins its write right before the posting and
        // holds it past the wait time.
        BeforeItsPosting(e, [&] { ASSERT_TRUE(other.database().startTransaction()); });
        cisloPred = d.LabelCislo->text();
        hlavickaPred = stored("PUJ", cisloPred);
        ui::Messages::clearRecorded();
        click(e.Button2);
        otevreno = e.modalResult() == ui::mrNone;
        napsano = e.DBEditLumeta3->text();
        zpravy = messages();
        auto* l = e.findChild<QLabel*>(QString::fromLatin1(ui::LockWaitNotice::kObjectName));
        lineAfter = l && l->isVisible();
        hourglassAfter = QGuiApplication::overrideCursor() != nullptr;
        // Nothing of the step is stored meanwhile.
        hlavickaPo = stored("PUJ", cisloPred);
        zapisu = rowCount(QStringLiteral("ZAP"));
        ucet = balance("0000001");
        pujceno = figures(kKartaCekani).sorPuj;
        citacPo = counter("CIS_PUJ");
        // The other station has finished: the same step posts.
        ASSERT_TRUE(other.database().commit()) << other.database().lastError().toStdString();
        ui::Messages::clearRecorded();
        click(e.Button2);
        prijato = e.modalResult() == ui::mrOk;
        if (!prijato) press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(seen.told);
  EXPECT_TRUE(seen.hourglass);
  EXPECT_TRUE(seen.lineShown);
  EXPECT_TRUE(seen.plain);
  EXPECT_EQ(seen.line, server() ? QString::fromUtf8("Čekám, až stanice „<b>SKLAD 2</b>“ dokončí zápis do databáze …")
                                : ui::LockWaitNotice::text(QString()));
  EXPECT_EQ(seen.typed, QStringLiteral("3"));

  EXPECT_TRUE(otevreno) << "the editor stays open";
  EXPECT_EQ(napsano, QStringLiteral("3")) << "the typed line stays";
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Nepotvrzen zápis do karty\n") + db::storeBusyText()});
  EXPECT_FALSE(lineAfter);
  EXPECT_FALSE(hourglassAfter);
  EXPECT_EQ(cisloPred, QStringLiteral("0000000042"));
  EXPECT_FALSE(hlavickaPred.isEmpty());
  EXPECT_EQ(hlavickaPo, hlavickaPred);
  EXPECT_EQ(zapisu, 0);
  EXPECT_DOUBLE_EQ(ucet, 0.0);
  EXPECT_DOUBLE_EQ(pujceno, 0.0);
  EXPECT_EQ(citacPo, QStringLiteral("42")) << "one number, drawn once";

  EXPECT_TRUE(prijato) << messages().join('|').toStdString();
  EXPECT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_EQ(journal(cislo), QStringList{"001 000123 3"});
  EXPECT_EQ(rowCount(QStringLiteral("PUJ")), 1);
  EXPECT_EQ(counter("CIS_PUJ"), QStringLiteral("42"));
  EXPECT_DOUBLE_EQ(balance("0000001"), 3.0);
  EXPECT_DOUBLE_EQ(figures(kKartaCekani).sorPuj, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Store, ZapCekani, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
