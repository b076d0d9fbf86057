// Rights: the check of the logged-in user's rights and the rights window.
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "core/windows/prava.h"
#include "core/windows/ukaz.h"
#include "installfixture.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "tests/support/ztracenatabulka.h"

namespace {

// Checks who is granted a right, first through MaPravo alone and then through the window that
// shows and changes rights, both working on an installed database. RightsTest starts the program
// with user 001 logged in, and its helpers write and read URS rows through tables of their own, so
// a test can compare what is stored with what is answered or shown. RightsWindow adds rows for
// user 002 and group G02 and runs the modal window with a script of key presses. Login and the
// table data->ffUziPrava are shared with the tested code, so loginAs holds until the next change.
class RightsTest : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    install(false);
    ASSERT_TRUE(start());
    // Tests that do not call loginAs act with this user's rights, so another login here would
    // change what they prove.
    ASSERT_EQ(data->UzivatelKod, QStringLiteral("001"));
  }

  // Puts a row of URS0000 for the pair (nullopt: no row).
  void setRow(const QString& pravo, const QString& kod, std::optional<int> urs) {
    // A table object of its own leaves the position, index and open state of data->ffUziPrava
    // alone, which some tests compare.
    db::Table t(data->database(), QStringLiteral("URS"));
    // A fatal failure in this helper leaves only the helper; the calling test records it and runs
    // on.
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("URT"));
    // The URT key is the right first, then the code of the user or group, so one right can have a
    // row for each of them.
    const bool found = t.findKey({pravo, kod});
    if (!urs) {
      if (found) {
        ASSERT_TRUE(t.remove());
      }
      return;
    }
    // An existing row is edited so that the pair keeps a single row; the key fields are filled
    // only for a new one.
    if (found) {
      t.edit();
    } else {
      t.append();
      t["URS_URT"] = pravo;
      t["URS_KOD"] = kod;
    }
    t["URS_URS"] = *urs;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  // Reads the stored value past the window. The result is nullopt when the pair has no row and
  // also when the table does not open; a refusing row gives 0, which is a different answer.
  std::optional<int> row(const QString& pravo, const QString& kod) {
    db::Table t(data->database(), QStringLiteral("URS"));
    if (!t.open()) return std::nullopt;
    t.setIndex(QStringLiteral("URT"));
    if (!t.findKey({pravo, kod})) return std::nullopt;
    return t["URS_URS"].asInteger();
  }
  // Sets just the two fields, with no login procedure. MaPravo gets only the code of the right, so
  // these fields tell it whose rows to look for.
  void loginAs(const QString& kod, const QString& skupina) {
    data->UzivatelKod = kod;
    data->UzivatelSkupina = skupina;
  }
};

// ------------------------------------------------------------- MaPravo

struct RightCase {
  const char* what;
  // nullopt means that no row is stored, while 0 is a stored refusal. The difference matters for
  // the user, because only a missing user row lets the group decide.
  std::optional<int> user, group;
  bool granted;
};
class MaPravoCase : public RightsTest, public ::testing::WithParamInterface<RightCase> {};

// Stores both rows for right 020 as the case says and asks as user 002 of G02. In the first case
// the user has 0 and the group 1, and the answer is false, because the group is not asked once a
// user row exists.
TEST_P(MaPravoCase, UserRowDecidesBeforeGroupRow) {
  const RightCase& c = GetParam();
  setRow(QStringLiteral("020"), QStringLiteral("002"), c.user);
  setRow(QStringLiteral("020"), QStringLiteral("G02"), c.group);
  loginAs(QStringLiteral("002"), QStringLiteral("G02"));
  EXPECT_EQ(data->MaPravo(QStringLiteral("020")), c.granted) << c.what;
  EXPECT_FALSE(data->MaPravo(QStringLiteral("021"))) << "no row for another right";
}

