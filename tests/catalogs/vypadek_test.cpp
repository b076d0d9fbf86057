// The customer and supplier windows while the server is down: a save that
// cannot be stored ends the edit command with "Zákazník uzamčen jinou
// stanicí" and the reason (a new customer keeps its editor open with what
// was typed), and once the server is back the same list stores the next
// save.
#include "catalogs/dod_prehled.h"
#include "catalogs/odb_edit.h"
#include "catalogs/odb_prehled.h"
#include "tests/catalogs/odb_fixture.h"
#include "tests/support/vypadek.h"

namespace {

class Vypadek : public NaVlastnimServeru<OdbFixture> {
 protected:
  QString ulozeno(const char* table, const QString& kod, const char* field) {
    db::Table t(data.database(), QString::fromLatin1(table));
    if (!t.open()) return {};
    t.setIndex(QStringLiteral("KOD"));
    return t.findKey({kod}) ? t[field].asString() : QString();
  }
  // F4 on the current row of the list, the phone typed in the editor it
  // opens (on the page naStranku turns to) and "Zapiš" pressed, the server
  // stopped first when dole; an editor still open is left with "Storno".
  // Whether it stayed open and the messages the list showed.
  template <class List, class Editor>
  void upravTelefon(const char* editor, bool dole, const std::function<void(Editor&)>& naStranku, bool& otevreno,
                    QStringList& zpravy) {
    List list;
    runList<List>(list, [&](List& l) {
      expectWindow<Editor>(QString::fromLatin1(editor), [&](Editor& e) {
        if (naStranku) naStranku(e);
        typeInto(e.EditTelefon, QStringLiteral("333 333"));
        if (dole) stop();
        click(e.ButtonZapis);
        otevreno = e.isVisible();
        if (otevreno) click(e.ButtonStorno);
      });
      QTest::keyClick(l.Grid, Qt::Key_F4);
      zpravy = messages();
    });
  }
};

const QString kUzamceno = QString::fromUtf8("Zákazník uzamčen jinou stanicí");
const QString kNedostupny = QString::fromUtf8("databázový server není dostupný");

// An edit saved while the server is down ends with the reason; the list
// stays usable, and once the server is back the edit is stored.
TEST_F(Vypadek, AnEditSavedWhileTheServerIsDownEndsWithTheReasonAndWorksOnceItIsBack) {
  addCustomer(QStringLiteral("0000007"), QStringLiteral("Alfa"), 1);
  put("DOD", {{"DOD_KOD", "000007"}, {"DOD_FIR", QStringLiteral("Dodavatel")}});
  struct Pripad {
    const char* name;
    const char* table;
    QString kod;
    const char* pole;
    std::function<void(bool)> uprav;  // F4 in the list, the phone typed, "Zapiš"; dole: while down
  };
  QStringList zpravy;
  bool otevreno = true;
  const auto odberatel = [&](bool dole) {
    ASSERT_TRUE(data.OpenffOdb(0, QStringLiteral("KOD")));
    ASSERT_TRUE(data.ffOdberatele.findKey({QStringLiteral("0000007")}));
    upravTelefon<TPrehledOdb, TOdberateleForm>("TOdberateleForm", dole, {}, otevreno, zpravy);
  };
  const auto dodavatel = [&](bool dole) {
    ASSERT_TRUE(data.OpenffDodav(0, QStringLiteral("KOD")));
    ASSERT_TRUE(data.ffDodavatele.findKey({QStringLiteral("000007")}));
    upravTelefon<TPrehledDodav, TZakazniciEdit>(
        "TZakazniciEdit", dole, [](TZakazniciEdit& e) { e.Stranky->setCurrentWidget(e.StrankaKontakt); }, otevreno,
        zpravy);
  };
  const Pripad pripady[] = {{"customer", "EXT", QStringLiteral("0000007"), "EXT_TEL", odberatel},
                            {"supplier", "DOD", QStringLiteral("000007"), "DOD_TEL", dodavatel}};
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.name);
    ui::Messages::clearRecorded();
    p.uprav(true);
    EXPECT_FALSE(otevreno) << "the command ends";
    ASSERT_FALSE(zpravy.isEmpty());
    EXPECT_TRUE(zpravy[0].startsWith(kUzamceno)) << zpravy[0].toStdString();
    EXPECT_TRUE(zpravy[0].contains(kNedostupny)) << zpravy[0].toStdString();
    startAgain();
    ui::Messages::clearRecorded();
    p.uprav(false);
    EXPECT_FALSE(otevreno);
    EXPECT_TRUE(zpravy.isEmpty()) << zpravy.join('|').toStdString();
    EXPECT_EQ(ulozeno(p.table, p.kod, p.pole), QStringLiteral("333 333"));
  }
}

// A new customer saved while the server is down keeps its editor open with
// what was typed; "Zapiš" once the server is back stores it.
TEST_F(Vypadek, ANewCustomerSavedWhileTheServerIsDownKeepsWhatWasTyped) {
  ASSERT_TRUE(data.OpenffOdb(0, QStringLiteral("KOD")));
  QStringList zpravy;
  bool otevreno = false;
  QString nazev;
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
      typeInto(e.EditNazev, QStringLiteral("Gama stavby"));
      stop();
      click(e.ButtonZapis);
      otevreno = e.isVisible();
      zpravy = messages();
      nazev = e.EditNazev->text();
      ui::Messages::clearRecorded();
      startAgain();
      click(e.ButtonZapis);
      EXPECT_FALSE(e.isVisible()) << messages().join('|').toStdString();
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
  });
  EXPECT_TRUE(otevreno);
  ASSERT_FALSE(zpravy.isEmpty());
  EXPECT_TRUE(zpravy[0].startsWith(kUzamceno)) << zpravy[0].toStdString();
  EXPECT_TRUE(zpravy[0].contains(kNedostupny)) << zpravy[0].toStdString();
  EXPECT_EQ(nazev, QStringLiteral("Gama stavby"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  db::Table t(data.database(), QStringLiteral("EXT"));
  ASSERT_TRUE(t.open());
  t.setIndex(QStringLiteral("KOD"));
  t.last();
  EXPECT_EQ(t["EXT_NAC"].asString(), QStringLiteral("Gama stavby"));
}

}  // namespace
