// The print-selection dialog driven by keys (copies, printer, preview box,
// F8, F12, Esc, Enter) and the report runs it leads to, recorded by the
// report module.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "controls/comboboxlumeta.h"
#include "controls/editlumeta.h"
#include "platform/report/setupdialog.h"
#include "platform/ui/modal.h"
#include "reports/tdatasestavy.h"
#include "reports/tiskarny.h"
#include "reports/vybertiskudokladu.h"
#include "tests/support/keys.h"
#include "tests/reports/sestavy_fixture.h"

namespace {

// Drives the print dialogs by scripted keys and clicks, then checks the runs the report module
// recorded. A test queues a handler with ui::Modal::expect and then calls a print method of ses;
// the handler works the controls of the dialog that opens and returns OwnResult, so that the
// dialog itself decides the outcome. A run that follows is found in ses.Behy with its parameters,
// copies, destination and printer. The printer index in data.HlavniTiskarna, the destination in
// ses.Sestavy and the choices of the last confirmed dialog carry over between prints, so their
// order within a test matters.
class SestavyTest : public SestavyFixture {
 protected:

  using Script = std::function<void(TVyberTiskuDokladu&)>;
  // Answers the next print dialog: the script acts by keys, the dialog's
  // own keys and buttons decide the result.
  void answer(Script s) {
    // The script is captured by value, because the handler runs only when a later print call opens
    // the dialog, after answer has returned.
    ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [s](QDialog& d) {
      (void)QTest::qWaitForWindowActive(&d);
      // The cast is unchecked and relies on the class name given to expect just above: both have
      // to name the same dialog class.
      s(static_cast<TVyberTiskuDokladu&>(d));
      // OwnResult keeps what the dialog's keys have set, which is why the scripts press Esc or F8
      // themselves.
      return ui::Modal::OwnResult;
    });
  }
  // The key goes to whatever widget holds the focus, so these tests also check where the focus
  // moves. focusWidget is null while no window is active, hence the wait for activation in answer
  // before the script starts.
  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
  }
  // Selecting all first makes the typed text replace the old count instead of extending it. The
  // characters arrive one by one as key events and so pass the field's typing check, which setText
  // does not.
  static void typeCopies(const QString& text) {
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  // A loan with its content, the loan table standing on it.
  void loan() {
    addCard("000100", {"01"}, QStringLiteral("Rám lešení"));
    setFields("SOR", {"000100"}, {{"SOR_PC4", 9.0}});
    header("PUJ", "0000000007", "0000001", "001", QDate(2026, 12, 15), "D");
    zap("0000001", "001", "000100", "0000000007", "001", 4);
    // Opened by DO1, the document number, so that the findKey below can look the loan up by it.
    // The print works on the record the table stands on.
    ASSERT_TRUE(pujc.OpenffPuj(0, QStringLiteral("DO1")));
    ASSERT_TRUE(pujc.ffPujcky.findKey({QStringLiteral("0000000007")}));
    // The content table has to be open before it can be emptied, and empty before GetDokladZap, so
    // that the print shows this loan's one line only.
    data.DokladObsah.open();
    data.DokladObsah.emptyTable();
    ASSERT_TRUE(pujc.GetDokladZap(QStringLiteral("0000000007"), 1));
  }
};

TEST_F(SestavyTest, DialogOpensWithOneCopyAndTheMainPrinter) {
  answer([](TVyberTiskuDokladu& w) {
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Nastavení tisku dokladu"));
    EXPECT_EQ(QApplication::focusWidget(), w.EditLumeta1);
    EXPECT_EQ(w.EditLumeta1->text(), QStringLiteral("1"));
    EXPECT_EQ(w.CheckBox2->text(), QString::fromUtf8("Náhled před tiskem"));
    EXPECT_FALSE(w.CheckBox2->isChecked());
    // The fixture's list is Laser, Jehličková, Štítky, and its main printer is index 2, so Štítky
    // comes up selected.
    EXPECT_EQ(w.ComboBoxLumeta1->count(), 3);
    EXPECT_EQ(w.ComboBoxLumeta1->currentText(), QString::fromUtf8("Štítky"));
    key(Qt::Key_Escape);
  });
  EXPECT_NE(ses.TiskDokladu(29, nullptr), VysledekTisku::Vytisteno);
  // A cancelled dialog leaves no record at all, unlike a run that starts and draws nothing, which
  // is recorded with zrusen set.
  EXPECT_TRUE(ses.Behy.isEmpty());
}