// Values above 0 grant, 0 and below refuse: 2 grants, and a user row of -1 still beats a group row
// of 1. The cases are named by index, since their descriptions hold spaces and commas that a test
// name may not contain.
INSTANTIATE_TEST_SUITE_P(
    Rows, MaPravoCase,
    ::testing::Values(RightCase{"user refuses, group grants", 0, 1, false},
                      RightCase{"user grants, group refuses", 1, 0, true},
                      RightCase{"only the group grants", std::nullopt, 1, true},
                      RightCase{"only the group refuses", std::nullopt, 0, false},
                      RightCase{"no row at all", std::nullopt, std::nullopt, false},
                      RightCase{"user row of 2", 2, std::nullopt, true},
                      RightCase{"group row of 2", std::nullopt, 2, true},
                      RightCase{"negative user row", -1, 1, false},
                      RightCase{"negative group row", std::nullopt, -3, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RightsTest, UserWithoutRowsInheritsTheGroupAndMissingGroupHasNothing) {
  loginAs(QStringLiteral("002"), QString::fromLatin1(kPrvniSkupina));  // holds every right
  // User 002 has no rows of its own here, so each of these answers comes from the group.
  for (int i = 0; i < kRightCount; ++i)
    EXPECT_TRUE(data->MaPravo(QString::fromLatin1(kRights[i].code))) << kRights[i].code;
  loginAs(QStringLiteral("002"), QStringLiteral("099"));  // no such group
  for (int i = 0; i < kRightCount; ++i)
    EXPECT_FALSE(data->MaPravo(QString::fromLatin1(kRights[i].code))) << kRights[i].code;
  loginAs(QString(), QString());  // nobody logged in
  EXPECT_FALSE(data->MaPravo(QStringLiteral("003")));
}

TEST_F(RightsTest, MaPravoLeavesTheRightsTableAsItWas) {
  db::Table& urs = data->ffUziPrava;
  // The table has to start closed, otherwise the check after MaPravo would not show that the call
  // closes what it opened.
  ASSERT_FALSE(urs.active());
  EXPECT_TRUE(data->MaPravo(QStringLiteral("003")));
  EXPECT_FALSE(urs.active());

  ASSERT_TRUE(TPrehledPravUzi::UsrRights(QStringLiteral("003"), QString::fromLatin1(kPrvniSkupina)));
  EXPECT_TRUE(urs.active()) << "UsrRights leaves the table open";
  // Gives the open table an index and a row chosen by the test, so a lookup that did not put them
  // back would show in the comparisons below.
  urs.setIndex(QString());
  urs.last();
  const qint64 at = urs.rowId();
  EXPECT_TRUE(data->MaPravo(QStringLiteral("004")));
  EXPECT_TRUE(urs.active());
  EXPECT_EQ(urs.indexName(), QString());
  EXPECT_EQ(urs.rowId(), at);
}

// A rights table that cannot be read refuses nothing: the check raises the
// store's reason, and a step asking for a right is told why and does not
// start. (A right without a row is still refused, above.)
TEST_F(RightsTest, ARightsTableThatCannotBeReadIsNoRefusal) {
  ui::Messages::startRecording();
  const QString urs =
      ZtratTabulku(data->database(), dir.filePath(QStringLiteral("0001")), QStringLiteral("URS"));
  QString duvod;
  // The exception is caught by hand because its text is needed afterwards, for the table's name
  // here and for the message that Pravo shows.
  try {
    data->MaPravo(QStringLiteral("003"));
    ADD_FAILURE() << "a right was answered without the table";
  } catch (const db::Error& e) {
    duvod = e.message();
  }
  EXPECT_TRUE(duvod.contains(urs)) << duvod.toStdString();
  EXPECT_FALSE(hlaseni::Pravo(QStringLiteral("003")));
  // Pravo does not let the exception out: it returns false and shows exactly one message, a
  // heading line followed by the same reason with its outer white space trimmed.
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Ošetření vyjímky\n") + duvod.trimmed()});
  EXPECT_FALSE(data->ffUziPrava.active()) << "the table is left as it was";
}

// ----------------------------------------------------------- the window

class RightsWindow : public RightsTest {
 protected:
  void SetUp() override {
    // The base has to run first, since setRow needs the installed database.
    RightsTest::SetUp();
    // User 002 in group G02: the group grants 020 and refuses 021; the user
    // has own rows granting 022 and refusing 023.
    setRow(QStringLiteral("020"), QStringLiteral("G02"), 1);
    setRow(QStringLiteral("021"), QStringLiteral("G02"), 0);
    setRow(QStringLiteral("022"), QStringLiteral("002"), 1);
    // Rights such as 001 get no row for either code and so stand for a refusal that nobody stored.
    setRow(QStringLiteral("023"), QStringLiteral("002"), 0);
  }

  // Reads the Zdroj column for one right. Locating moves the table's current row, hence the guard
  // object; the text is read before the guard goes out of scope. A right missing from the list
  // gives "?", which matches no expected text and so fails the comparison.
  static QString source(TPrehledPravUzi& w, const QString& pravo) {
    db::TableState keep(w.Prava);
    return w.Prava.locate(QStringLiteral("KodUlohy"), pravo) ? w.Prava["Zdroj"].asString()
                                                             : QStringLiteral("?");
  }
  static QString state(TPrehledPravUzi& w, const QString& pravo) {
    db::TableState keep(w.Prava);
    return w.Prava.locate(QStringLiteral("KodUlohy"), pravo) ? w.Prava["Stav"].asString()
                                                             : QStringLiteral("?");
  }
  // Moves the grid's selection to the right with the arrow keys.
  static void selectRight(TPrehledPravUzi& w, const QString& pravo) {
    // Starting from the first row lets Down reach any right. The loop ends after kRightCount
    // presses even if the right is not listed, and the assertion below then reports it.
    QTest::keyClick(w.Grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < kRightCount && w.Prava["KodUlohy"].asString() != pravo; ++i)
      QTest::keyClick(w.Grid, Qt::Key_Down);
    ASSERT_EQ(w.Prava["KodUlohy"].asString(), pravo);
  }
  // Runs the window with a script acting on it.
  static void runWith(TPrehledPravUzi& w, const std::function<void(TPrehledPravUzi&)>& act) {
    // The script is registered under the window's class name before run, which then calls it. The
    // final Escape closes the window, and OwnResult leaves the result to the window itself, so run
    // is expected to return mrCancel.
    ui::Modal::expect(QStringLiteral("TPrehledPravUzi"), [&](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      act(w);
      QTest::keyClick(w.Grid, Qt::Key_Escape);
      return ui::Modal::OwnResult;
    });
    EXPECT_EQ(ui::Modal::run(w), ui::mrCancel);
  }
};

TEST_F(RightsWindow, ShowsEveryRightWithItsSource) {
  TPrehledPravUzi w(QStringLiteral("002"), QStringLiteral("G02"), false);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled práv uživatele"));
  runWith(w, [&](TPrehledPravUzi& w) {
    EXPECT_EQ(w.Prava.recordCount(), kRightCount);
    auto* m = w.Grid->datasetModel();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Název funkce programu"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Typ práva"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Hodn."));
    EXPECT_EQ(m->text(0, 0), QString::fromUtf8(kRights[0].name));
    struct Expect {
      const char* pravo;
      const char* zdroj;
      const char* stav;
    };
    // The five rights cover the possible origins: 020 and 021 follow group rows, 022 and 023 the
    // user's own rows. 001 has no row at all and still names the group as its source, with the
    // state Ne.
    for (const Expect& e : {Expect{"020", "Skupina", "Ano"}, Expect{"021", "Skupina", "Ne"},
                            Expect{"001", "Skupina", "Ne"}, Expect{"022", "Uživatel", "Ano"},
                            Expect{"023", "Uživatel", "Ne"}}) {
      EXPECT_EQ(source(w, QString::fromLatin1(e.pravo)), QString::fromUtf8(e.zdroj)) << e.pravo;
      EXPECT_EQ(state(w, QString::fromLatin1(e.pravo)), QString::fromUtf8(e.stav)) << e.pravo;
    }
  });
  EXPECT_TRUE(data->ffUziPrava.active()) << "the window leaves URS0000 open";
}

TEST_F(RightsWindow, F4GrantsOwnRowAndDeleteGoesBackToTheGroup) {
  int asked = 0;
  // The message handler holds this pointer by reference, so it sees the window assigned further
  // down, before any question can be asked.
  QWidget* win = nullptr;
  ui::Messages::startRecording([&](const ui::Messages::Record& r) {
    // Only questions are counted and checked; other messages also get Yes, but leave the count
    // alone.
    if (r.kind == ui::Messages::Kind::Question) {
      ++asked;
      EXPECT_EQ(r.text, QStringLiteral("Odvodit právo od uživ. skupiny ?"));
      EXPECT_EQ(r.buttons, ui::Messages::Yes | ui::Messages::No | ui::Messages::Cancel);
      EXPECT_EQ(r.pos, win->frameGeometry().topLeft() + QPoint(10, 50));
    }
    return int(ui::Messages::Yes);
  });
  TPrehledPravUzi w(QStringLiteral("002"), QStringLiteral("G02"), false);
  win = &w;
  runWith(w, [&](TPrehledPravUzi& w) {
    // 001 is refused without a stored row, so F4 has to create the user's row with the opposite
    // value, 1.
    selectRight(w, QStringLiteral("001"));
    QTest::keyClick(w.Grid, Qt::Key_F4);
    EXPECT_EQ(row(QStringLiteral("001"), QStringLiteral("002")), 1);
    EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Uživatel"));
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ano"));
    EXPECT_TRUE(w.Grid->hasFocus());
    loginAs(QStringLiteral("002"), QStringLiteral("G02"));
    EXPECT_TRUE(data->MaPravo(QStringLiteral("001")));
    EXPECT_TRUE(data->ffUziPrava.active()) << "a check keeps the window's table open";
    // The login goes back to user 001 before the next key, because changing rights needs right
    // 003, which group G02 lacks.
    loginAs(QStringLiteral("001"), QString::fromLatin1(kPrvniSkupina));

    // Yes deletes the user's row, so the right falls back to the group. The group has no row for
    // 001, hence Ne, and the selection stays on the same right.
    QTest::keyClick(w.Grid, Qt::Key_Delete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(row(QStringLiteral("001"), QStringLiteral("002")), std::nullopt);
    EXPECT_EQ(w.Prava["KodUlohy"].asString(), QStringLiteral("001"));
    EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Skupina"));
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ne"));
    EXPECT_TRUE(ui::Messages::texts().filter(QStringLiteral("odvozená")).isEmpty());

    // An inherited right cannot be given back to the group.
    QTest::keyClick(w.Grid, Qt::Key_Delete);
    // The question comes before the test for an own row: the count rises to 2 even though the
    // right is inherited, and the refusal is shown only after Yes.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(ui::Messages::texts().contains(QStringLiteral("Nelze měnit odvozená práva")));

    // A granted group right refused for the user, then derived again.
    selectRight(w, QStringLiteral("020"));
    // The group's 1 is turned into 0 in a new row for the user. Deleting that row brings the
    // group's Ano back.
    QTest::keyClick(w.Grid, Qt::Key_F4);
    EXPECT_EQ(row(QStringLiteral("020"), QStringLiteral("002")), 0);
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ne"));
    EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Uživatel"));
    QTest::keyClick(w.Grid, Qt::Key_Delete);
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ano"));
    EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Skupina"));
    EXPECT_EQ(row(QStringLiteral("020"), QStringLiteral("G02")), 1) << "the group row stays";
  });
}

// The installation's first user and group have codes of their own, so a
// right changed for the user is the user's row, and deriving it again
// leaves the whole group its row.
TEST_F(RightsWindow, FirstUsersOwnRowsNeverTouchTheGroupsRows) {
  const QString uzivatel = QString::fromLatin1(kPrvniUzivatel);
  const QString skupina = QString::fromLatin1(kPrvniSkupina);
  // The later checks of the user's and the group's rows mean something only if the logged-in user
  // belongs to this group.
  ASSERT_EQ(data->UzivatelSkupina, skupina);
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Yes); });
  TPrehledPravUzi w(uzivatel, skupina, false);
  runWith(w, [&](TPrehledPravUzi& w) {
    EXPECT_EQ(source(w, QStringLiteral("020")), QStringLiteral("Skupina"));
    selectRight(w, QStringLiteral("020"));
    QTest::keyClick(w.Grid, Qt::Key_F4);  // refused for the user alone
    EXPECT_EQ(row(QStringLiteral("020"), uzivatel), 0);
    EXPECT_EQ(row(QStringLiteral("020"), skupina), 1);
    EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Uživatel"));
    EXPECT_FALSE(data->MaPravo(QStringLiteral("020"))) << "the user's refusing row decides";
    // Another user of the same group, without a row for 020, gets the group's answer, which shows
    // that the refusal is bound to one user.
    loginAs(QStringLiteral("002"), skupina);
    EXPECT_TRUE(data->MaPravo(QStringLiteral("020"))) << "the rest of the group keeps it";
    // The first user is logged in again, so that the last MaPravo asks for the user whose row
    // Delete removes.
    loginAs(uzivatel, skupina);
    QTest::keyClick(w.Grid, Qt::Key_Delete);
    EXPECT_EQ(row(QStringLiteral("020"), uzivatel), std::nullopt);
    EXPECT_EQ(row(QStringLiteral("020"), skupina), 1);
    EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Skupina"));
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ano"));
    EXPECT_TRUE(data->MaPravo(QStringLiteral("020")));
  });
}

