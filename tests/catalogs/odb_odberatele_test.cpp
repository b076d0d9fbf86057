// Customers: a new customer with its first site, the one transaction of
// both, the search, the picker and the rights, driven through the windows.
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

#include "catalogs/odb_commands.h"
#include "catalogs/odb_edit.h"
#include "catalogs/odb_hle.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/picker.h"
#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "platform/ui/grid.h"
#include "tests/catalogs/odb_fixture.h"
#include "tests/support/ztracenatabulka.h"

namespace {

// Drives the customer windows with keys and clicks, as a user would, and then reads the stored
// rows back through separate table objects. A test queues the answer to a window before it sends
// the key that opens it, because the window runs and closes inside that key press. The windows
// share the cursor of data.ffOdberatele, so a test puts it on the wanted row before F4 edits it.
// The fixture leaves the number series at 41, which makes 0000042 the code of the first new
// customer.
class OdberateleTest : public OdbFixture {
 protected:
  void SetUp() override {
    // The base must run first: it brings up the data module and fills the code lists. The default
    // row below uses other values than addCustomer (14 against 30 in EXT_SPL, for example), so a
    // test can tell which of the two a stored value came from.
    OdbFixture::SetUp();
    // The default row of new customers.
    put("MAS", {{"EXT_TY1", "002"},
                {"EXT_TY2", "200"},
                {"EXT_SPL", 14},
                {"EXT_CEN", "A"},
                {"EXT_FUH", "H"},
                {"EXT_FDO", "V"},
                {"EXT_UVM", 50000.0},
                {"EXT_CEP", "C"},
                {"EXT_SLE", 33.0}});  // the discount is not taken
    // A fatal assertion inside a helper returns only from that helper. Without this check a failed
    // write of the default row would go on into the test and show up there as wrong defaults.
    ASSERT_FALSE(HasFatalFailure());
    // The index KOD orders the table by customer code, so first() lands on the lowest code and
    // findKey takes a code as its key.
    ASSERT_TRUE(TData::OpenTable(data.ffOdberatele, QStringLiteral("KOD")));
  }

