// Suppliers: a new supplier with its drawn code, the search, the refusal of
// a supplier without a code, the removal only of suppliers without
// deliveries.
#include <QFile>
#include <QRadioButton>
#include <QTabWidget>

#include "catalogs/dod_prehled.h"
#include "catalogs/odb_hle.h"
#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "platform/ui/grid.h"
#include "tests/catalogs/odb_fixture.h"

namespace {

// Drives the supplier list, its editor, its search window and the picker by keys and clicks, then
// checks both the shared dataset data.ffDodavatele and the rows stored in DOD. Every modal window
// is scripted ahead: its handler is registered first, then the key that opens the window is sent,
// and the handler has run by the time that key call returns. The windows act on the shared
// dataset, so its current row and index carry over from step to step, and tests position it before
// a command that depends on them. Messages are recorded and add up until cleared.
class DodavateleTest : public OdbFixture {
 protected:
  void SetUp() override {
    OdbFixture::SetUp();
    // The KOD index gives the tests a known order: first() lands on the lowest code and findKey
    // takes a code.
    ASSERT_TRUE(TData::OpenTable(data.ffDodavatele, QStringLiteral("KOD")));
  }

  // Writes through a table object of its own, so the row is posted without putting
  // data.ffDodavatele into append mode. A failed ASSERT here leaves only this helper, not the
  // calling test.
  void addSupplier(const QString& kod, const QString& name, const QString& ico = {}) {
    db::Table t(data.database(), QStringLiteral("DOD"));
    ASSERT_TRUE(t.open());
    t.append();
    t["DOD_KOD"] = kod;
    t["DOD_FIR"] = name;
    t["DOD_ICO"] = ico;
    ASSERT_TRUE(t.post());
  }