TEST_F(SestavyTest, LoanPrintedOnThePrinterWithTheCopiesTyped) {
  loan();
  // Starts from the opposite destination, so that rdPrinter in the recorded run can only come from
  // the unticked preview box.
  ses.Sestavy.DefaultDest = TReportSystem::rdPreview;
  answer([](TVyberTiskuDokladu& w) {
    typeCopies(QStringLiteral("3"));
    key(Qt::Key_Tab);  // to the preview box
    EXPECT_EQ(QApplication::focusWidget(), w.CheckBox2);
    // Return on the box moves the focus on and does not tick it: the recorded run below still has
    // Nahled false.
    key(Qt::Key_Return);  // to the printer list
    EXPECT_EQ(QApplication::focusWidget(), w.ComboBoxLumeta1);
    // One step up from the preselected index 2 gives index 1, Jehličková, the printer expected in
    // the run.
    key(Qt::Key_Up);
    EXPECT_EQ(w.ComboBoxLumeta1->currentIndex(), 1);
    key(Qt::Key_F8);
  });
  ASSERT_EQ(ses.TiskDokladu(29, nullptr), VysledekTisku::Vytisteno);
  ASSERT_EQ(ses.Behy.size(), 1);
  const TDataSestavy::Beh& b = ses.Behy[0];
  EXPECT_EQ(b.parametry.CisloSestavy, 29);
  EXPECT_EQ(b.kopie, 3);
  EXPECT_EQ(b.cil, TReportSystem::rdPrinter);
  EXPECT_FALSE(b.parametry.Nahled);
  EXPECT_EQ(b.tiskarna, QString::fromUtf8("Jehličková"));
  // The loan's number in the owner box and its one item line.
  EXPECT_TRUE(b.text().contains(QStringLiteral("[T:Doklad číslo][RT:0000000007]\n"))) << b.text().toStdString();
  // The line breaks at both ends pin the whole row, so an additional cell before or after would
  // fail. The 4 is the number of pieces booked by loan().
  EXPECT_TRUE(b.text().contains(QString::fromUtf8("\n[000100][Rám lešení][   0,000][4]\n")));
  EXPECT_EQ(data.HlavniTiskarna, 1) << "the chosen printer stays the main one";
  // With SystemSetups on, Execute opens the engine's own setup dialog; after a print from this
  // dialog it has to be off.
  EXPECT_FALSE(ses.Sestavy.SystemSetups);
}

TEST_F(SestavyTest, PreviewBoxToggledByF12DecidesTheDestination) {
  loan();
  answer([](TVyberTiskuDokladu& w) {
    // F12 works from the copies field, where the focus is on opening; the box need not be reached
    // first.
    key(Qt::Key_F12);
    EXPECT_TRUE(w.CheckBox2->isChecked());
    key(Qt::Key_F8);
  });
  ASSERT_EQ(ses.TiskDokladu(29, nullptr), VysledekTisku::Vytisteno);
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(ses.Behy[0].cil, TReportSystem::rdPreview);
  EXPECT_TRUE(ses.Behy[0].parametry.Nahled);
  EXPECT_EQ(ses.Behy[0].kopie, 1);
  EXPECT_EQ(ses.Behy[0].tiskarna, QString::fromUtf8("Štítky"));
}

TEST_F(SestavyTest, EscAfterF12PrintsNothingButLeavesTheDestinationOfTheBox) {
  // Both values start at the printer side, so that the change made by F12 shows. The box takes
  // effect as soon as it is toggled, and Esc does not take it back, whereas the printer list is
  // applied only on confirmation.
  ses.Nahled = false;
  ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
  answer([](TVyberTiskuDokladu&) {
    key(Qt::Key_F12);
    key(Qt::Key_Escape);
  });
  EXPECT_NE(ses.TiskDokladu(29, nullptr), VysledekTisku::Vytisteno);
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(ses.Nahled);
  EXPECT_EQ(ses.Sestavy.DefaultDest, TReportSystem::rdPreview);
  EXPECT_EQ(data.HlavniTiskarna, 2) << "Esc keeps the main printer";
}