  // Types the name and address of a new customer into the editor.
  static void typeCustomer(TOdberateleForm& e) {
    typeInto(e.EditIco, QStringLiteral("12345678"));
    typeInto(e.EditNazev, QStringLiteral("Stavby Horák s.r.o."));
    typeInto(e.EditUlice, QStringLiteral("Dlouhá 5"));
    typeInto(e.EditPsc, QStringLiteral("60200"));
    typeInto(e.EditMesto, QStringLiteral("Brno"));
  }
};

// Follows one F2 from the empty list to the stored rows: the series goes from 41 to 42, the
// customer gets 42 padded to seven digits, and its first site is 001 under the same code.
TEST_F(OdberateleTest, NewCustomerGetsNextNumberAndFirstSite) {
  TPrehledOdb list;
  // The editor opens at an offset of (50, -20) from the list, so the list is moved down first: 150
  // - 20 leaves the editor at y 130 instead of above the top edge.
  list.move(200, 150);
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    // Queued before F2 is sent, since the key press does not return until the editor has closed.
    // The pending count of 0 after it proves that the editor really came up.
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      EXPECT_EQ(e.pos() - l.pos(), QPoint(50, -20));
      EXPECT_TRUE(e.EditIco->hasFocus());
      // A customer without a code has no discount pages yet.
      EXPECT_FALSE(e.PodStranky->isTabVisible(1));
      EXPECT_FALSE(e.PodStranky->isTabVisible(2));
      // This button stands for the price model "A", which is read back below from EXT_KAL although
      // the test does not touch the button.
      EXPECT_TRUE(e.RadioCenik->isChecked());
      typeCustomer(e);
      click(e.ButtonZapis);
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(l.focusWidget(), l.Grid) << "the command gives the focus back to the list";
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // The series holds the last number given out, so the new customer has the value after the step
  // (42), not the one before it.
  EXPECT_EQ(counter(), 42.0);
  const Values c = row(QStringLiteral("EXT"), {QStringLiteral("0000042")});
  ASSERT_FALSE(c.isEmpty());
  EXPECT_EQ(c["EXT_NAC"].toString(), QStringLiteral("Stavby Horák s.r.o."));
  // The customer's own site counter is already 1, because site 001 was stored with it. The numbers
  // of further sites continue from this counter.
  EXPECT_EQ(c["EXT_CIS"].toInt(), 1);
  EXPECT_EQ(c["EXT_POB"].toString(), data.KodVlastniPobocky);
  EXPECT_EQ(c["EXT_KAL"].toString(), QStringLiteral("A"));
  EXPECT_EQ(c["EXT_OLD"].toString(), QStringLiteral("N"));
  // The default row, but not its discount.
  EXPECT_EQ(c["EXT_TY1"].toString(), QStringLiteral("002"));
  EXPECT_EQ(c["EXT_FUH"].toString(), QStringLiteral("H"));
  EXPECT_EQ(c["EXT_CEP"].toString(), QStringLiteral("C"));
  EXPECT_DOUBLE_EQ(c["EXT_SPL"].toDouble(), 14.0);
  EXPECT_DOUBLE_EQ(c["EXT_UVM"].toDouble(), 50000.0);
  EXPECT_DOUBLE_EQ(c["EXT_SLE"].toDouble(), 0.0);
  // The site is looked up by its two-part key, the customer code and then the site number.
  const Values s = row(QStringLiteral("EXP"), {QStringLiteral("0000042"), QStringLiteral("001")});
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(s["POS_FIR"].toString(), QStringLiteral("Stavby Horák s.r.o."));
  EXPECT_EQ(s["POS_ULI"].toString(), QStringLiteral("Dlouhá 5"));
  EXPECT_EQ(s["POS_MES"].toString(), QStringLiteral("Brno"));
  EXPECT_EQ(s["POS_PSC"].toString(), QStringLiteral("60200"));
  EXPECT_EQ(s["POS_POC"].toDate(), text::Clock::today());
  EXPECT_EQ(s["POS_CEP"].toString(), QString()) << "the first site gets only name and address";
}

// A cancel after everything was typed must use up no number: the series still reads 41, so the
// next customer would get 0000042 without a gap.
TEST_F(OdberateleTest, CancelledNewCustomerLeavesNothing) {
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      typeCustomer(e);
      click(e.ButtonStorno);
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(rowCount(QStringLiteral("EXT")), 0);
  EXPECT_EQ(rowCount(QStringLiteral("EXP")), 0);
  EXPECT_EQ(counter(), 41.0);
}

// The right asked again at F2 cannot be read: the list says why and opens
// no editor; nothing is stored and the list stays in browse state.
TEST_F(OdberateleTest, ARightThatCannotBeReadOpensNoEditor) {
  TPrehledOdb list;
  QStringList zpravy;
  QString urs;
  // Starts as true so that the test fails if the code in the list never runs. The results are
  // collected in outer variables and checked after the list has closed, because an ASSERT inside
  // the lambda would leave only the lambda.
  bool editor = true;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    // The table is lost only now, with the list already open, so it is F2 that meets the error and
    // not the opening of the list. The returned text has to appear in the message, which ties the
    // message to this table.
    urs = ZtratTabulku(data.database(), dir.path(), QStringLiteral("URS"));
    ui::Messages::clearRecorded();
    QTest::keyClick(l.Grid, Qt::Key_F2);
    zpravy = messages();
    editor = ui::Modal::shown().contains(QStringLiteral("TOdberateleForm"));
    // Browse shows that F2 began no new row. A row left in insert state would still be waiting in
    // the shared table when the list closes.
    EXPECT_EQ(data.ffOdberatele.state(), db::Dataset::State::Browse);
  });
  // The size is asserted, not just expected, because the next lines read element 0, which an empty
  // list does not have.
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join('|').toStdString();
  EXPECT_TRUE(zpravy[0].startsWith(QString::fromUtf8("Ošetření vyjímky\n"))) << zpravy[0].toStdString();
  EXPECT_TRUE(zpravy[0].contains(urs)) << zpravy[0].toStdString();
  EXPECT_FALSE(editor);
  EXPECT_EQ(rowCount(QStringLiteral("EXT")), 0);
  EXPECT_EQ(counter(), 41.0);
}

