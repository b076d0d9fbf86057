#pragma once
// A store with the report module, the stocktaking counter at 7, the two
// stocktaking types and four cards whose stock came in through receipts:
//   100001 "Panel 240"   PC 50.00, VAT 19, maker ALF, kind 100; 01: 4 at 30, 02: 6 at 32
//   100002 "Stojka 300"  PC 12.50, VAT 5,  maker BET, kind 100; 01: 5 at 8, 02: 0 at 9, 03: 4 at 10
//   100003 "Spojka"      PC 3.00,  VAT 0,  maker ALF, kind 200; 01: 20 at 1.50
//   100004 "Bez variant" PC 7.00,  VAT 21, no maker or kind, no variants
// Helpers run the overview and the windows it opens by scripts that act as
// the user does.

#include <sqlite3.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/pohyby.h"
#include "core/dlouhe_kroky.h"
#include "platform/ui/grid.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "stock/inventura_doklad.h"
#include "stock/inventura_import.h"
#include "stock/inventura_poledit.h"
#include "stock/inventura_prehled.h"
#include "stock/inventura_tisk.h"
#include "stock/inventura_uzaverka.h"
#include "tests/reports/moduly_fixture.h"
#include "tests/support/deniky.h"

class InventuraFixture : public ModulyFixture {
 protected:
  void SetUp() override {
    // Parts of a size no clock changes: a step of these few cards is one.
    kroky::NastavMiruCasti(0, 0);
    ModulyFixture::SetUp();
    if (HasFatalFailure()) return;
    setCounters({{"CIS_INV", "7"}});
    fill("INT", {"INT_CIS", "INT_NAC"}, {{"001", "Dle výrobce nebo druhu"}, {"002", "Celý sklad"}});
    card("100001", "Panel 240", 50.0, 19, "ALF", "100", {{"01", 4, 30}, {"02", 6, 32}});
    card("100002", "Stojka 300", 12.5, 5, "BET", "100", {{"01", 5, 8}, {"02", 0, 9}, {"03", 4, 10}});
    card("100003", "Spojka", 3.0, 0, "ALF", "200", {{"01", 20, 1.5}});
    card("100004", "Bez variant", 7.0, 21, "", "", {});
    ui::Messages::clearRecorded();
  }

  void TearDown() override {
    kroky::NastavMiruCasti(0);
    ModulyFixture::TearDown();
  }

  // Runs SQL on the store file, as another program would.
  void sql(const char* prikaz) {
    sqlite3* db = nullptr;
    const QByteArray path = (dir.path() + QStringLiteral("/dravix.db")).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, prikaz, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }

  struct Var {
    const char* ind;
    double kusy;
    double snc;
  };
  // A card whose variants received their pieces on a receipt "P1".
  void card(const char* kav, const char* name, double pc1, double dan, const char* vyr,
            const char* dru, std::initializer_list<Var> vars) {
    QStringList inds;
    for (const Var& v : vars) inds << QString::fromLatin1(v.ind);
    addCard(QString::fromLatin1(kav), inds, QString::fromUtf8(name), pc1, dan);
    setFields(QStringLiteral("SOR"), {QString::fromLatin1(kav)},
              {{"SOR_VYR", QString::fromLatin1(vyr)}, {"SOR_DRU", QString::fromLatin1(dru)}});
    for (const Var& v : vars) {
      setFields(QStringLiteral("SKL"), {QString::fromLatin1(kav), QString::fromLatin1(v.ind)},
                {{"SKL_SNC", v.snc}});
      if (v.kusy != 0) {
        ASSERT_TRUE(data.ZapisPohybuVar(QString::fromLatin1(kav), QString::fromLatin1(v.ind),
                                        QStringLiteral("P1"), pohyby::OpeDodavka, pc1, dan,
                                        v.kusy));
      }
    }
  }

  // Runs the overview; act does what the user does in it, then Esc closes it.
  void overview(const std::function<void(TPrehledInventur&)>& act) {
    CatalogFixture::overview<TPrehledInventur>(act);
  }

  // The next document window is answered by act.
  static void document(std::function<void(TDokladInventura&)> act) {
    next<TDokladInventura>(std::move(act));
  }