TEST_F(SestavyTest, BlankCopiesBecomeZeroAndNothingRuns) {
  answer([](TVyberTiskuDokladu& w) {
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    // F8 accepts the emptied field, writes 0 into it and closes the dialog; no copies then means
    // no run. That is why this test needs no loan to print.
    key(Qt::Key_F8);
    EXPECT_EQ(w.EditLumeta1->text(), QStringLiteral("0"));
  });
  EXPECT_NE(ses.TiskDokladu(30, nullptr), VysledekTisku::Vytisteno);
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(ses.Sestavy.DefaultDest, TReportSystem::rdPrinter) << "the choice stays in force";
}

TEST_F(SestavyTest, CopiesThatAreNoNumberKeepTheDialogOpen) {
  loan();
  answer([](TVyberTiskuDokladu& w) {
    // Text put in past the typing check, as a paste would.
    static_cast<QLineEdit*>(w.EditLumeta1)->setText(QStringLiteral("2x"));
    // The refused F8 leaves modalResult at mrNone and puts the focus back on the faulty field. The
    // script depends on that focus, because typeCopies sends its keys to the focused widget.
    key(Qt::Key_F8);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.modalResult(), ui::mrNone);
    EXPECT_EQ(QApplication::focusWidget(), w.EditLumeta1);
    typeCopies(QStringLiteral("2"));
    key(Qt::Key_F8);
  });
  // Drops earlier messages, so that the list compared at the end holds exactly the one error of
  // the first F8; the second F8 must add none.
  ui::Messages::clearRecorded();
  ASSERT_EQ(ses.TiskDokladu(29, nullptr), VysledekTisku::Vytisteno);
  EXPECT_EQ(ses.Behy.at(0).kopie, 2);
  EXPECT_EQ(ui::Messages::texts(), QStringList{controls::TypedLineEdit::errorText()});
}

// Each print dialog shows the main printer chosen; with none chosen (-1),
// or one no longer in the list, it shows the system's default printer,
// which "Tisk" then keeps as the main one.
TEST_F(SestavyTest, DialogsPreselectTheChosenOrElseTheDefaultPrinter) {
  // For example, index 7 is outside the list of three, so the default Jehličková is shown and
  // "Tisk" stores its index 1. A default printer that is not in the list selects nothing, and the
  // index stays -1.
  struct Case {
    int index;
    const char* vychozi;    // the system's default printer ("" none)
    const char* vybrana;    // shown selected ("" none)
    int potom;              // the main printer after "Tisk"
  } cases[] = {
      {2, "Jehličková", "Štítky", 2},
      {0, "Jehličková", "Laser", 0},
      {-1, "Jehličková", "Jehličková", 1},
      {7, "Jehličková", "Jehličková", 1},
      {-1, "", "", -1},
      {-1, "Síťová mimo seznam", "", -1},
  };
  using Dialog = std::function<VysledekTisku()>;
  // The three dialogs share the base TVyberTiskuZaklad, so one handler can read the printer list
  // and confirm in each of them. The print call is wrapped in a function, because the handler has
  // to be queued before it is made.
  const std::pair<const char*, Dialog> dialogy[] = {
      {"TVyberTiskuDokladu", [&] { return ses.TiskDokladu(2, nullptr); }},
      {"TVyberTiskuForm", [&] { return ses.TiskFakturyADodaku(nullptr); }},
      {"TVyberTiskuDobForm", [&] { return ses.TiskDobropisuAPotvrzeni(nullptr); }},
  };
  for (const auto& [trida, tisk] : dialogy)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(trida) + " " + std::to_string(c.index) + " " + c.vychozi);
      const QString vychozi = QString::fromUtf8(c.vychozi);
      // Replaces the printer list and the default printer for this pass. vychozi is captured by
      // value, so the installed source does not depend on a local variable of the loop.
      tiskarny::NastavZdroj([] { return QStringList{"Laser", "Jehličková", "Štítky"}; },
                            [vychozi] { return vychozi; });
      data.HlavniTiskarna = c.index;
      // The mark tells a dialog that was not opened from one that shows no printer, since an empty
      // name is an expected result here.
      QString vybrana = QStringLiteral("?");
      ui::Modal::expect(QString::fromLatin1(trida), [&](QDialog& d) {
        auto& w = static_cast<TVyberTiskuZaklad&>(d);
        vybrana = w.ComboBoxLumeta1->currentText();
        // Nothing is printed: no copies.
        for (TEditLumeta* e : d.findChildren<TEditLumeta*>()) e->setText(QStringLiteral("0"));
        // Confirms without a key event. With zero copies no document is needed, yet the chosen
        // printer is still stored, which is what the check of potom relies on.
        w.Tisk();
        return ui::Modal::OwnResult;
      });
      tisk();
      // Nothing pending means that the expected dialog really came up and used its handler; a
      // leftover one would be taken by the next pass.
      EXPECT_EQ(ui::Modal::pending(), 0);
      EXPECT_EQ(vybrana, QString::fromUtf8(c.vybrana));
      EXPECT_EQ(data.HlavniTiskarna, c.potom);
    }
}