// The customer and its first site are one write: a site that cannot be
// stored leaves no customer and no drawn number, says why, and keeps what
// was typed, so that a second try stores it.
TEST_F(OdberateleTest, CustomerAndFirstSiteAreStoredTogether) {
  // A site left behind under the next number blocks the first site.
  db::Table pob(data.database(), QStringLiteral("EXP"));
  // The series is at 41, so the next customer will be 0000042 and its first site 0000042/001. This
  // row takes exactly that key and makes the second half of the write fail after the customer
  // itself could have been stored.
  ASSERT_TRUE(pob.open());
  pob.append();
  pob["POS_HLA"] = QStringLiteral("0000042");
  pob["POS_KOD"] = QStringLiteral("001");
  pob["POS_FIR"] = QStringLiteral("Zbytek");
  ASSERT_TRUE(pob.post());

  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      typeCustomer(e);
      click(e.ButtonZapis);
      EXPECT_TRUE(e.isVisible()) << "the editor stays open";
      ASSERT_EQ(messages().size(), 1);
      EXPECT_TRUE(messages().front().startsWith(QStringLiteral("Zákazník uzamčen jinou stanicí\n")))
          << messages().front().toStdString();
      // The three checks together show the rollback: no customer, the series back at 41, and in
      // EXP just the one row that was there before.
      EXPECT_EQ(rowCount(QStringLiteral("EXT")), 0);
      EXPECT_EQ(counter(), 41.0);
      EXPECT_EQ(rowCount(QStringLiteral("EXP")), 1);

      // The obstacle goes; the same typed customer is stored.
      db::Table z(data.database(), QStringLiteral("EXP"));
      ASSERT_TRUE(z.open());
      // The leftover site is the only row of the table, so first() is enough to find it. Removing
      // it while the editor is open lets the second click store the same typed text.
      z.first();
      ASSERT_TRUE(z.remove());
      click(e.ButtonZapis);
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(rowCount(QStringLiteral("EXT")), 1);
  EXPECT_EQ(row(QStringLiteral("EXT"), {QStringLiteral("0000042")})["EXT_NAC"].toString(),
            QStringLiteral("Stavby Horák s.r.o."));
  EXPECT_EQ(row(QStringLiteral("EXP"), {QStringLiteral("0000042"), QStringLiteral("001")})["POS_FIR"]
                .toString(),
            QStringLiteral("Stavby Horák s.r.o."));
  // 42 and not 43: the failed first try gave its number back, so the second try drew the same one.
  EXPECT_EQ(counter(), 42.0);
}

// Edits one stored customer four times with a wrong value. A name of blanks counts as empty, and
// 120 and -1 lie on either side of the allowed 0 to 100. Every refused edit is cancelled, so the
// next case starts again from the name "Starý".
TEST_F(OdberateleTest, EmptyNameOrDiscountOutOfRangeIsNotStored) {
  struct Case {
    const char* name;
    const char* discount;
    const char* message;
  };
  const Case cases[] = {
      {"", "0", "Název firmy je prázdný !!!"},
      {"   ", "0", "Název firmy je prázdný !!!"},
      {"Horák", "120", "Sleva musí být v rozmezí 0 až 100 % !"},
      {"Horák", "-1", "Sleva musí být v rozmezí 0 až 100 % !"},
  };
  addCustomer(QStringLiteral("0000007"), QStringLiteral("Starý"), 1);
  for (const Case& c : cases) {
    // The std::string in the middle is needed, since two plain character pointers cannot be added.
    SCOPED_TRACE(c.name + std::string("/") + c.discount);
    ui::Messages::clearRecorded();
    // F4 edits the current row, so the cursor has to stand on the customer before the list opens.
    data.ffOdberatele.first();
    TPrehledOdb list;
    runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
      expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
        // A field on a hidden page cannot take the focus, so its page is brought to the front
        // before anything is typed into it. The same holds for the name field two lines below.
        e.Stranky->setCurrentWidget(e.StrankaCeny);
        typeInto(e.EditSleva, QString::fromLatin1(c.discount), Qt::Key_Tab);
        e.Stranky->setCurrentWidget(e.StrankaZakladni);
        typeInto(e.EditNazev, QString::fromUtf8(c.name), Qt::Key_unknown);
        click(e.ButtonZapis);
        EXPECT_TRUE(e.isVisible());
        // Asks only whether the message is among those recorded, so a further message does not
        // fail the case.
        EXPECT_TRUE(messages().contains(QString::fromUtf8(c.message)))
            << messages().join('|').toStdString();
        // The refused store leaves the editor open, and it has to be closed before the list can
        // get its Esc.
        click(e.ButtonStorno);
      });
      QTest::keyClick(l.Grid, Qt::Key_F4);
    });
    EXPECT_EQ(row(QStringLiteral("EXT"), {QStringLiteral("0000007")})["EXT_NAC"].toString(),
              QStringLiteral("Starý"));
  }
}