  // F2 in the list with the supplier typed; Zapiš or Storno.
  static void newSupplier(TPrehledDodav& l, const QString& name, bool store = true) {
    // Must be registered before F2 is sent below, because the editor is modal and the key call
    // does not return until it has closed.
    expectWindow<TZakazniciEdit>(QStringLiteral("TZakazniciEdit"), [&](TZakazniciEdit& e) {
      EXPECT_EQ(e.windowTitle(), QStringLiteral("ZakazniciEdit"));
      // The editor is placed relative to the list: with the list at (150, 120) it must open at
      // (200, 100).
      EXPECT_EQ(e.pos() - l.pos(), QPoint(50, -20));
      EXPECT_TRUE(e.EditIco->hasFocus());
      typeInto(e.EditIco, QStringLiteral("25500001"));
      typeInto(e.EditDic, QStringLiteral("CZ25500001"));
      typeInto(e.EditNazev1, name);
      typeInto(e.EditMesto, QStringLiteral("Ostrava"));
      typeInto(e.EditPsc, QStringLiteral("70300"));
      typeInto(e.EditStat, QStringLiteral("ČR"), Qt::Key_Return);
      // Leaving the country shows the contact page.
      EXPECT_EQ(e.Stranky->currentWidget(), e.StrankaKontakt);
      EXPECT_TRUE(e.EditTyp->hasFocus());
      typeInto(e.EditTelefon, QStringLiteral("596 000 111"));
      click(store ? e.ButtonZapis : e.ButtonStorno);
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
    // A handler still pending would mean that F2 never opened the editor, and none of the checks
    // inside it ran.
    EXPECT_EQ(ui::Modal::pending(), 0);
  }
};

TEST_F(DodavateleTest, NewSupplierIsKeptAndFoundByItsCodeAsTyped) {
  addSupplier(QStringLiteral("000007"), QStringLiteral("Alfa bednění"), QStringLiteral("11111111"));
  addSupplier(QStringLiteral("000050"), QStringLiteral("Zeta lešení"), QStringLiteral("99999999"));
  data.ffDodavatele.first();
  TPrehledDodav list;
  list.move(150, 120);
  runList<TPrehledDodav>(list, [&](TPrehledDodav& l) {
    // The counter stands at 41 before the test, so this supplier draws 000042 and the cancelled
    // one after it draws 43.
    newSupplier(l, QStringLiteral("Ocel Vítkovice"));
    newSupplier(l, QStringLiteral("Zrušený"), false);

    // The code, as typed: Enter goes on to "&Hledej", which searches.
    data.ffDodavatele.first();
    expectWindow<TDodHle>(QStringLiteral("TDodHle"), [&](TDodHle& h) {
      EXPECT_EQ(h.windowTitle(), QStringLiteral("Hledej položku databáze"));
      // The search options used here are 0 for the name, 1 for the registration number and 2 for
      // the code.
      h.Volby[2]->setChecked(true);
      QTest::keyClick(h.Volby[2], Qt::Key_Return);
      ASSERT_TRUE(h.EditText->hasFocus());
      typeKeys(h.EditText, QStringLiteral("000042"));
      QTest::keyClick(h.EditText, Qt::Key_Return);
      // The first Enter only moves the focus and leaves the window open; the second one, on the
      // button, runs the search and closes it.
      EXPECT_TRUE(h.ButtonHledej->hasFocus());
      EXPECT_TRUE(h.isVisible());
      QTest::keyClick(h.ButtonHledej, Qt::Key_Return);
    });
    QTest::keyClick(l.Grid, Qt::Key_F5);
    EXPECT_EQ(data.ffDodavatele["DOD_FIR"].asString(), QStringLiteral("Ocel Vítkovice"));
    // A search leaves the dataset on the index it used: KOD after a code, NAC after a name.
    EXPECT_EQ(data.ffDodavatele.indexName(), QStringLiteral("KOD"));

    // By name, upper-cased.
    data.ffDodavatele.first();
    expectWindow<TDodHle>(QStringLiteral("TDodHle"), [&](TDodHle& h) {
      // A fresh search window starts on the name again, although the previous search was by code.
      EXPECT_TRUE(h.Volby[0]->isChecked());
      h.EditText->setFocus();
      typeKeys(h.EditText, QStringLiteral("oc"));
      QTest::keyClick(h.EditText, Qt::Key_Return);
      QTest::keyClick(h.ButtonHledej, Qt::Key_Return);
    });
    QTest::keyClick(l.Grid, Qt::Key_F5);
    EXPECT_EQ(data.ffDodavatele["DOD_KOD"].asString(), QStringLiteral("000042"));
    EXPECT_EQ(data.ffDodavatele.indexName(), QStringLiteral("NAC"));

    // By registration number.
    expectWindow<TDodHle>(QStringLiteral("TDodHle"), [&](TDodHle& h) {
      h.Volby[1]->setChecked(true);
      h.EditText->setFocus();
      // The beginning of the number is enough: of 11111111, 25500001 and 99999999 only the last
      // starts with 9999. The dataset stands on 000042 beforehand, so a search that finds nothing
      // cannot pass.
      typeKeys(h.EditText, QStringLiteral("9999"));
      QTest::keyClick(h.EditText, Qt::Key_Return);
      QTest::keyClick(h.ButtonHledej, Qt::Key_Return);
    });
    QTest::keyClick(l.Grid, Qt::Key_F5);
    EXPECT_EQ(data.ffDodavatele["DOD_KOD"].asString(), QStringLiteral("000050"));
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  const Values s = row(QStringLiteral("DOD"), {QStringLiteral("000042")});
  ASSERT_FALSE(s.isEmpty());
  // Nobody typed this field; the unit code comes from the program's own setting when the supplier
  // is created.
  EXPECT_EQ(s["DOD_JED"].toString(), data.KodVlastniPobocky);
  EXPECT_EQ(s["DOD_ICO"].toString(), QStringLiteral("25500001"));
  EXPECT_EQ(s["DOD_STA"].toString(), QStringLiteral("ČR"));
  EXPECT_EQ(s["DOD_TEL"].toString(), QStringLiteral("596 000 111"));
  // The cancelled supplier used up its number; the row is gone.
  EXPECT_EQ(counter(), 43.0);
  EXPECT_EQ(rowCount(QStringLiteral("DOD")), 3);
}

TEST_F(DodavateleTest, SupplierWithoutCodeIsNotStored) {
  // With updates of the number table refused, the counter cannot move on and no code can be drawn.
  refuseUpdates(data.ffCiselnik.tableName());
  TPrehledDodav list;
  runList<TPrehledDodav>(list, [&](TPrehledDodav& l) {
    expectWindow<TZakazniciEdit>(QStringLiteral("TZakazniciEdit"), [&](TZakazniciEdit& e) {
      EXPECT_EQ(data.ffDodavatele["DOD_KOD"].asString(), QString());
      typeInto(e.EditNazev1, QStringLiteral("Bez kódu"));
      click(e.ButtonZapis);
      // A missing code keeps the editor open with what was typed, so the test has to leave it by
      // Storno.
      EXPECT_TRUE(e.isVisible());
      EXPECT_EQ(messages(),
                QStringList{QStringLiteral("Dodavateli nelze přidělit kód, dodavatel nebyl uložen !")});
      click(e.ButtonStorno);
    });
    QTest::keyClick(l.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(rowCount(QStringLiteral("DOD")), 0);
  EXPECT_EQ(counter(), 41.0);
}

// Every failed store shows the system's lock text and ends the command, the
// unfinished row discarded; a reason other than the lock follows on a second
// line.
TEST_F(DodavateleTest, FailedStoreShowsTheLockTextAndDiscardsTheRow) {
  // storeSays is the error text the trigger raises; shown is the whole expected message for the
  // lock and only its beginning for the other reason.
  struct Case {
    const char* name;
    const char* storeSays;
    QString shown;
  } cases[] = {
      {"lock", "database is locked", QStringLiteral("Zákazník uzamčen jinou stanicí")},
      {"other", "disk I/O error", QStringLiteral("Zákazník uzamčen jinou stanicí\n")},
  };
  addSupplier(QStringLiteral("000007"), QStringLiteral("Alfa"));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Messages::clearRecorded();
    sqlite3* db = nullptr;
    const QByteArray path = dir.filePath(QStringLiteral("dravix.db")).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    // The trigger makes any update of the supplier table fail with the chosen text. The number n
    // keeps the trigger names distinct and is used again to drop the right one.
    const QByteArray sql = QStringLiteral("CREATE TRIGGER odmitnuti%1 BEFORE UPDATE ON \"%2\" BEGIN "
                                          "SELECT RAISE(ABORT, '%3'); END;")
                               .arg(++n)
                               .arg(data.ffDodavatele.tableName(), QString::fromLatin1(c.storeSays))
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    data.ffDodavatele.first();
    TPrehledDodav list;
    runList<TPrehledDodav>(list, [&](TPrehledDodav& l) {
      expectWindow<TZakazniciEdit>(QStringLiteral("TZakazniciEdit"), [&](TZakazniciEdit& e) {
        typeInto(e.EditNazev1, QStringLiteral("Beta"));
        click(e.ButtonZapis);
        // Unlike a missing code, a failed store closes the editor.
        EXPECT_FALSE(e.isVisible());
      });
      QTest::keyClick(l.Grid, Qt::Key_F4);
    });
    // Browse state and the old name together show that the edit was cancelled, not left open with
    // Beta in it.
    EXPECT_EQ(data.ffDodavatele.state(), db::Dataset::State::Browse);
    EXPECT_EQ(data.ffDodavatele["DOD_FIR"].asString(), QStringLiteral("Alfa"));
    ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_TRUE(messages().front().startsWith(c.shown)) << messages().front().toStdString();
    if (QLatin1String(c.name) != QLatin1String("other"))
      EXPECT_EQ(messages().front(), c.shown);
    else
      EXPECT_TRUE(messages().front().contains(QStringLiteral("disk I/O error")));
    // Drop the trigger for the next case.
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    const QByteArray drop = QStringLiteral("DROP TRIGGER odmitnuti%1;").arg(n).toUtf8();
    ASSERT_EQ(sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  EXPECT_EQ(row(QStringLiteral("DOD"), {QStringLiteral("000007")})["DOD_FIR"].toString(),
            QStringLiteral("Alfa"));
}

TEST_F(DodavateleTest, OnlySupplierWithoutDeliveriesIsRemoved) {
  addSupplier(QStringLiteral("000007"), QStringLiteral("Alfa"));
  addSupplier(QStringLiteral("000008"), QStringLiteral("Beta"));
  db::Table ppd(data.database(), QStringLiteral("PPD"));
  ASSERT_TRUE(ppd.open());
  ppd.append();
  ppd["HLA_DO1"] = QStringLiteral("0000000001");
  // This link to supplier 000007 is what blocks its removal; 000008 has no such row.
  ppd["HLA_ODB"] = QStringLiteral("000007");
  ASSERT_TRUE(ppd.post());
  TPrehledDodav list;
  runList<TPrehledDodav>(list, [&](TPrehledDodav& l) {
    ASSERT_TRUE(data.ffDodavatele.findKey({QStringLiteral("000007")}));
    QTest::keyClick(l.Grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Dodavatele 000007 nelze smazat, vedou se na něj dodávky.")});
    // Cleared so that the next check sees only the messages of the second removal.
    ui::Messages::clearRecorded();
    ASSERT_TRUE(data.ffDodavatele.findKey({QStringLiteral("000008")}));
    QTest::keyClick(l.Grid, Qt::Key_Delete, Qt::ControlModifier);
    // The question is recorded and the removal goes ahead, as the missing row below confirms. For
    // 000007 the refusal came without any question.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete record?")});
  });
  EXPECT_FALSE(row(QStringLiteral("DOD"), {QStringLiteral("000007")}).isEmpty());
  EXPECT_TRUE(row(QStringLiteral("DOD"), {QStringLiteral("000008")}).isEmpty());
}

TEST_F(DodavateleTest, PickerRemembersItsHeightAndTheChosenSupplier) {
  addSupplier(QStringLiteral("000007"), QStringLiteral("Alfa"));
  addSupplier(QStringLiteral("000008"), QStringLiteral("Beta"));
  // A configuration file to keep the height in.
  data.CestaProgramu = dir.path() + QLatin1Char('/');
  QFile ini(dir.filePath(QStringLiteral("Ostrel.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Has to be on disk before the picker is constructed, since the height is already 420 before the
  // window is run.
  ini.write("[Ostrel]\r\nVstHeight=420\r\n");
  ini.close();
  data.ffDodavatele.first();
  {
    TPrehledZakazniku picker;
    picker.Vyber = true;
    EXPECT_EQ(picker.height(), 420);
    ui::Modal::expect(QStringLiteral("TPrehledZakazniku"), [&](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      EXPECT_FALSE(picker.Grid->deleteAllowed());
      // In code order, Down moves from 000007 to 000008, the supplier that Enter then chooses.
      QTest::keyClick(picker.Grid, Qt::Key_Down);
      picker.resize(picker.width(), 300);
      QTest::keyClick(picker.Grid, Qt::Key_Return);
      // Leaves the result to the window itself, so the mrOk checked below comes from Enter in the
      // grid.
      return ui::Modal::OwnResult;
    });
    EXPECT_EQ(ui::Modal::run(picker), ui::mrOk);
  }
  EXPECT_EQ(data.ffDodavatele["DOD_KOD"].asString(), QStringLiteral("000008"));
  EXPECT_EQ(data.PosledniDodavatel, QStringLiteral("000008"));
  // Read back after the picker is destroyed: the 300 set while it was open has replaced the 420 in
  // the file.
  EXPECT_EQ(GetIniWinHigh(data.CestaProgramu, 8), 300);
}

}  // namespace
