// Payments of a sale invoice recorded from its overview (F9): new payments
// take the last statement number, type and date; every new payment,
// correction and deletion sets the invoice's paid flag by whether its
// payments cover its total; a payment the store refuses keeps the dialog
// with what was typed.

#include <QApplication>
#include <QTest>
#include <cmath>

#include "controls/holbekdateedit.h"
#include "invoicing/fakodpro_prehled.h"
#include "invoicing/prehleduhrad.h"
#include "tests/invoicing/fakodpro_fixture.h"
#include "tests/support/storefault.h"

namespace {

class Uhrady : public FakOdproFixture {
 protected:
  // The payment dialogs these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;
  void SetUp() override {
    FakOdproFixture::SetUp();
    if (HasFatalFailure()) return;
    put("FAO", {{"HLA_DO1", "0000000042"}, {"HLA_DAT", QDate(2026, 12, 10)}, {"HLA_ODB", "0000001"},
                {"HLA_ODP", "001"}, {"HLA_CEN", "E"}, {"HLA_CUH", 1234.0}});
  }
  bool zaplacena() { return stored("FAO", QStringLiteral("0000000042"))["HLA_PLA"].toBool(); }

  // The next payment dialog: the amount typed (and the statement number,
  // type and date when given), then "Zapiš". *pred receives what the
  // dialog showed first.
  struct Pred {
    QString vypis, typ, datum;
  };
  static void platba(const QString& castka, Pred* pred = nullptr, const QString& vypis = {},
                     const QString& typ = {}, const QString& datum = {}) {
    next<TUhradaForm>([=](TUhradaForm& f) {
      if (pred) *pred = {f.DBEditLumeta2->text(), f.DBEditLumeta1->text(),
                         f.HolbekDBDateEdit1->text()};
      if (!typ.isEmpty()) typeInto(f.DBEditLumeta1, typ);
      if (!vypis.isEmpty()) typeInto(f.DBEditLumeta2, vypis);
      if (!datum.isEmpty()) typeInto(f.HolbekDBDateEdit1, datum);
      typeInto(f.DBEditLumeta3, castka, Qt::Key_unknown);
      click(f.Button1);
    });
  }
  // The payments list of the current invoice, from the overview.
  void seznam(const std::function<void(TPrehledUhrad&)>& act) {
    overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
      next<TPrehledUhrad>([&](TPrehledUhrad& l) {
        act(l);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F9);
    });
  }
};