TEST_F(RightsWindow, DeleteAnsweredNoOrCancelKeepsTheOwnRow) {
  // Each answer gets a new recording and a new window, so the count of one message holds for the
  // second round too.
  for (int answer : {int(ui::Messages::No), int(ui::Messages::Cancel)}) {
    ui::Messages::startRecording([=](const ui::Messages::Record&) { return answer; });
    TPrehledPravUzi w(QStringLiteral("002"), QStringLiteral("G02"), false);
    runWith(w, [&](TPrehledPravUzi& w) {
      selectRight(w, QStringLiteral("022"));
      QTest::keyClick(w.Grid, Qt::Key_Delete);
      EXPECT_EQ(ui::Messages::recorded().size(), 1);
      EXPECT_EQ(row(QStringLiteral("022"), QStringLiteral("002")), 1);
      EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Uživatel"));
    });
  }
}

TEST_F(RightsWindow, WithoutRight003NothingChanges) {
  loginAs(QStringLiteral("002"), QStringLiteral("G02"));  // G02 lacks 003
  TPrehledPravUzi w(QStringLiteral("002"), QStringLiteral("G02"), false);
  // The button is checked before the window runs, so the login above has to be set before the
  // window is constructed.
  EXPECT_FALSE(w.ButtonZmena->isEnabled());
  EXPECT_EQ(w.ButtonZmena->text(), QStringLiteral("F4 Změna"));
  runWith(w, [&](TPrehledPravUzi& w) {
    // The keys go straight to the grid and do not pass the disabled button, so they test that F4
    // and Delete are refused by themselves.
    selectRight(w, QStringLiteral("001"));
    QTest::keyClick(w.Grid, Qt::Key_F4);
    selectRight(w, QStringLiteral("022"));
    QTest::keyClick(w.Grid, Qt::Key_Delete);
  });
  EXPECT_EQ(row(QStringLiteral("001"), QStringLiteral("002")), std::nullopt);
  EXPECT_EQ(row(QStringLiteral("022"), QStringLiteral("002")), 1);
  EXPECT_TRUE(ui::Messages::recorded().isEmpty()) << "rights are refused silently";
}

