// The item card editor: a new card with its first variant, the number and
// name checks, a failed store, a changed card, the code-list fields.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <sqlite3.h>

#include "catalogs/picker.h"
#include "catalogs/soredit.h"
#include "catalogs/varianty.h"
#include "cis_fixture.h"
#include "controls/editlumeta.h"
#include "platform/ui/grid.h"

namespace {

// Each test starts with one card in SOR, 200001 with the variants 01 and 02, so a row count of 1
// later means that nothing was added. The windows are modal: what is to happen in one is
// registered with expectWindow first, and only then comes the call or key that opens it, which
// returns when the window has closed.
class CardEditorTest : public CatalogFixture {
 protected:
  ui::Form overview;  // the stock overview that opens the editor
  void SetUp() override {
    CatalogFixture::SetUp();
    overview.move(40, 20);
    addCard("200001", {"01", "02"}, QStringLiteral("Stojka rozpěrná"), 150.0, 19.0);
  }

  // Runs the new-card editor with act as its user and returns whether a card was stored. act has
  // to close the editor itself, by a successful save, Storno or Escape, because
  // NovaKartaSortimentu returns only after that. The check for no pending window fails the test
  // when the editor, or a picker expected inside act, never opened.
  bool newCard(const std::function<void(TSorEdit&)>& act) {
    expectWindow(QStringLiteral("TSorEdit"), [act](QDialog& d) { act(dynamic_cast<TSorEdit&>(d)); });
    const bool stored = NovaKartaSortimentu(&overview);
    EXPECT_EQ(ui::Modal::pending(), 0);
    return stored;
  }