TEST_F(Uhrady, PaymentsSetAndClearThePaidFlag) {
  Pred druha;
  QList<bool> stav;
  QStringList otazky;
  seznam([&](TPrehledUhrad& l) {
    platba(QStringLiteral("1000"), nullptr, QStringLiteral("V-1"), QStringLiteral("BAN"),
           QStringLiteral("10.12.2026"));
    press(Qt::Key_F2);
    stav << zaplacena();
    platba(QStringLiteral("234"), &druha);
    press(Qt::Key_F2);
    stav << zaplacena();
    // A lowered payment makes it unpaid again, and back.
    platba(QStringLiteral("200"));
    press(Qt::Key_F4);
    stav << zaplacena();
    platba(QStringLiteral("234"));
    press(Qt::Key_F4);
    stav << zaplacena();
    // A deleted payment too.
    ui::Messages::clearRecorded();
    QTest::keyClick(l.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    otazky = messages();
    stav << zaplacena();
  });
  EXPECT_EQ(stav, (QList<bool>{false, true, false, true, false}));
  EXPECT_EQ(druha.vypis, QStringLiteral("V-1"));
  EXPECT_EQ(druha.typ, QStringLiteral("BAN"));
  EXPECT_EQ(druha.datum, QStringLiteral("10.12.2026"));
  EXPECT_EQ(otazky, QStringList{QString::fromUtf8("Smazat záznam ?")});
  db::Table vyp(data.database(), QStringLiteral("VYP"));
  ASSERT_TRUE(vyp.open());
  ASSERT_EQ(vyp.recordCount(), 1);
  vyp.first();
  EXPECT_DOUBLE_EQ(vyp["VYP_HOD"].asFloat(), 1000);
  EXPECT_EQ(vyp["VYP_DAT"].asDate(), QDate(2026, 12, 15));  // the day it was entered
  EXPECT_EQ(vyp["VYP_DO1"].asString(), QStringLiteral("0000000042"));
}

TEST_F(Uhrady, TheFirstPaymentStartsBlankAndDatedToday) {
  Pred prvni;
  seznam([&](TPrehledUhrad&) {
    platba(QStringLiteral("1234"), &prvni);
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(prvni.vypis.trimmed().isEmpty());
  EXPECT_TRUE(prvni.typ.trimmed().isEmpty());
  EXPECT_EQ(prvni.datum, QStringLiteral("15.12.2026"));
  EXPECT_TRUE(zaplacena());  // paid in full at once
}

TEST_F(Uhrady, APaymentTheStoreRefusesKeepsWhatWasTyped) {
  QString zustalo;
  bool otevren = false;
  seznam([&](TPrehledUhrad&) {
    next<TUhradaForm>([&](TUhradaForm& f) {
      dbtest::StoreFault zamek(storeSpec(), data.database().physicalName(QStringLiteral("VYP")),
                               "INSERT", QString::fromUtf8("uzamčeno"));
      ASSERT_TRUE(zamek.ok()) << zamek.error().toStdString();
      typeInto(f.DBEditLumeta2, QStringLiteral("V-9"));
      typeInto(f.DBEditLumeta3, QStringLiteral("1234"), Qt::Key_unknown);
      click(f.Button1);
      otevren = f.modalResult() == ui::mrNone;
      zustalo = data.ffVypisy["VYP_DO2"].asString().trimmed() + QLatin1Char('/') +
                QString::number(data.ffVypisy["VYP_HOD"].asFloat());
      zamek.lift();
      click(f.Button1);
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(otevren);
  EXPECT_EQ(zustalo, QStringLiteral("V-9/1234"));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8("Úhradu nelze uložit\n")))
      << messages()[0].toStdString();
  EXPECT_EQ(column(QStringLiteral("VYP"), QStringLiteral("VYP_DO2")), QStringList{"V-9"});
  EXPECT_TRUE(zaplacena());
}

// The amount paid is a plain number: an exponent, "inf", "NaN" or a number
// beyond the limit is refused with its reason, once, the dialog stays with
// what was typed, and nothing is stored or marked paid; "1 234,50" and
// "1234.5" are the same amount.
TEST_F(Uhrady, TheAmountPaidIsAPlainNumber) {
  const QString chybny = QString::fromUtf8(" Chybný formát dat \n");
  struct Case {
    const char* typed;
    const char* reason;  // empty: stored
    double stored;
    bool paid;
  } cases[] = {
      {"", "Číslo není zadáno", 0, false},  // no payment of 0 nobody typed
      {"1e5", "„1e5“ není platné číslo", 0, false},
      {"1E5", "„1E5“ není platné číslo", 0, false},
      {"inf", "„inf“ není platné číslo", 0, false},
      {"NaN", "„NaN“ není platné číslo", 0, false},
      {"1e308", "„1e308“ není platné číslo", 0, false},
      {"-1e308", "„-1e308“ není platné číslo", 0, false},
      {"1 000 000 000 000", "Číslo smí být nejvýše 999 999 999 999", 0, false},
      {"-0", "", 0, false},
      {"1234.5", "", 1234.5, true},
      {"1 234,50", "", 1234.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Messages::clearRecorded();
    bool otevren = false, drzi = false;
    QString zustalo;
    seznam([&](TPrehledUhrad&) {
      next<TUhradaForm>([&](TUhradaForm& f) {
        typeInto(f.DBEditLumeta3, QString::fromUtf8(c.typed), Qt::Key_unknown);
        click(f.Button1);
        otevren = f.modalResult() == ui::mrNone;
        drzi = QApplication::focusWidget() == f.DBEditLumeta3;
        zustalo = f.DBEditLumeta3->text();
        if (otevren) press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    const QStringList castky = column(QStringLiteral("VYP"), QStringLiteral("VYP_HOD"));
    if (*c.reason) {
      EXPECT_TRUE(otevren);
      EXPECT_TRUE(drzi);
      EXPECT_EQ(zustalo, QString::fromUtf8(c.typed).replace(u'.', u','));
      EXPECT_EQ(messages(), QStringList{(*c.typed ? chybny : QString()) + QString::fromUtf8(c.reason)});
      EXPECT_TRUE(castky.isEmpty()) << castky.join('|').toStdString();
    } else {
      EXPECT_FALSE(otevren);
      EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      ASSERT_EQ(castky.size(), 1);
      db::Table vyp(data.database(), QStringLiteral("VYP"));
      ASSERT_TRUE(vyp.open());
      vyp.first();
      EXPECT_EQ(vyp["VYP_HOD"].asFloat(), c.stored);
      EXPECT_FALSE(std::signbit(vyp["VYP_HOD"].asFloat()));
      vyp.remove();
    }
    EXPECT_EQ(zaplacena(), c.paid);
    db::Table fao(data.database(), QStringLiteral("FAO"));  // unpaid for the next case
    ASSERT_TRUE(fao.open());
    fao.setIndex(QStringLiteral("DO1"));
    ASSERT_TRUE(fao.findKey({QStringLiteral("0000000042")}));
    fao.edit();
    fao["HLA_PLA"] = false;
    ASSERT_TRUE(fao.post());
  }
}

}  // namespace