// Two edits in one run of the list: the first is cancelled and must change nothing, the second is
// stored and must write the own branch and fill the empty price model. The stored row is read
// between the two, before the second edit can hide a wrong write.
TEST_F(OdberateleTest, EditStampsBranchAndPriceModel) {
  addCustomer(QStringLiteral("0000007"), QStringLiteral("Horák"), 1);
  setFields(QStringLiteral("EXT"), {QStringLiteral("0000007")},
            {{"EXT_KAL", QString()}, {"EXT_POB", QStringLiteral("0009")}});
  // The own branch now differs from the "0009" in the row, so a branch that was stamped can be
  // told from one that was merely kept.
  data.KodVlastniPobocky = QStringLiteral("0003");
  data.ffOdberatele.first();
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      EXPECT_TRUE(e.RadioCenik->isChecked()) << "an empty model shows \"A\"";
      click(e.ButtonStorno);
    });
    QTest::keyClick(l.Grid, Qt::Key_F4);
    EXPECT_EQ(row(QStringLiteral("EXT"), {QStringLiteral("0000007")})["EXT_POB"].toString(),
              QStringLiteral("0009"))
        << "a cancelled edit keeps the branch";
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      e.CheckStary->setChecked(true);
      click(e.ButtonZapis);
    });
    QTest::keyClick(l.Grid, Qt::Key_F4);
  });
  const Values c = row(QStringLiteral("EXT"), {QStringLiteral("0000007")});
  EXPECT_EQ(c["EXT_POB"].toString(), QStringLiteral("0003"));
  EXPECT_EQ(c["EXT_KAL"].toString(), QStringLiteral("A"));
  // A ticked box is stored as "A"; a new customer with the box untouched has "N".
  EXPECT_EQ(c["EXT_OLD"].toString(), QStringLiteral("A"));
}

TEST_F(OdberateleTest, CodeFieldsOpenTheirPickers) {
  addCustomer(QStringLiteral("0000007"), QStringLiteral("Horák"), 1);
  data.ffOdberatele.first();
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      e.Stranky->setCurrentWidget(e.StrankaCeny);
      // "a" is not the price list "A": the list opens; its choice replaces it.
      expectWindow(QStringLiteral("TCenikyPrehled"), [&](QDialog& d) {
        EXPECT_EQ(d.pos() - e.pos(), QPoint(120, 130));
        // The price lists are A to E and the window starts on A, so one Down and Return choose B.
        QTest::keyClick(d.focusWidget(), Qt::Key_Down);
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
      });
      typeInto(e.EditCenikNajem, QStringLiteral("a"));
      EXPECT_EQ(e.EditCenikNajem->text(), QStringLiteral("B"));
      // Qt reports the focus only for a widget of the active window. After the picker has closed,
      // the editor is made active again, or the focus checks below could fail for no fault of the
      // field.
      ASSERT_TRUE(activate(&e));
      // A cancelled pick keeps the typed code and the focus in the field,
      // and says why.
      expectWindow(QStringLiteral("TCenikyPrehled"),
                   [](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); });
      // Cleared just before the code is typed, because the check below compares the whole list of
      // messages and not only one entry.
      ui::Messages::clearRecorded();
      typeInto(e.EditCenik, QStringLiteral("X"));
      ASSERT_TRUE(activate(&e));
      EXPECT_EQ(e.EditCenik->text(), QStringLiteral("X"));
      EXPECT_TRUE(e.EditCenik->hasFocus());
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Kód X není v číselníku Ceníky !")});
      // An existing price list passes without a window.
      typeInto(e.EditCenik, QStringLiteral("D"));
      EXPECT_FALSE(e.EditCenik->hasFocus());
      click(e.ButtonZapis);
    });
    QTest::keyClick(l.Grid, Qt::Key_F4);
  });
  EXPECT_EQ(ui::Modal::pending(), 0);
  const Values c = row(QStringLiteral("EXT"), {QStringLiteral("0000007")});
  // The two price list fields go to different columns, EditCenikNajem to EXT_CEP and EditCenik to
  // EXT_CEN. They started as C and B, so both values here are changes and a swap of the fields
  // would show.
  EXPECT_EQ(c["EXT_CEP"].toString(), QStringLiteral("B"));
  EXPECT_EQ(c["EXT_CEN"].toString(), QStringLiteral("D"));
}