// The engine's own setup dialog likewise shows the run's printer, or the
// default one while the run has none of the list.
TEST_F(SestavyTest, SetupDialogPreselectsTheRunsOrElseTheDefaultPrinter) {
  struct Case {
    int index;
    const char* vybrana;
  } cases[] = {{2, "Štítky"}, {-1, "Jehličková"}, {7, "Jehličková"}};
  ses.CisloSestavy = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    data.HlavniTiskarna = c.index;
    // A printer name outside the list, so the preselection cannot come from this string: index 2
    // has to replace it with Štítky, and -1 or 7 with the default one.
    ses.Sestavy.Printer = QStringLiteral("Odpojená");
    // Makes Execute open the engine's setup dialog before the run. The handler cancels it, hence
    // Execute returns false.
    ses.Sestavy.SystemSetups = true;
    QString vybrana = QStringLiteral("?");
    ui::Modal::expect(QStringLiteral("SetupDialog"), [&](QDialog& d) {
      vybrana = static_cast<report::SetupDialog&>(d).ComboTiskarna->currentText();
      return int(ui::mrCancel);
    });
    EXPECT_FALSE(ses.Sestavy.Execute());
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(vybrana, QString::fromUtf8(c.vybrana));
  }
  ses.Sestavy.SystemSetups = false;
}

TEST_F(SestavyTest, RunWithoutDialogRecordsTheParametersAndSelectsThePrinter) {
  struct Case {
    int index;
    const char* printer;
  };
  // The order of the rows matters, because the engine keeps its printer between runs: 0 selects
  // Laser, -1 the default Jehličková, -5 and 9 change nothing, and the last 0 shows that a valid
  // index is applied again after them.
  const Case cases[] = {{0, "Laser"}, {-1, "Jehličková"}, {-5, "Jehličková"}, {9, "Jehličková"}, {0, "Laser"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    data.HlavniTiskarna = c.index;
    // The runs accumulate in ses, so they are cleared to let each pass find exactly one.
    ses.Behy.clear();
    ses.CisloSestavy = 38;
    ses.KodOdb = QStringLiteral("0000001");
    ses.KodPob = QStringLiteral("001");
    ses.DatumDo = QDate(2026, 12, 15);
    // The two destinations are set differently on purpose: with equal values the test could not
    // tell which of them the run follows.
    ses.Sestavy.DefaultDest = TReportSystem::rdPreview;
    ses.Sestavy.ReportDest = TReportSystem::rdPrinter;
    ses.Sestavy.Execute();
    ASSERT_EQ(ses.Behy.size(), 1);
    const auto& b = ses.Behy[0];
    EXPECT_EQ(b.parametry.CisloSestavy, 38);
    EXPECT_EQ(b.parametry.KodOdb, QStringLiteral("0000001"));
    EXPECT_EQ(b.parametry.KodPob, QStringLiteral("001"));
    EXPECT_EQ(b.parametry.DatumDo, QDate(2026, 12, 15));
    EXPECT_EQ(b.cil, TReportSystem::rdPreview) << "only the default destination decides";
    EXPECT_EQ(b.text(), QStringLiteral("=== page 1 ===\n")) << "no layout for 38 yet";
    EXPECT_TRUE(b.zrusen) << "no empty page goes out";
    // Below -1 or outside the list the printer of the run before stays.
    EXPECT_EQ(b.tiskarna, QString::fromUtf8(c.printer));
  }
}

}  // namespace