  // A new stocktaking from the overview (F2): act in its window, then Esc.
  // Returns the number it drew.
  QString newStocktaking(const std::function<void(TDokladInventura&)>& act) {
    QString cislo;
    overview([&](TPrehledInventur&) {
      document([&](TDokladInventura& d) {
        act(d);
        cislo = d.Cislo();
        if (d.isVisible()) press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    return cislo;
  }

  // The stored stocktaking cislo opened from the overview (F4).
  void openStocktaking(const QString& cislo, const std::function<void(TDokladInventura&)>& act) {
    overview([&](TPrehledInventur&) {
      ASSERT_TRUE(data.ffInveHlav.findKey({cislo}));
      document([&](TDokladInventura& d) {
        act(d);
        if (d.isVisible()) press(Qt::Key_Escape);
      });
      press(Qt::Key_F4);
    });
  }

  // The line editor takes the card (unless empty: F4 keeps its card) and
  // the pieces and is confirmed with "Zapiš"; when it stays open it is left
  // with Esc. *zustal tells whether it stayed open.
  static void lineEditor(const QString& kav, const QString& kusy, bool* zustal = nullptr) {
    expectWindow<TInvePolEdit>(QStringLiteral("TInvePolEdit"), [kav, kusy, zustal](TInvePolEdit& e) {
      if (!kav.isEmpty()) typeInto(e.EditKarta, kav);
      typeInto(e.EditKusy, kusy, Qt::Key_unknown);
      click(e.ButtonZapis);
      const bool open = e.modalResult() == ui::mrNone;
      if (zustal) *zustal = open;
      if (open) escDropping();
    });
  }
  // F2: counted pieces of a card added.
  static void count(const QString& kav, const QString& kusy, bool* zustal = nullptr) {
    lineEditor(kav, kusy, zustal);
    press(Qt::Key_F2);
  }
  // F4: the count of the current line set.
  static void recount(const QString& kusy) {
    lineEditor(QString(), kusy);
    press(Qt::Key_F4);
  }
  // Moves the line grid to the card's line.
  static void goToLine(TDokladInventura& d, const QString& kav) {
    ASSERT_TRUE(d.NajdiRadek(kav)) << kav.toStdString();
  }

  // F3 with a choice: 0 all items, 1 maker, 2 kind (the code typed in).
  static void importItems(int volba, const QString& kod = QString()) {
    expectWindow<TInveVyberImport>(QStringLiteral("TInveVyberImport"), [volba, kod](TInveVyberImport& v) {
      QRadioButton* r[] = {v.RadioButton1, v.RadioButton2, v.RadioButton3};
      click(r[volba]);
      if (volba == 1) typeInto(v.EditVyrobce, kod, Qt::Key_unknown);
      if (volba == 2) typeInto(v.EditDruh, kod, Qt::Key_unknown);
      click(v.ButtonProved);
    });
    pressAndComeBack(Qt::Key_F3);
  }

  // F10 with a mode (1, 2, 3) confirmed with "Prověď".
  static void closeStocktaking(int rezim) {
    expectWindow<TInveVyberUkon>(QStringLiteral("TInveVyberUkon"), [rezim](TInveVyberUkon& v) {
      QRadioButton* r[] = {v.RadioButton1, v.RadioButton2, v.RadioButton3};
      click(r[rezim - 1]);
      click(v.ButtonProved);
    });
    pressAndComeBack(Qt::Key_F10);
  }

  // A command key of a window that shows a progress window: the window
  // gets the keyboard back once the command ends (when it stays open).
  static void pressAndComeBack(int key) {
    QPointer<QWidget> okno = QApplication::activeWindow();
    press(key);
    if (okno && okno->isVisible()) {
      EXPECT_TRUE(activate(okno));
    }
  }

  QString counter() { return CatalogFixture::counter("CIS_INV"); }

  // The stored header of a stocktaking.
  Values header(const QString& cislo) { return stored("IHL", cislo); }

  // The stored lines: "card counted recorded" in card order.
  QStringList lines(const QString& cislo) {
    QStringList r;
    db::Table t(data.database(), QStringLiteral("IPL"));
    if (!t.open()) return r;
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({cislo}, {cislo});
    for (t.first(); !t.eof(); t.next())
      r << QStringLiteral("%1 %2 %3")
               .arg(t["IPO_KAV"].asString(), QString::number(t["IPO_SKL"].asFloat()),
                    QString::number(t["IPO_STA"].asFloat()));
    return r;
  }
  // Sum of the lines' "Dif.PC".
  double lineDifferences(const QString& cislo) {
    db::Table t(data.database(), QStringLiteral("IPL"));
    if (!t.open()) return 0;
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({cislo}, {cislo});
    double s = 0;
    for (t.first(); !t.eof(); t.next()) s += t["IPO_DIP"].asFloat();
    return s;
  }

  // The stored variant states: "card/variant state price" in index order.
  QStringList states(const QString& cislo) {
    QStringList r;
    db::Table t(data.database(), QStringLiteral("IPS"));
    if (!t.open()) return r;
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({cislo}, {cislo});
    for (t.first(); !t.eof(); t.next())
      r << QStringLiteral("%1/%2 %3 %4")
               .arg(t["IPS_KAV"].asString(), t["IPS_IND"].asString(),
                    QString::number(t["IPS_SKL"].asFloat()), QString::number(t["IPS_NC1"].asFloat()));
    return r;
  }

  // Stock-journal rows of a document: "code card/variant pieces" in posting order.
  QStringList journal(const QString& cislo) {
    return deniky::Skladovy(data.database(), "DEN", cislo, false);
  }

  double stock(const char* kav, const char* ind) {
    return figures(QString::fromLatin1(kav)).sta.value(QString::fromLatin1(ind));
  }
};