// A code field never traps the user: an empty usual form or type passes;
// an empty price list, which may not stay empty, opens its list, and when
// that list has nothing to pick Esc still closes the editor.
TEST_F(OdberateleTest, EmptyCodeFieldOrEmptyPickerDoesNotTrap) {
  addCustomer(QStringLiteral("0000007"), QStringLiteral("Horák"), 1);
  {
    db::Table cen(data.database(), QStringLiteral("CEN"));  // no price list at all
    ASSERT_TRUE(cen.open());
    // Goes back to the first row on each round, so the loop does not depend on where a removal
    // leaves the cursor.
    while (!cen.isEmpty()) {
      cen.first();
      ASSERT_TRUE(cen.remove());
    }
  }
  data.ffOdberatele.first();
  bool closed = false;
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      e.Stranky->setCurrentWidget(e.StrankaObchodni);
      for (TDBEditLumeta* f : {e.EditFormaUhrady, e.EditFormaDopravy, e.EditTyp1, e.EditTyp2}) {
        SCOPED_TRACE(f->objectName().toStdString());
        typeInto(f, QString());
        EXPECT_FALSE(f->hasFocus()) << "an empty field passes";
      }
      // The word does not match the editor itself: TOdberateleForm ends in "Form", without the
      // final "a". What is left to find is a window opened by one of the emptied fields.
      EXPECT_TRUE(ui::Modal::shown().filter(QStringLiteral("Forma")).isEmpty());
      e.Stranky->setCurrentWidget(e.StrankaCeny);
      // The -1 tells a picker that never opened apart from one that opened with 0 rows.
      int rows = -1;
      expectWindow(QStringLiteral("TCenikyPrehled"), [&](QDialog& d) {
        // A cast to a reference throws when the window is of another class, so a wrong window
        // cannot pass unnoticed.
        rows = dynamic_cast<TPicker&>(d).Grid->datasetModel()->rowCount();
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);  // nothing to choose
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
      });
      typeInto(e.EditCenik, QString());
      ASSERT_TRUE(activate(&e));
      EXPECT_EQ(rows, 0);
      EXPECT_TRUE(e.EditCenik->hasFocus());
      DroppingTyped ano;
      QTest::keyClick(e.EditCenik, Qt::Key_Escape);
      // Both parts are needed: a hidden editor alone would not show whether it was closed by a
      // cancel or by a store.
      closed = !e.isVisible() && e.modalResult() == ui::mrCancel;
    });
    QTest::keyClick(l.Grid, Qt::Key_F4);
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(ui::Modal::pending(), 0);
  const Values c = row(QStringLiteral("EXT"), {QStringLiteral("0000007")});
  EXPECT_EQ(c["EXT_FUH"].toString(), QStringLiteral("P")) << "cancelled: nothing stored";
}

// "Zapiš" with a blank name shows the first page with the focus in the town.
TEST_F(OdberateleTest, BlankNameOnZapisPutsTheFocusInTheTown) {
  addCustomer(QStringLiteral("0000007"), QStringLiteral("   "), 1);
  data.ffOdberatele.first();
  QString focus;
  bool open = false;
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      // Starts on another page than the one expected at the end; otherwise the change of page
      // could not be seen.
      e.Stranky->setCurrentWidget(e.StrankaObchodni);
      typeInto(e.EditWww, QStringLiteral("www.horak.cz"), Qt::Key_unknown);
      click(e.ButtonZapis);
      // Read before Storno closes the editor and moves the focus. No widget at all may have the
      // focus, hence the test for null.
      focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      open = e.isVisible() && e.Stranky->currentWidget() == e.StrankaZakladni;
      click(e.ButtonStorno);
    });
    QTest::keyClick(l.Grid, Qt::Key_F4);
  });
  EXPECT_EQ(focus, QStringLiteral("EditMesto"));
  EXPECT_TRUE(open);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Název firmy je prázdný !!!")});
}