namespace {

// Prints that offer several counts in one dialog, and the state that passes from one print to the
// next. Every header table used here stands on document 0000000051, so that both halves of a
// double print find theirs.
class DvojiTiskTest : public SestavyFixture {
 protected:
  // A document of each kind these prints draw, its header table standing on
  // it: a print of no document fails.
  void SetUp() override {
    SestavyFixture::SetUp();
    // HLA_ODP has to stay third in this list, because the loop below removes it by position for
    // the supplier's table.
    const Fields h = {{"HLA_DO1", "0000000051"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
                      {"HLA_DAT", QDate(2026, 12, 15)}};
    // One set of fields serves all five tables; t->key() gives put the name of the table to write
    // to. A failed ASSERT in SetUp keeps the test body from running on a half-prepared fixture.
    for (db::Table* t : {&pujc.ffPujcky, &pujc.ffZapVratky, &pujc.ffFakOdpro, &data.ffDobropisy,
                         &pujc.ffDodavkyPujc}) {
      Fields f = h;
      if (t == &pujc.ffDodavkyPujc) f.erase(f.begin() + 2);  // a supplier has no site
      put(t->key().toLatin1().constData(), f);
      ASSERT_TRUE(TData::OpenTable(*t, QStringLiteral("DO1")));
      ASSERT_TRUE(t->findKey({QStringLiteral("0000000051")}));
    }
  }
  // Packs report and copies into one number, so that a whole sequence of runs compares as one
  // list: report 31 in 3 copies gives 3103. This stays unambiguous only for fewer than 100 copies.
  QList<int> printed() const {
    QList<int> r;
    for (const auto& b : ses.Behy) r << b.parametry.CisloSestavy * 100 + b.kopie;
    return r;
  }
};

TEST_F(DvojiTiskTest, InvoiceAndDeliveryNoteByTheirCounts) {
  // The dialog opens with the counts of the print before (3 and 1 the first time).
  struct Case {
    const char* faktura;
    const char* dodak;
    QList<int> runs;  // report * 100 + copies, in order
    const char* predFaktura;
    const char* predDodak;
  } cases[] = {
      {"3", "1", {3103, 3201}, "3", "1"},
      {"0", "1", {3201}, "3", "1"},  // only the delivery note
      {"", "2", {3202}, "0", "1"},   // a blank count is 0
      {"2", "0", {3102}, "0", "2"},
  };
  // The rows form a chain and cannot be reordered: each expects the dialog to open with the counts
  // confirmed in the row before. The blank count of the third row, for example, is kept as 0, so
  // the fourth opens with 0 and 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.faktura << "/" << c.dodak);
    ses.Behy.clear();
    ui::Modal::expect(QStringLiteral("TVyberTiskuForm"), [&](QDialog& d) {
      auto& w = static_cast<TVyberTiskuForm&>(d);
      // The window must be active before the focus check further down can hold.
      EXPECT_TRUE(activate(&d));
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Výběr typu dokladu pro tisk"));
      EXPECT_EQ(w.EditLumeta1->text(), QString::fromLatin1(c.predFaktura));
      EXPECT_EQ(w.EditLumeta2->text(), QString::fromLatin1(c.predDodak));
      EXPECT_EQ(QApplication::focusWidget(), w.EditLumeta1);
      typeInto(w.EditLumeta1, QString::fromLatin1(c.faktura));
      typeInto(w.EditLumeta2, QString::fromLatin1(c.dodak));
      QTest::keyClick(&d, Qt::Key_F8);
      return ui::Modal::OwnResult;
    });
    EXPECT_EQ(ses.TiskFakturyADodaku(nullptr), VysledekTisku::Vytisteno);
    EXPECT_EQ(printed(), c.runs);
  }
}

TEST_F(DvojiTiskTest, CountsTakeWholeNumbersOnly) {
  ui::Modal::expect(QStringLiteral("TVyberTiskuForm"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuForm&>(d);
    EXPECT_TRUE(activate(&d));
    // Text put in past the typing check, as a paste would.
    static_cast<QLineEdit*>(w.EditLumeta2)->setText(QStringLiteral("1,5"));
    // The wrong second count blocks the whole dialog and receives the focus. The invoice, whose
    // own count is valid, is not printed either.
    QTest::keyClick(&d, Qt::Key_F8);
    EXPECT_EQ(w.modalResult(), ui::mrNone);
    EXPECT_EQ(QApplication::focusWidget(), w.EditLumeta2);
    // Needed to close the dialog, which the refused F8 has left open.
    QTest::keyClick(&d, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  EXPECT_NE(ses.TiskFakturyADodaku(nullptr), VysledekTisku::Vytisteno);
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(ui::Messages::texts(), QStringList{controls::TypedLineEdit::errorText()});
}

TEST_F(DvojiTiskTest, CreditNoteAndConfirmationTheMiddleCountDoesNothing) {
  ui::Modal::expect(QStringLiteral("TVyberTiskuDobForm"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDobForm&>(d);
    EXPECT_EQ(w.EditLumeta1->text(), QStringLiteral("3"));
    EXPECT_EQ(w.EditLumeta2->text(), QStringLiteral("0"));
    EXPECT_EQ(w.EditLumeta3->text(), QStringLiteral("1"));
    // The middle count has no report behind it: even with 5 entered, only reports 10 and 9 run, in
    // that order, as 1003 and 901.
    typeInto(w.EditLumeta2, QStringLiteral("5"));
    QTest::keyClick(&d, Qt::Key_F12);  // preview
    // Button2 confirms the dialog just as F8 does.
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    return ui::Modal::OwnResult;
  });
  EXPECT_EQ(ses.TiskDobropisuAPotvrzeni(nullptr), VysledekTisku::Vytisteno);
  EXPECT_EQ(printed(), (QList<int>{1003, 901}));
  EXPECT_EQ(ses.Behy.last().cil, TReportSystem::rdPreview);
  EXPECT_TRUE(ses.Nahled);
}

TEST_F(DvojiTiskTest, DestinationAndPrinterIndexCarryFromRunToRun) {
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDokladu&>(d);
    w.ComboBoxLumeta1->setCurrentIndex(0);
    QTest::keyClick(&d, Qt::Key_F8);
    return ui::Modal::OwnResult;
  });
  ASSERT_EQ(ses.TiskDokladu(2, nullptr), VysledekTisku::Vytisteno);
  EXPECT_EQ(data.HlavniTiskarna, 0);
  // A later run without a dialog: the destination and printer stay.
  ses.CisloSestavy = 13;
  // Runs the engine directly, so that whatever destination and printer it uses were left by the
  // dialog before.
  ses.Sestavy.Execute();
  EXPECT_EQ(ses.Behy.last().cil, TReportSystem::rdPrinter);
  EXPECT_EQ(ses.Behy.last().tiskarna, QStringLiteral("Laser"));
  // The index of TData is applied before every run.
  data.HlavniTiskarna = 2;
  ses.Sestavy.Execute();
  EXPECT_EQ(ses.Behy.last().tiskarna, QString::fromUtf8("Štítky"));
  // Cancel changes nothing and runs nothing.
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDokladu&>(d);
    // Picks another printer and then cancels with Button1; the main printer has to remain 2,
    // because the list is stored only on confirmation.
    w.ComboBoxLumeta1->setCurrentIndex(1);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    return ui::Modal::OwnResult;
  });
  // The runs of this test were not cleared, so the cancelled print is checked by an unchanged
  // count and not by an empty list.
  const qsizetype runs = ses.Behy.size();
  EXPECT_NE(ses.TiskDokladu(2, nullptr), VysledekTisku::Vytisteno);
  EXPECT_EQ(ses.Behy.size(), runs);
  EXPECT_EQ(data.HlavniTiskarna, 2);
}