  // Fills the fields of a new card after its number, as the user tabs
  // through them; the empty manufacturer opens its picker, which takes BET.
  void fillRest(TSorEdit& e, const QString& name) {
    // typeInto also leaves the field, so each call moves the focus on and the calls must keep the
    // tab order of the form. The focus checks in between catch a changed order before text lands
    // in the wrong field.
    typeInto(e.EditLumeta3, name);
    EXPECT_TRUE(e.EditLumeta2->hasFocus());
    // Registered before the Tab below, since the picker opens and closes while that key is being
    // handled. The list opens on its first row, ALF, so one Down and Return bring back BET.
    expectWindow(QStringLiteral("TPrehledVyrobci"), [&](QDialog& d) {
      EXPECT_EQ(d.pos() - e.pos(), QPoint(160, 120));
      auto& p = dynamic_cast<TPicker&>(d);
      EXPECT_TRUE(p.Vyber);
      QTest::keyClick(p.Grid, Qt::Key_Down);
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    QTest::keyClick(e.EditLumeta2, Qt::Key_Tab);
    EXPECT_EQ(e.EditLumeta2->text(), QStringLiteral("BET"));
    EXPECT_TRUE(e.EditLumeta5->hasFocus());
    typeInto(e.EditLumeta5, QStringLiteral("21"));
    QTest::keyClick(e.EditLumeta6, Qt::Key_Tab);  // "ks" exists: no picker
    typeInto(e.EditLumeta7, QStringLiteral("0,05"));
    typeInto(e.EditLumeta20, QStringLiteral("0,72"));
    typeInto(e.EditLumeta8, QStringLiteral("18,5"));
    // The last field of a page: leaving it turns to the next page and puts the focus on that
    // page's first field. EditLumeta12 does the same for the prices page.
    typeInto(e.EditLumeta4, QStringLiteral("2"));
    EXPECT_EQ(e.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(e.EditLumeta9->hasFocus());
    typeInto(e.EditLumeta9, QStringLiteral("100"));
    // Left unchanged on purpose: the stored card is later expected with 000 in SOR_SKU, between
    // the typed 100 of SOR_DRU and 001 of SOR_PSK.
    QTest::keyClick(e.EditLumeta10, Qt::Key_Tab);
    typeInto(e.EditLumeta11, QStringLiteral("001"));
    typeInto(e.EditLumeta19, QStringLiteral("8590000000001"));
    // The focus passes over RzCheckBox1, which is disabled on a new card. RzCheckBox2 is only
    // tabbed through and stays off (SOR_OLD false), while Space turns RzCheckBox3 on (SOR_KOM
    // true).
    EXPECT_TRUE(e.RzCheckBox2->hasFocus());
    QTest::keyClick(e.RzCheckBox2, Qt::Key_Tab);
    QTest::keyClick(e.RzCheckBox3, Qt::Key_Space);
    QTest::keyClick(e.RzCheckBox3, Qt::Key_Tab);
    EXPECT_TRUE(e.EditLumeta21->hasFocus());
    // Typed with a decimal point where the other fields use a comma; both must be read, here as
    // 1.5.
    typeInto(e.EditLumeta21, QStringLiteral("1.5"));
    typeInto(e.EditLumeta12, QStringLiteral("Nový panel"));
    EXPECT_EQ(e.PageControl1->currentIndex(), 2);
    EXPECT_TRUE(e.EditLumeta13->hasFocus());
    EXPECT_FALSE(e.Button1->isVisible());
    // This price goes to the first variant, as SKL_SNC, and not to the card. The three fields
    // after it fill SOR_PC1, SOR_PC2 and SOR_PC3.
    typeInto(e.EditLumeta13, QStringLiteral("250,5"));
    typeInto(e.EditLumeta14, QStringLiteral("1200"));
    typeInto(e.EditLumeta15, QStringLiteral("1100"));
    typeInto(e.EditLumeta16, QStringLiteral("3,2"));
  }

  // Counts the variants of one card. The KAV index of SKL is keyed by card and variant, so a range
  // given only the card number at both ends takes in all its variants. The index has to be chosen
  // before the range, which is laid over the current index.
  qint64 variants(const QString& kav) {
    db::Table t(data.database(), QStringLiteral("SKL"));
    t.open();
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({kav}, {kav});
    return t.recordCount();
  }
};

TEST_F(CardEditorTest, NewCardIsStoredWithItsFirstVariant) {
  data.SazbaDphZakladni = 21;  // a new card starts at the standard rate of the settings
  EXPECT_TRUE(newCard([&](TSorEdit& e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Editace položky sortimentu"));
    EXPECT_EQ(e.pos() - overview.pos(), QPoint(90, 30));
    EXPECT_TRUE(e.EditLumeta1->hasFocus());
    EXPECT_EQ(e.EditLumeta5->text(), QStringLiteral("21"));
    EXPECT_EQ(e.EditLumeta6->text(), QStringLiteral("ks"));
    EXPECT_EQ(e.EditLumeta4->text(), QStringLiteral("1"));
    EXPECT_EQ(e.EditLumeta9->text(), QStringLiteral("000"));
    EXPECT_TRUE(e.RzCheckBox1->isChecked());
    EXPECT_FALSE(e.RzCheckBox1->isEnabled());
    typeInto(e.EditLumeta1, QStringLiteral("100001"));
    EXPECT_TRUE(e.EditLumeta3->hasFocus());
    fillRest(e, QStringLiteral("Panel šalovací 120"));
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
  }));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  db::Table sor(data.database(), QStringLiteral("SOR"));
  ASSERT_TRUE(sor.open());
  sor.setIndex(QStringLiteral("KAV"));
  ASSERT_TRUE(sor.findKey({"100001"}));
  const QMap<QString, QVariant> want = {
      {"SOR_NAC", "Panel šalovací 120"}, {"SOR_VYR", "BET"}, {"SOR_DAN", 21.0},
      {"SOR_MJE", "ks"}, {"SOR_OBJ", 0.05}, {"SOR_PLO", 0.72}, {"SOR_HMO", 18.5},
      {"SOR_BAL", 2}, {"SOR_DRU", "100"}, {"SOR_SKU", "000"}, {"SOR_PSK", "001"},
      {"SOR_EAN", "8590000000001"}, {"SOR_SKL", true}, {"SOR_OLD", false}, {"SOR_KOM", true},
      {"SOR_OTV", 1.5}, {"SOR_POZ", "Nový panel"}, {"SOR_PC1", 1200.0}, {"SOR_PC2", 1100.0},
      {"SOR_PC3", 3.2}, {"SOR_PC4", 0.0}, {"SOR_PC5", 0.0}};
  // The type of the wanted value chooses the comparison, not the type the store returns: doubles
  // and flags are compared as such, the rest as text. The integer 2 of SOR_BAL is thus compared as
  // "2".
  for (auto it = want.begin(); it != want.end(); ++it) {
    const QVariant v = sor[it.key()].value();
    if (it.value().typeId() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(v.toDouble(), it.value().toDouble()) << it.key().toStdString();
    else if (it.value().typeId() == QMetaType::Bool)
      EXPECT_EQ(v.toBool(), it.value().toBool()) << it.key().toStdString();
    else
      EXPECT_EQ(v.toString(), it.value().toString()) << it.key().toStdString();
  }
  // Exactly one variant "01".
  EXPECT_EQ(variants("100001"), 1);
  db::Table skl(data.database(), QStringLiteral("SKL"));
  ASSERT_TRUE(skl.open());
  skl.setIndex(QStringLiteral("KAV"));
  ASSERT_TRUE(skl.findKey({"100001", "01"}));
  EXPECT_DOUBLE_EQ(skl["SKL_SNC"].asFloat(), 250.5);
  EXPECT_DOUBLE_EQ(skl["SKL_POC"].asFloat(), 0);
  // A new variant starts with a written zero count, not an empty one, so null is checked apart
  // from the value.
  EXPECT_FALSE(skl["SKL_POC"].isNull());
  EXPECT_DOUBLE_EQ(skl["SKL_STA"].asFloat(), 0);
  EXPECT_EQ(skl["SKL_MEN"].asString(), QStringLiteral("CZK"));
  EXPECT_DOUBLE_EQ(skl["SKL_KUR"].asFloat(), 1.0);
  EXPECT_EQ(skl["SKL_POZ"].asString(), QStringLiteral("Založeno 15.12.2026"));
  EXPECT_TRUE(skl["SKL_STP"].isNull());
}

// The card's prices are plain numbers, 0 or more, within the limit: a text
// that is no such number keeps the editor open on the price with its reason
// and stores nothing. (The field's own filter drops letters as they are
// typed, so "1e5" arrives as "15".)
TEST_F(CardEditorTest, PricesAreReadByTheOneRuleForNumbers) {
  // Heads the message when a text was typed but is no acceptable number. An emptied field gets its
  // reason without this line, which is why the expected message below is put together according to
  // c.typed.
  const QString chybny = QString::fromUtf8(" Chybný formát dat \n");
  // Each case has a card number of its own, because a number stored by an earlier case would be
  // refused as already existing. pc1 counts only where reason is empty. Note that "-0" is refused
  // although its value is 0, and that 1000000000000 is just one above the limit of 999 999 999
  // 999.
  struct Case {
    const char* kav;
    const char* typed;
    const char* reason;  // empty: stored
    double pc1;
  } cases[] = {
      {"100011", "1234.5", "", 1234.5},
      {"100012", "1e5", "", 15},
      {"100013", "-0", "Číslo musí být nejméně 0", 0},
      {"100014", "-5", "Číslo musí být nejméně 0", 0},
      {"100015", "1,2,3", "„1,2,3“ není platné číslo", 0},
      {"100017", "", "Číslo není zadáno", 0},  // no card at a price nobody typed
      {"100016", "1000000000000", "Číslo smí být nejvýše 999 999 999 999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Messages::clearRecorded();
    bool otevren = false, drzi = false;
    const bool ulozeno = newCard([&](TSorEdit& e) {
      typeInto(e.EditLumeta1, QString::fromLatin1(c.kav));
      fillRest(e, QStringLiteral("Panel"));
      // fillRest has already put 1200 here and typeInto replaces the whole text. A stored 1234.5
      // therefore shows that the last text counted, and the empty case really empties the field.
      typeInto(e.EditLumeta14, QString::fromLatin1(c.typed));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      // Noted while the editor is still open, since it no longer exists once newCard returns. A
      // refused case must then be closed here, or the modal call would not come back; ano has to
      // be alive when Escape is pressed, as the editor holds typed text.
      otevren = e.isVisible();
      drzi = e.EditLumeta14->hasFocus();
      if (otevren) {
        DroppingTyped ano;
        QTest::keyClick(&e, Qt::Key_Escape);
      }
    });
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.setIndex(QStringLiteral("KAV"));
    if (*c.reason) {
      EXPECT_FALSE(ulozeno);
      EXPECT_TRUE(otevren);
      EXPECT_TRUE(drzi);
      EXPECT_EQ(messages(), QStringList{(*c.typed ? chybny : QString()) + QString::fromUtf8(c.reason)});
      EXPECT_FALSE(sor.findKey({QString::fromLatin1(c.kav)}));
    } else {
      EXPECT_TRUE(ulozeno);
      EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      ASSERT_TRUE(sor.findKey({QString::fromLatin1(c.kav)}));
      // An exact comparison is enough, as 1234.5 and 15 both have an exact binary form.
      EXPECT_EQ(sor["SOR_PC1"].asFloat(), c.pc1);
    }
  }
}

// The card number is checked on leaving its field; a refused number is
// never stored, and "Storno" leaves without a check.
TEST_F(CardEditorTest, CardNumberMustHaveSixCharactersAndBeNew) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // The first two fail on length, with five characters and none. The third has six but belongs to
  // the card the fixture made.
  const Case cases[] = {{"10001", "Číslo není šestimístné !"},
                        {"", "Číslo není šestimístné !"},
                        {"200001", "Toto číslo již existuje !"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    ui::Messages::clearRecorded();
    EXPECT_FALSE(newCard([&](TSorEdit& e) {
      typeInto(e.EditLumeta1, QString::fromLatin1(k.typed));
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8(k.message)});
      EXPECT_TRUE(e.EditLumeta1->hasFocus());
      // Gives the card a name without moving the focus, so the second refusal can only be about
      // the number. One message comes from leaving the field and one from the save button, which
      // makes the two counted below; Storno must not add a third.
      e.EditLumeta3->setText(QStringLiteral("Něco"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      EXPECT_EQ(messages().size(), 2);
      EXPECT_EQ(messages().value(1), QString::fromUtf8(k.message));
      QTest::mouseClick(e.ButtonStorno, Qt::LeftButton);
      EXPECT_FALSE(e.isVisible());
      EXPECT_EQ(messages().size(), 2) << "no check towards Storno";
    }));
    EXPECT_EQ(rowCount("SOR"), 1);
  }
}

// A card without a name is refused with a message; the editor keeps what
// was typed and stores the card once the name is there.
TEST_F(CardEditorTest, EmptyNameIsRefusedWithAMessage) {
  EXPECT_TRUE(newCard([&](TSorEdit& e) {
    typeInto(e.EditLumeta1, QStringLiteral("100003"));
    // Key_unknown stands in for the key that would leave the field. The focus so stays in the name
    // and does not move on to the empty manufacturer, which opens its picker when left. Spaces
    // alone count as no name.
    typeInto(e.EditLumeta3, QStringLiteral("   "), Qt::Key_unknown);
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(messages(), QStringList{"Název položky není vyplněn !"});
    EXPECT_TRUE(e.EditLumeta3->hasFocus());
    EXPECT_EQ(e.EditLumeta1->text(), QStringLiteral("100003"));
    EXPECT_EQ(rowCount("SOR"), 1);
    // Number and name are all that is typed here, and the card is still stored. An untouched price
    // does not stop it, unlike a price that was emptied (card 100017 above).
    typeInto(e.EditLumeta3, QStringLiteral("Spona"), Qt::Key_unknown);
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
  }));
  EXPECT_EQ(fieldOf("SOR", "KAV", {"100003"}, "SOR_NAC").toString(), QStringLiteral("Spona"));
  EXPECT_EQ(variants("100003"), 1);
}

// The card and its first variant go in one transaction: when the variant
// cannot be written, no card is left; the reason is shown and the editor
// keeps the typed text for another try.
TEST_F(CardEditorTest, FailedStoreLeavesNothingAndKeepsTheText) {
  // A second connection to the same database file, used to make inserts into SKL fail from outside
  // the program. The trigger needs the table's physical name, as the file does not know it by its
  // key.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath("dravix.db").toUtf8().constData(), &raw), SQLITE_OK);
  const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" "
                                        "BEGIN SELECT RAISE(ABORT, 'zápis odmítnut'); END")
                             .arg(data.database().physicalName("SKL"))
                             .toUtf8();
  // RAISE(ABORT) undoes only the failing statement and leaves the transaction open with its
  // earlier writes. The unchanged snapshot below therefore depends on the program rolling back by
  // itself.
  ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  const auto before = snapshot({"SOR", "SKL"});
  EXPECT_TRUE(newCard([&](TSorEdit& e) {
    typeInto(e.EditLumeta1, QStringLiteral("100002"));
    typeInto(e.EditLumeta3, QStringLiteral("Rám"), Qt::Key_unknown);
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    EXPECT_TRUE(e.isVisible());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Kartu nelze uložit: ")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("zápis odmítnut")) << messages()[0].toStdString();
    EXPECT_EQ(e.EditLumeta1->text(), QStringLiteral("100002"));
    EXPECT_EQ(e.EditLumeta3->text(), QStringLiteral("Rám"));
    EXPECT_EQ(snapshot({"SOR", "SKL"}), before);
    // A write transaction left open here would also lock the file and keep the other connection
    // from dropping the trigger. With the trigger gone, the second press stores the same typed
    // text.
    EXPECT_FALSE(data.database().inTransaction());
    sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
  }));
  sqlite3_close(raw);
  EXPECT_EQ(fieldOf("SOR", "KAV", {"100002"}, "SOR_NAC").toString(), QStringLiteral("Rám"));
  EXPECT_EQ(variants("100002"), 1);
}

// A changed card keeps its number, VAT rate and prices.
TEST_F(CardEditorTest, ChangedCardKeepsNumberVatAndPrices) {
  setFields("SOR", {"200001"}, {{"SOR_PC2", 140.0}, {"SOR_HMO", 7.5}, {"SOR_OTV", 2.5}});
  // ZmenaKartySortimentu is given no card number: it edits the record on which data.ffSortiment
  // stands, so the table must be open and placed on the card first.
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  ASSERT_TRUE(data.ffSortiment.findKey({"200001"}));
  expectWindow(QStringLiteral("TSorEdit"), [&](QDialog& d) {
    auto& e = dynamic_cast<TSorEdit&>(d);
    EXPECT_FALSE(e.NovaKarta);
    EXPECT_EQ(e.EditLumeta1->text(), QStringLiteral("200001"));
    EXPECT_EQ(e.EditLumeta3->text(), QStringLiteral("Stojka rozpěrná"));
    EXPECT_EQ(e.EditLumeta5->text(), QStringLiteral("19"));
    EXPECT_EQ(e.EditLumeta8->text(), QStringLiteral("7,5"));
    EXPECT_EQ(e.EditLumeta21->text(), QStringLiteral("2,5"));
    EXPECT_EQ(e.EditLumeta15->text(), QStringLiteral("140"));
    for (QWidget* w : {(QWidget*)e.EditLumeta1, (QWidget*)e.EditLumeta5, (QWidget*)e.EditLumeta14,
                       (QWidget*)e.EditLumeta18})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(e.EditLumeta3->hasFocus());
    // isHidden and not isVisible, because the prices page is not the current one and everything on
    // it is invisible anyway. Only isHidden tells that the field itself was put away, or that the
    // button was not.
    EXPECT_TRUE(e.EditLumeta13->isHidden());
    EXPECT_FALSE(e.Button1->isHidden());
    typeInto(e.EditLumeta3, QStringLiteral("Stojka rozpěrná 3 m"));
    // No manufacturer yet: leaving the field opens its picker.
    expectWindow(QStringLiteral("TPrehledVyrobci"), [](QDialog& p) {
      QTest::keyClick(dynamic_cast<TPicker&>(p).Grid, Qt::Key_Return);
    });
    QTest::keyClick(e.EditLumeta2, Qt::Key_Tab);
    e.EditLumeta8->setFocus();
    typeInto(e.EditLumeta8, QStringLiteral("9,25"));
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
  });
  EXPECT_TRUE(ZmenaKartySortimentu(&overview));
  EXPECT_EQ(ui::Modal::pending(), 0);
  // The record is read again so that the checks see what the editor stored and not what was loaded
  // before it opened.
  data.ffSortiment.refresh();
  EXPECT_EQ(data.ffSortiment["SOR_NAC"].asString(), QStringLiteral("Stojka rozpěrná 3 m"));
  EXPECT_DOUBLE_EQ(data.ffSortiment["SOR_HMO"].asFloat(), 9.25);
  EXPECT_EQ(data.ffSortiment["SOR_VYR"].asString(), QStringLiteral("ALF"));
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("200001"));
  EXPECT_DOUBLE_EQ(data.ffSortiment["SOR_DAN"].asFloat(), 19);
  EXPECT_DOUBLE_EQ(data.ffSortiment["SOR_PC1"].asFloat(), 150);
  EXPECT_DOUBLE_EQ(data.ffSortiment["SOR_PC2"].asFloat(), 140);
  EXPECT_DOUBLE_EQ(data.ffSortiment["SOR_OTV"].asFloat(), 2.5);
  EXPECT_EQ(rowCount("SOR"), 1);

  // Without right "002" the change run does nothing.
  grant("002", 0);
  EXPECT_FALSE(ZmenaKartySortimentu(&overview));
  // The two windows are the editor and the manufacturer picker of the first run; a third would
  // mean that the refused run had opened something.
  EXPECT_TRUE(ui::Modal::shown().size() == 2);
}

// The unit: an empty field opens the unit picker on Tab; a double click
// there returns the unit and moves to the volume; a cancel keeps the focus
// in the unit; a valid unit opens nothing.
TEST_F(CardEditorTest, UnitFieldAndItsPicker) {
  newCard([&](TSorEdit& e) {
    typeInto(e.EditLumeta1, QStringLiteral("100009"));
    expectWindow(QStringLiteral("TPrehledMje"), [&](QDialog& d) {
      EXPECT_EQ(d.pos() - e.pos(), QPoint(160, 150));
      auto& p = dynamic_cast<TPicker&>(d);
      // The third row, whose unit is t, as the field shows after the double click.
      const QRect r = p.Grid->visualRect(p.Grid->model()->index(2, 1));
      // A double click is a press and a release followed by a second press.
      QTest::mouseClick(p.Grid->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(p.Grid->viewport(), Qt::LeftButton, {}, r.center());
    });
    typeInto(e.EditLumeta6, QString());
    EXPECT_EQ(e.EditLumeta6->text(), QStringLiteral("t"));
    EXPECT_TRUE(e.EditLumeta7->hasFocus());

    expectWindow(QStringLiteral("TPrehledMje"), [&](QDialog& d) {
      QTest::keyClick(dynamic_cast<TPicker&>(d).Grid, Qt::Key_Escape);
    });
    // A unit that is not in the list opens the picker just as an empty field does. After the
    // cancel the focus is still in the field, so the next text can be typed straight away.
    typeInto(e.EditLumeta6, QStringLiteral("xx"));
    EXPECT_TRUE(e.EditLumeta6->hasFocus());

    // Compared as a count before and after, since the pickers opened above are already in the list
    // of shown windows.
    const int shown = int(ui::Modal::shown().size());
    typeInto(e.EditLumeta6, QStringLiteral("m"));
    EXPECT_EQ(int(ui::Modal::shown().size()), shown);
    EXPECT_TRUE(e.EditLumeta7->hasFocus());

    // The field's button: the picker on the unit typed.
    expectWindow(QStringLiteral("TPrehledMje"), [&](QDialog& d) {
      auto& p = dynamic_cast<TPicker&>(d);
      EXPECT_EQ(p.tabulka()["MJE_TYP"].asString(), QStringLiteral("m"));
      QTest::keyClick(p.Grid, Qt::Key_Up);
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    e.EditLumeta6->button()->click();
    EXPECT_EQ(e.EditLumeta6->text(), QStringLiteral("ks"));
    QTest::mouseClick(e.ButtonStorno, Qt::LeftButton);
  });
  EXPECT_FALSE(data.ffMjeJed.active());
}

// "Varianty NC " shows the variants of the card being changed.
TEST_F(CardEditorTest, VariantsButtonShowsTheCardsVariants) {
  // A variant of another card: an overview that did not keep to card 200001 would show three rows
  // instead of two.
  addCard("200002", {"01"});
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  ASSERT_TRUE(data.ffSortiment.findKey({"200001"}));
  expectWindow(QStringLiteral("TSorEdit"), [&](QDialog& d) {
    auto& e = dynamic_cast<TSorEdit&>(d);
    expectWindow(QStringLiteral("TPrehledVariant"), [&](QDialog& v) {
      auto& o = dynamic_cast<TPrehledVariant&>(v);
      EXPECT_EQ(o.windowTitle(), QStringLiteral("Přehled variant karty 200001"));
      EXPECT_EQ(o.pos() - e.pos(), QPoint(20, 80));
      EXPECT_EQ(o.Grid->model()->rowCount(), 2);
      QTest::keyClick(o.Grid, Qt::Key_Escape);
    });
    // Button1 lies on the prices page, which must be in front before the mouse can reach it.
    e.PageControl1->setCurrentIndex(2);
    QTest::mouseClick(e.Button1, Qt::LeftButton);
    QTest::mouseClick(e.ButtonStorno, Qt::LeftButton);
  });
  // The editor was left by Storno, so no change is reported, even though the variants were opened
  // from it.
  EXPECT_FALSE(ZmenaKartySortimentu(&overview));
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_FALSE(data.ffSklad.active());
}

}  // namespace