TEST_F(RightsWindow, GroupModeChangesTheGroupRowAndHasNoDelete) {
  // With true the first code is that of a group and the second stays empty. Right 022, granted
  // only to user 002 by an own row, therefore shows as Ne.
  TPrehledPravUzi w(QStringLiteral("G02"), QString(), true);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled práv skupiny uživatelů"));
  runWith(w, [&](TPrehledPravUzi& w) {
    EXPECT_EQ(source(w, QStringLiteral("022")), QStringLiteral("Skupina"));
    EXPECT_EQ(state(w, QStringLiteral("022")), QStringLiteral("Ne"));
    selectRight(w, QStringLiteral("020"));
    // The button and F4 make the same change: the group's row for 020 goes from 1 to 0 by the
    // click and back to 1 by the key. The source stays Skupina throughout.
    w.ButtonZmena->click();
    EXPECT_EQ(row(QStringLiteral("020"), QStringLiteral("G02")), 0);
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ne"));
    EXPECT_EQ(w.Prava["Zdroj"].asString(), QStringLiteral("Skupina"));
    QTest::keyClick(w.Grid, Qt::Key_F4);
    EXPECT_EQ(row(QStringLiteral("020"), QStringLiteral("G02")), 1);
    // Delete asks nothing here and leaves the group's row at 1, as checked after the window
    // closes.
    QTest::keyClick(w.Grid, Qt::Key_Delete);
  });
  EXPECT_TRUE(ui::Messages::recorded().isEmpty());
  EXPECT_EQ(row(QStringLiteral("020"), QStringLiteral("G02")), 1);
}