// Searches first by name and then by code in the same list. "novo" finds NOVOTNÝ in spite of the
// small letters, and passes NOVÁK because the two names part at the fourth letter. The table stays
// on the index of the last search, NAC and then KOD.
TEST_F(OdberateleTest, SearchByNameLeavesTheNameIndex) {
  addCustomer(QStringLiteral("0000001"), QStringLiteral("ADAMEC"), 1);
  addCustomer(QStringLiteral("0000002"), QStringLiteral("NOVÁK"), 1);
  addCustomer(QStringLiteral("0000003"), QStringLiteral("NOVOTNÝ"), 1);
  addCustomer(QStringLiteral("0000004"), QStringLiteral("ZEMAN"), 1);
  data.ffOdberatele.first();
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdbHle>(QStringLiteral("TOdbHle"), [&](TOdbHle& h) {
      EXPECT_FALSE(h.ButtonHledej->isEnabled());
      EXPECT_TRUE(h.Volby[0]->isChecked());
      QTest::keyClick(h.Volby[0], Qt::Key_Return);
      EXPECT_TRUE(h.EditText->hasFocus()) << "Enter on an option goes to the text";
      typeKeys(h.EditText, QStringLiteral("novo"));
      EXPECT_TRUE(h.ButtonHledej->isEnabled());
      QTest::keyClick(h.EditText, Qt::Key_Return);
    });
    QTest::keyClick(l.Grid, Qt::Key_F5);
    EXPECT_EQ(data.ffOdberatele["EXT_KOD"].asString(), QStringLiteral("0000003"));
    EXPECT_EQ(data.ffOdberatele.indexName(), QStringLiteral("NAC"));
    // By the code, as typed.
    expectWindow<TOdbHle>(QStringLiteral("TOdbHle"), [&](TOdbHle& h) {
      h.Volby[3]->setChecked(true);
      h.EditText->setFocus();
      // The leading blank is typed on purpose; the code must be found in spite of it.
      typeKeys(h.EditText, QStringLiteral(" 0000002"));
      QTest::keyClick(h.EditText, Qt::Key_Return);
    });
    QTest::keyClick(l.Grid, Qt::Key_F5);
    EXPECT_EQ(data.ffOdberatele["EXT_KOD"].asString(), QStringLiteral("0000002"));
    EXPECT_EQ(data.ffOdberatele.indexName(), QStringLiteral("KOD"));
  });
}

TEST_F(OdberateleTest, PickerOpensOnRememberedCustomerAndReturnsTheFoundOne) {
  addCustomer(QStringLiteral("0000001"), QStringLiteral("ADAMEC"), 1);
  addCustomer(QStringLiteral("0000002"), QStringLiteral("NOVÁK"), 1);
  addCustomer(QStringLiteral("0000003"), QStringLiteral("ZEMAN"), 1);
  db::Table& odb = data.ffOdberatele;
  ASSERT_TRUE(odb.findKey({QStringLiteral("0000003")}));
  ASSERT_TRUE(data.SetLastOdb());
  // Moves the cursor away to 0000001, so the picker has to go back to the remembered 0000003 by
  // itself.
  odb.first();

  TPrehledOdberatelu picker;
  picker.Vyber = true;
  // The shared runList helper is not used here, because it ends with Esc, and this window has to
  // end with Return to give mrOk.
  ui::Modal::expect(QStringLiteral("TPrehledOdberatelu"), [&](QDialog& d) {
    EXPECT_TRUE(activate(&d));
    EXPECT_EQ(odb["EXT_KOD"].asString(), QStringLiteral("0000003"));
    expectWindow<TOdbHle>(QStringLiteral("TOdbHle"), [&](TOdbHle& h) {
      h.EditText->setFocus();
      typeKeys(h.EditText, QStringLiteral("nov"));
      QTest::keyClick(h.EditText, Qt::Key_Return);
    });
    QTest::keyClick(picker.Grid, Qt::Key_F5);
    QTest::keyClick(picker.Grid, Qt::Key_Return);
    return ui::Modal::OwnResult;
  });
  EXPECT_EQ(ui::Modal::run(picker), ui::mrOk);
  EXPECT_EQ(odb["EXT_KOD"].asString(), QStringLiteral("0000002"));
  // The remembered customer moves from 0000003 to the one just chosen, so the next picker would
  // open there.
  EXPECT_EQ(data.PosledniOdberatel, QStringLiteral("0000002"));
}