TEST_F(DvojiTiskTest, TheNextPrintOpensWithTheChoicesOfTheLastOne) {
  // First print: two copies, the preview, the first printer.
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDokladu&>(d);
    EXPECT_TRUE(activate(&d));
    EXPECT_EQ(w.EditLumeta1->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.CheckBox2->isChecked());
    typeInto(w.EditLumeta1, QStringLiteral("2"));
    QTest::keyClick(&d, Qt::Key_F12);
    w.ComboBoxLumeta1->setCurrentIndex(0);
    QTest::keyClick(&d, Qt::Key_F8);
    return ui::Modal::OwnResult;
  });
  ASSERT_EQ(ses.TiskDokladu(29, nullptr), VysledekTisku::Vytisteno);
  EXPECT_EQ(ses.Behy.last().cil, TReportSystem::rdPreview);
  // The next one opens as the first was left and prints so at once.
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDokladu&>(d);
    EXPECT_TRUE(activate(&d));
    EXPECT_EQ(w.EditLumeta1->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.CheckBox2->isChecked());
    EXPECT_EQ(w.ComboBoxLumeta1->currentText(), QStringLiteral("Laser"));
    QTest::keyClick(&d, Qt::Key_F8);
    return ui::Modal::OwnResult;
  });
  // The choices are shared by all documents printed through this dialog: they were made for report
  // 29 and are offered for report 30.
  ASSERT_EQ(ses.TiskDokladu(30, nullptr), VysledekTisku::Vytisteno);
  EXPECT_EQ(ses.Behy.last().cil, TReportSystem::rdPreview);
  EXPECT_EQ(ses.Behy.last().kopie, 2);
  EXPECT_EQ(ses.Behy.last().tiskarna, QStringLiteral("Laser"));
  // A cancelled dialog keeps the choices of the last confirmed one.
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDokladu&>(d);
    typeInto(w.EditLumeta1, QStringLiteral("5"));
    QTest::keyClick(&d, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  EXPECT_NE(ses.TiskDokladu(30, nullptr), VysledekTisku::Vytisteno);
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDokladu&>(d);
    EXPECT_EQ(w.EditLumeta1->text(), QStringLiteral("2"));
    QTest::keyClick(&d, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  EXPECT_NE(ses.TiskDokladu(30, nullptr), VysledekTisku::Vytisteno);
}

TEST_F(DvojiTiskTest, APrintThatFailsIsToldAndADocumentThatDrawsNothingIsNoFailure) {
  int pokusy = 0;
  // Stands in for the printer: it counts the attempts, reports its reason through error and
  // refuses by returning false. The same text then has to reach both duvod and the message shown
  // to the user.
  ses.Sestavy.PrintDevice = [&](const report::Document&, const TReportSystem&, QString* error) {
    ++pokusy;
    *error = QString::fromUtf8("Není k dispozici žádná tiskárna");
    return false;
  };
  // A loan that draws its pages: the printer refuses it.
  put("PUJ", {{"HLA_DO1", "0000000041"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
              {"HLA_DAT", QDate(2026, 12, 15)}});
  standOn("PUJ", "0000000041");
  content("0000000041", 1);
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_F8);
    return ui::Modal::OwnResult;
  });
  QString duvod;
  EXPECT_EQ(ses.TiskDokladu(29, nullptr, &duvod), VysledekTisku::Selhal);
  EXPECT_EQ(duvod, QString::fromUtf8("Není k dispozici žádná tiskárna"));
  EXPECT_EQ(pokusy, 1);
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Není k dispozici žádná tiskárna")});
  // A number without a layout sends nothing: that is not a failed print.
  ui::Messages::clearRecorded();
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [&](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_F8);
    return ui::Modal::OwnResult;
  });
  // Filled beforehand to show that the print empties the reason when nothing has failed. The count
  // of attempts stays at 1, so an undrawn report does not even reach the device.
  duvod = QStringLiteral("?");
  EXPECT_EQ(ses.TiskDokladu(99, nullptr, &duvod), VysledekTisku::Nic);
  EXPECT_EQ(duvod, QString());
  EXPECT_EQ(pokusy, 1);
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

}  // namespace