TEST_F(RightsWindow, ReactivationReadsTheRightsAgainOnTheSameRow) {
  TPrehledPravUzi w(QStringLiteral("002"), QStringLiteral("G02"), false);
  runWith(w, [&](TPrehledPravUzi& w) {
    selectRight(w, QStringLiteral("021"));
    QEvent off(QEvent::WindowDeactivate);
    // sendEvent delivers the event before it returns, so the window has handled it when the row is
    // changed.
    QCoreApplication::sendEvent(&w, &off);
    setRow(QStringLiteral("021"), QStringLiteral("G02"), 1);  // changed elsewhere
    // The window shows what it read earlier: the stored 1 does not appear until the activation
    // event.
    EXPECT_EQ(state(w, QStringLiteral("021")), QStringLiteral("Ne"));
    QEvent on(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &on);
    EXPECT_EQ(w.Prava["KodUlohy"].asString(), QStringLiteral("021"));
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ano"));
    // An unchanged count shows that reading again replaces the rows and does not add a second set.
    EXPECT_EQ(w.Prava.recordCount(), kRightCount);
  });
}


// Another station changed the user's right since the window read it: F4 is
// not made over it, the row shows the right as stored; the next F4 changes
// it from there.
TEST_F(RightsWindow, F4OnARightAnotherStationChangedShowsItAsStored) {
  TPrehledPravUzi w(QStringLiteral("002"), QStringLiteral("G02"), false);
  runWith(w, [&](TPrehledPravUzi& w) {
    selectRight(w, QStringLiteral("022"));
    ASSERT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ano"));
    // Written past the window, which still shows Ano because no activation event makes it read
    // again.
    setRow(QStringLiteral("022"), QStringLiteral("002"), 0);
    ui::Messages::clearRecorded();
    QTest::keyClick(w.Grid, Qt::Key_F4);
    // Turning the shown Ano over would store 0 as well, so the row alone could not tell a refused
    // change from a made one; the message does.
    EXPECT_EQ(ui::Messages::texts(), QStringList{ui::changedElsewhereText()});
    EXPECT_EQ(row(QStringLiteral("022"), QStringLiteral("002")), 0);
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ne"));
    // The row now shows the stored 0, so this F4 is accepted and turns it into 1.
    QTest::keyClick(w.Grid, Qt::Key_F4);
    EXPECT_EQ(row(QStringLiteral("022"), QStringLiteral("002")), 1);
    EXPECT_EQ(w.Prava["Stav"].asString(), QStringLiteral("Ano"));
  });
}

}  // namespace
