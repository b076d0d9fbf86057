// Internal units: the unit code (four letters or digits, unused), a new and
// an edited unit, and the choice of a local store.
#include <QCheckBox>

#include "catalogs/vnitr_jednotky.h"
#include "controls/editlumeta.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "tests/catalogs/odb_fixture.h"

namespace {

// Drives the unit list and its editor with key presses and clicks, then reads the ORG table back
// to see what was stored. A test hands expectWindow a handler for the editor before it sends F2
// (new unit) or F4 (edit), because the handler has to be waiting when the window opens. The last
// test calls the store choice directly, after marking units as local through a table object of its
// own. The comma set as decimal separator lets discounts be typed as "2,5", whatever the locale;
// TearDown puts the locale's back.
class JednotkyTest : public OdbFixture {
 protected:
  void SetUp() override {
    OdbFixture::SetUp();
    text::Format::setDecimalSeparator(QLatin1Char(','));
    ASSERT_TRUE(TData::OpenTable(data.ffProdejny, QStringLiteral("KOD")));
  }
  void TearDown() override {
    text::Format::resetToLocale();
    OdbFixture::TearDown();
  }

  // Sets the flag on the given codes and leaves the other units as they are. A code missing from
  // ORG fails the assertion, which ends this helper but not the test that called it.
  void setLocal(std::initializer_list<const char*> codes) {
    db::Table t(data.database(), QStringLiteral("ORG"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("KOD"));
    for (const char* c : codes) {
      ASSERT_TRUE(t.findKey({QString::fromLatin1(c)}));
      t.edit();
      t["ORG_LOK"] = true;
      ASSERT_TRUE(t.post());
    }
  }
};

TEST_F(JednotkyTest, UnitCodeIsFourLettersOrDigitsNotUsed) {
  struct Case {
    const char* code;
    const char* message;  // nullptr: accepted
  };
  // The codes with a hyphen, space, accent or slash are four characters long, so length cannot be
  // what refuses them. "ČR12" shows that an accented letter does not count as a letter. "0002" is
  // well formed and fails because a unit has it; "B2x9" shows that mixed case is accepted.
  const Case cases[] = {
      {"12", "Číslo pobočky musí být 4 místné !"},
      {"AB-1", "Číslo pobočky smí obsahovat jen písmena a číslice !"},
      {"A1 B", "Číslo pobočky smí obsahovat jen písmena a číslice !"},
      {"ČR12", "Číslo pobočky smí obsahovat jen písmena a číslice !"},
      {"../x", "Číslo pobočky smí obsahovat jen písmena a číslice !"},
      {"0002", "Toto číslo je již použito !"},
      {"B2x9", nullptr},
  };
  TPrehledJednotek list;
  runList<TPrehledJednotek>(list, [&](TPrehledJednotek& l) {
    expectWindow<TPobockaFormEdit>(QStringLiteral("TPobockaFormEdit"), [&](TPobockaFormEdit& e) {
      EXPECT_EQ(e.pos() - l.pos(), QPoint(30, 20));
      EXPECT_EQ(e.EditCenik->text(), QStringLiteral("A"));
      EXPECT_EQ(e.EditSleva->text(), QStringLiteral("0"));
      for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ui::Messages::clearRecorded();
        // Tab leaves the field, and leaving it is what runs the check.
        typeInto(e.EditKod, QString::fromUtf8(c.code), Qt::Key_Tab);
        if (c.message) {
          EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
          EXPECT_TRUE(e.EditKod->hasFocus());
        } else {
          EXPECT_TRUE(messages().isEmpty());
          EXPECT_TRUE(e.EditNazev->hasFocus());
        }
      }
      // A bad code left with the mouse is refused when storing.
      typeInto(e.EditKod, QStringLiteral("AB-1"), Qt::Key_unknown);
      // Cleared so that the one message expected below comes from moving on or from the button,
      // not from the cases above.
      ui::Messages::clearRecorded();
      e.EditNazev->setFocus();
      click(e.ButtonZapis);
      EXPECT_TRUE(e.isVisible());
      EXPECT_EQ(messages(),
                QStringList{QStringLiteral("Číslo pobočky smí obsahovat jen písmena a číslice !")});
      click(e.ButtonStorno);
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
  });
  // "B2x9" passed the check but the editor was left with Storno, so the count must still be 3.
  EXPECT_EQ(rowCount(QStringLiteral("ORG")), 3);
}

TEST_F(JednotkyTest, NewUnitIsStoredAndEdited) {
  TPrehledJednotek list;
  runList<TPrehledJednotek>(list, [&](TPrehledJednotek& l) {
    // A discount that is no number keeps the editor open with the message.
    expectWindow<TPobockaFormEdit>(QStringLiteral("TPobockaFormEdit"), [&](TPobockaFormEdit& e) {
      typeInto(e.EditKod, QStringLiteral("0004"));
      typeInto(e.EditNazev, QStringLiteral("Olomouc"));
      // Typed in lower case; the record read at the end holds "B".
      typeInto(e.EditCenik, QStringLiteral("b"));
      typeInto(e.EditSleva, QStringLiteral("abc"));
      click(e.ButtonZapis);
      EXPECT_TRUE(e.isVisible());
      EXPECT_EQ(messages(), QStringList{QStringLiteral("Neplatná data vstupu")});
      typeInto(e.EditSleva, QStringLiteral("2,5"));
      e.CheckLokalni->setChecked(true);
      typeInto(e.EditAlias, QStringLiteral("olomouc"));
      click(e.ButtonZapis);
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
    // F4 edits the current record of this shared table, so the new unit has to be found before the
    // key is sent.
    ASSERT_TRUE(data.ffProdejny.findKey({QStringLiteral("0004")}));
    expectWindow<TPobockaFormEdit>(QStringLiteral("TPobockaFormEdit"), [&](TPobockaFormEdit& e) {
      // The code identifies the unit and is closed to changes once the unit is stored.
      EXPECT_FALSE(e.EditKod->isEnabled());
      EXPECT_EQ(e.EditSleva->text(), QStringLiteral("2,5"));
      EXPECT_TRUE(e.CheckLokalni->isChecked());
      typeInto(e.EditSleva, QStringLiteral("150"));
      click(e.ButtonZapis);
      EXPECT_TRUE(e.isVisible()) << "a discount above 100 is refused";
      typeInto(e.EditMesto, QStringLiteral("Olomouc-Holice"));
      typeInto(e.EditSleva, QStringLiteral("3"));
      click(e.ButtonZapis);
    });
    QTest::keyClick(l.Grid, Qt::Key_F4);
  });
  const Values u = row(QStringLiteral("ORG"), {QStringLiteral("0004")});
  ASSERT_FALSE(u.isEmpty());
  EXPECT_EQ(u["ORG_NAC"].toString(), QStringLiteral("Olomouc"));
  EXPECT_EQ(u["ORG_MES"].toString(), QStringLiteral("Olomouc-Holice"));
  EXPECT_EQ(u["ORG_CEN"].toString(), QStringLiteral("B"));
  EXPECT_DOUBLE_EQ(u["ORG_SLE"].toDouble(), 3.0);
  // The second save did not touch the local flag or the alias, so these show that an edit keeps
  // what the first save stored.
  EXPECT_TRUE(u["ORG_LOK"].toBool());
  EXPECT_EQ(u["ORG_ALI"].toString(), QStringLiteral("olomouc"));
}

TEST_F(JednotkyTest, StoreChoiceListsLocalStoresOnly) {
  setLocal({"0001", "0003"});
  // Closed beforehand to show that the choice opens the table itself and, as checked at the end,
  // leaves it closed and without a filter.
  data.ffProdejny.close();
  QWidget main;
  main.move(50, 60);
  ui::Modal::expect(QStringLiteral("TPrehledVyberSkladu"), [&](QDialog& d) {
    auto& w = dynamic_cast<TPrehledVyberSkladu&>(d);
    EXPECT_TRUE(activate(&d));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Přehled  lokálních skladů"));
    EXPECT_EQ(d.pos() - main.pos(), QPoint(60, 40));
    EXPECT_EQ(w.Grid->model()->rowCount(), 2);
    // With 0002 not marked local, one step down from 0001 lands on 0003, the code expected back.
    QTest::keyClick(w.Grid, Qt::Key_Down);
    QTest::keyClick(w.Grid, Qt::Key_Return);
    return ui::Modal::OwnResult;
  });
  QString kod, nazev;
  EXPECT_TRUE(VyberSkladu(&main, &kod, &nazev));
  EXPECT_EQ(kod, QStringLiteral("0003"));
  EXPECT_EQ(nazev, QStringLiteral("Ostrava"));
  EXPECT_FALSE(data.ffProdejny.active());
  EXPECT_FALSE(data.ffProdejny.filtered());
}

}  // namespace