TEST_F(OdberateleTest, WithoutRightsNewAndEditDoNothing) {
  grant("006", 0);
  grant("007", 0);
  addCustomer(QStringLiteral("0000001"), QStringLiteral("ADAMEC"), 1);
  data.ffOdberatele.first();
  TPrehledOdberatelu picker;
  picker.Vyber = true;
  runList<TPrehledOdberatelu>(picker, [&](TPrehledOdberatelu& p) {
    EXPECT_FALSE(p.ButtonNovy->isEnabled());
    EXPECT_FALSE(p.ButtonOprava->isEnabled());
    // The keys are tried besides the buttons, since a disabled button alone does not prove that
    // its key is refused too.
    QTest::keyClick(p.Grid, Qt::Key_F2);
    QTest::keyClick(p.Grid, Qt::Key_F4);
  });
  EXPECT_EQ(ui::Modal::shown(), QStringList{QStringLiteral("TPrehledOdberatelu")});
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(rowCount(QStringLiteral("EXT")), 1);
}

TEST_F(OdberateleTest, MenuCommandsOpenTheLists) {
  QMap<QString, std::function<void(QWidget*)>> commands;
  RegisterCatalogCommandsII(
      [&](const QString& id, std::function<void(QWidget*)> fn) { commands.insert(id, fn); });
  // The keys of a QMap come out sorted, so this checks which commands exist and not the order in
  // which they were registered.
  EXPECT_EQ(commands.keys(), (QStringList{QStringLiteral("Přehled dodavatelů"),
                                          QStringLiteral("Přehled odběratelů"),
                                          QStringLiteral("Vnitřní jednotky vlastníka")}));
  addCustomer(QStringLiteral("0000001"), QStringLiteral("ADAMEC"), 1);
  addCustomer(QStringLiteral("0000002"), QStringLiteral("NOVÁK"), 1);
  data.ffOdberatele.findKey({QStringLiteral("0000002")});
  data.SetLastOdb();
  // Closed on purpose: the command has to open the table itself and then find the remembered
  // customer.
  data.ffOdberatele.close();

  QWidget main;
  main.move(100, 100);
  const std::pair<const char*, QPoint> windows[] = {
      {"TPrehledOdb", QPoint(0, 40)},
      {"TPrehledDodav", QPoint(0, 40)},
      {"TPrehledJednotek", QPoint(80, 50)},
  };
  // The order follows the windows array above, not the sorted order of the map, because both
  // arrays are read with the same index.
  const char* ids[] = {"Přehled odběratelů", "Přehled dodavatelů", "Vnitřní jednotky vlastníka"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(windows[i].first);
    ui::Modal::expect(QString::fromLatin1(windows[i].first), [&, i](QDialog& d) {
      EXPECT_EQ(d.pos() - main.pos(), windows[i].second);
      if (i == 0) {
        EXPECT_EQ(data.ffOdberatele["EXT_KOD"].asString(), QStringLiteral("0000002"))
            << "the list opens on the remembered customer";
      }
      // Nothing is pressed inside the window, so there is no result of its own to pass on and the
      // test gives one.
      return int(ui::mrCancel);
    });
    commands.value(QString::fromUtf8(ids[i]))(&main);
  }
  EXPECT_FALSE(data.ffOdberatele.active()) << "the customer list closes its table";
  EXPECT_FALSE(data.ffProdejny.active());
  EXPECT_EQ(ui::Modal::pending(), 0);
}

}  // namespace
