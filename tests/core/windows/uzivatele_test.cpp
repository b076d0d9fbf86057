// Users and groups: the users list, the user editor with its group check,
// the group list, driven through the real windows.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/windows/loginform.h"
#include "core/windows/prava.h"
#include "core/windows/uzivatele.h"
#include "installfixture.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/navigator.h"

namespace {

// These tests drive the users list, the user editor and the group list as modal windows on an
// installed database, and compare what the windows show with what the tables then hold. A handler
// for a window has to be registered with ui::Modal::expect before the key or click that opens it,
// because that call returns after the window has closed; handlers of inner windows are therefore
// registered inside those of outer ones. The list and the editor work on the shared
// data->ffUzivatele, which SetUp leaves open. Stored values are read back separately after the
// windows are gone.
class UsersTest : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    install(false);
    ASSERT_TRUE(start());
    // A second group without any right.
    db::Table g(data->database(), QStringLiteral("UGR"));
    ASSERT_TRUE(g.open());
    g.append();
    // The code matters: "002" sorts before the group made by the installation, and the picker and
    // group list tests rely on it being the first row. Because the group holds no right, it also
    // serves as the group of a user who may not edit.
    g["UGR_KOD"] = QStringLiteral("002");
    g["UGR_NAC"] = QStringLiteral("Skladníci");
    ASSERT_TRUE(g.post());
    // The main window opens the users list with USR0000 open.
    ASSERT_TRUE(TData::OpenTable(data->ffUzivatele, QStringLiteral("KOD")));
  }

  // Counts through a table object of its own, so the position and state of the shared ffUzivatele
  // stay untouched. A failed open gives -1, which cannot be taken for an empty table with its 0.
  qint64 users() {
    db::Table t(data->database(), QStringLiteral("USR"));
    return t.open() ? t.recordCount() : -1;
  }

  // Types into a field and leaves it with Enter.
  static void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    // With the old text selected, the typed keys replace it; without this they would be added to
    // what the field already holds.
    e->selectAll();
    typeKeys(e, text);
    // Leaving the field with Enter is what starts its check, so for the group field this key click
    // may open the picker and return after that has closed.
    QTest::keyClick(e, Qt::Key_Return);
  }

  // Runs the users list; act does what the user does in it.
  void runList(const std::function<void(TPrehledUzivatelu&)>& act) {
    TPrehledUzivatelu list;
    // A fixed place away from the screen corner keeps the windows placed from it at positive
    // coordinates: the editor at (+70, +30) comes to (270, 180), the rights window at (-40, +50)
    // to (160, 200).
    list.move(200, 150);
    ui::Modal::expect(QStringLiteral("TPrehledUzivatelu"), [&](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      act(list);
      // Escape ends the list after act, so act must have closed the windows it opened. The handler
      // then returns OwnResult, since the list has already been closed by its own key.
      QTest::keyClick(list.Grid, Qt::Key_Escape);
      return ui::Modal::OwnResult;
    });
    ui::Modal::run(list);
  }

  // The next user editor is answered by act.
  static void expectEditor(const std::function<void(TUsrPolEdit&)>& act) {
    // act is copied into the handler, because the handler runs after expectEditor has returned,
    // when a reference to its parameter could point to a destroyed temporary. runList may capture
    // by reference, as it runs the window before it returns.
    ui::Modal::expect(QStringLiteral("TUsrPolEdit"), [act](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      // The cast to a reference throws std::bad_cast if the window is of another type, so a wrong
      // window cannot pass for the editor.
      act(dynamic_cast<TUsrPolEdit&>(d));
      return ui::Modal::OwnResult;
    });
  }
};

TEST_F(UsersTest, NewUserIsStoredWithHashedPasswordAndCanLogIn) {
  const qint64 before = users();
  runList([&](TPrehledUzivatelu& list) {
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Přehled uživatelů"));
    expectEditor([&](TUsrPolEdit& e) {
      EXPECT_EQ(e.windowTitle(), QStringLiteral("Editace položky uživatele"));
      // The offset is taken from the list, which runList put at a known place, so the check does
      // not depend on the screen.
      EXPECT_EQ(e.pos() - list.pos(), QPoint(70, 30));
      EXPECT_TRUE(e.EditKod->hasFocus());
      typeKeys(e.EditKod, QStringLiteral("002"));
      QTest::keyClick(e.EditKod, Qt::Key_Return);
      EXPECT_TRUE(e.EditLogin->hasFocus()) << "Enter moves to the next field";
      typeKeys(e.EditLogin, QStringLiteral("dvořák"));
      // Capitals are made while typing, the accented letters included: "dvořák" becomes "DVOŘÁK".
      // The login below depends on this stored spelling.
      EXPECT_EQ(e.EditLogin->text(), QStringLiteral("DVOŘÁK"));
      QTest::keyClick(e.EditLogin, Qt::Key_Return);
      typeKeys(e.EditHeslo, QStringLiteral("Heslo1"));
      EXPECT_EQ(e.EditHeslo->displayText(), QStringLiteral("******"));
      QTest::keyClick(e.EditHeslo, Qt::Key_Return);
      typeKeys(e.EditJmeno, QStringLiteral("Dvořák Petr"));
      QTest::keyClick(e.EditJmeno, Qt::Key_Return);
      // Group "002" was added in SetUp, so the check on Enter finds it and no picker has to be
      // expected here.
      typeKeys(e.EditSkupina, QStringLiteral("002"));
      QTest::keyClick(e.EditSkupina, Qt::Key_Return);
      EXPECT_TRUE(e.EditInicialy->hasFocus()) << "an existing group passes";
      typeKeys(e.EditInicialy, QStringLiteral("DP"));
      QTest::keyClick(e.EditInicialy, Qt::Key_Return);
      EXPECT_TRUE(e.ButtonZapis->hasFocus());
      QTest::keyClick(e.ButtonZapis, Qt::Key_Return);
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
    // No handler may be left over. If F2 had opened no editor, the checks inside the handler would
    // never have run, and this line is what shows it.
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(list.focusWidget(), list.Grid) << "focus back on the grid";
  });
  EXPECT_EQ(users(), before + 1);
  EXPECT_EQ(userField(QStringLiteral("002"), QStringLiteral("USR_LNA")), QStringLiteral("DVOŘÁK"));
  EXPECT_EQ(userField(QStringLiteral("002"), QStringLiteral("USR_NAC")), QStringLiteral("Dvořák Petr"));
  EXPECT_EQ(userField(QStringLiteral("002"), QStringLiteral("USR_GRP")), QStringLiteral("002"));
  EXPECT_EQ(userField(QStringLiteral("002"), QStringLiteral("USR_INI")), QStringLiteral("DP"));
  const QString psw = userField(QStringLiteral("002"), QStringLiteral("USR_PSW"));
  EXPECT_TRUE(IsPasswordHash(psw)) << psw.toStdString();
  // The search ignores case because the password is accepted in either spelling: typed here as
  // "Heslo1", it is given as "heslo1" at the login below.
  EXPECT_FALSE(psw.contains(QStringLiteral("HESLO1"), Qt::CaseInsensitive));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

  // The new user logs in through the dialog of the next start.
  setIni(QStringLiteral("LoginForm"), QStringLiteral("1"));
  ui::Modal::expect(QStringLiteral("TLoginForm"), [](QDialog& d) {
    auto& f = dynamic_cast<TLoginForm&>(d);
    f.EditJmeno->setText(QStringLiteral("dvořák"));  // only a-z are put in capitals
    f.EditHeslo->setText(QStringLiteral("heslo1"));
    return int(ui::mrOk);
  });
  // The two login handlers are used in the order they were registered: the first answers the start
  // that must fail, the second the one that must succeed.
  ui::Modal::expect(QStringLiteral("TLoginForm"), [](QDialog& d) {
    auto& f = dynamic_cast<TLoginForm&>(d);
    f.EditJmeno->setText(QStringLiteral("DVOŘÁK"));
    f.EditHeslo->setText(QStringLiteral("heslo1"));
    return int(ui::mrOk);
  });
  EXPECT_FALSE(start()) << "\"dvořák\" is not \"DVOŘÁK\"";
  EXPECT_TRUE(start());
  // data is read after the second start, so these are the user and group of the successful login
  // and not those set up before the test.
  EXPECT_EQ(data->UzivatelKod, QStringLiteral("002"));
  EXPECT_EQ(data->UzivatelSkupina, QStringLiteral("002"));
}

TEST_F(UsersTest, EditorNeverShowsThePasswordAndEmptyKeepsTheHash) {
  setUser(QStringLiteral("001"), {{QStringLiteral("USR_PSW"), HashPassword(QStringLiteral("stare"))}});
  // setUser writes past the dataset that SetUp opened, so the row has to be read again before the
  // editor takes it over.
  data->ffUzivatele.refresh();
  const QString old = userField(QStringLiteral("001"), QStringLiteral("USR_PSW"));
  runList([&](TPrehledUzivatelu& list) {
    expectEditor([&](TUsrPolEdit& e) {
      EXPECT_EQ(e.EditKod->text(), QStringLiteral("001"));
      EXPECT_TRUE(e.EditHeslo->text().isEmpty());
      type(e.EditJmeno, QStringLiteral("Novák Jan ml."));
      e.ButtonZapis->click();
    });
    QTest::keyClick(list.Grid, Qt::Key_F4);
    // Then a new password.
    expectEditor([&](TUsrPolEdit& e) {
      // The editor is opened a second time on the same row after a save, and the password field
      // must be empty again although a hash is stored.
      EXPECT_TRUE(e.EditHeslo->text().isEmpty());
      type(e.EditHeslo, QStringLiteral("nove"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    });
    QTest::keyClick(list.Grid, Qt::Key_F4);
  });
  EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_NAC")), QStringLiteral("Novák Jan ml."));
  const QString now = userField(QStringLiteral("001"), QStringLiteral("USR_PSW"));
  EXPECT_NE(now, old);
  // "nove" was typed and "NOVE" is checked: the case of the letters does not count. The old
  // password must fail at the same time, so the new one has replaced it.
  EXPECT_TRUE(CheckPassword(now, QStringLiteral("NOVE")));
  EXPECT_FALSE(CheckPassword(now, QStringLiteral("stare")));
  EXPECT_EQ(ui::Modal::pending(), 0);
}

TEST_F(UsersTest, NameOnlyChangeKeepsTheStoredHashExactly) {
  setUser(QStringLiteral("001"), {{QStringLiteral("USR_PSW"), HashPassword(QStringLiteral("stare"))}});
  data->ffUzivatele.refresh();
  const QString old = userField(QStringLiteral("001"), QStringLiteral("USR_PSW"));
  runList([&](TPrehledUzivatelu& list) {
    expectEditor([&](TUsrPolEdit& e) {
      type(e.EditInicialy, QStringLiteral("NJ"));
      e.ButtonZapis->click();
    });
    list.ButtonOprava->click();
  });
  EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_INI")), QStringLiteral("NJ"));
  // The stored text itself is compared, not merely what CheckPassword accepts, so a hash written
  // anew for the same password would fail here if its text differed.
  EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_PSW")), old);
}

// Another station changes the user while the editor is open: its change of
// the same field is not stored over (the editor shows it, with the message,
// and what is typed again there is stored); a change of another field stays
// beside the editor's.
TEST_F(UsersTest, ChangeOfAnotherStationMeanwhileIsNotStoredOver) {
  struct Case {
    const char* name;
    const char* jinde;  // the field the other station changes, to "Jinde"
    // True when the save must be refused because both stations changed the same field; false when
    // the two changes have to stand side by side.
    bool odmitnuto;
  };
  const Case cases[] = {{"same field", "USR_INI", true}, {"another field", "USR_NAC", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Messages::clearRecorded();
    // The value suits the field: "XY" for the initials, "Jinde" for the name.
    const QString jinde = QString::fromLatin1(c.odmitnuto ? "XY" : "Jinde");
    // The second round needs other initials. After the first one the row already holds "NJ", so
    // typing "NJ" again would change nothing and prove nothing; "NK" is a real change.
    const QString napsano = QString::fromLatin1(c.odmitnuto ? "NJ" : "NK");
    bool zustal = false;
    QString ukazano;
    runList([&](TPrehledUzivatelu& list) {
      expectEditor([&](TUsrPolEdit& e) {
        // Writing from inside the handler puts the other station's change after the editor has
        // taken over the row and before it saves, which is the moment the test is about.
        setUser(QStringLiteral("001"), {{QString::fromLatin1(c.jinde), jinde}});
        type(e.EditInicialy, napsano);
        e.ButtonZapis->click();
        // Visibility straight after the click tells whether the save was refused. The text is read
        // at the same time, before anything is typed again, so it shows what the refusal put into
        // the field.
        zustal = e.isVisible();
        ukazano = e.EditInicialy->text();
        if (zustal) {
          type(e.EditInicialy, napsano);
          e.ButtonZapis->click();
          EXPECT_FALSE(e.isVisible()) << messages().join(QLatin1Char('|')).toStdString();
        }
      });
      list.ButtonOprava->click();
    });
    EXPECT_EQ(zustal, c.odmitnuto);
    if (c.odmitnuto) {
      // The list is compared whole: one message for the first attempt and none for the second,
      // which saves "NJ" over the "XY" the editor had shown.
      EXPECT_EQ(messages(), QStringList{ui::changedElsewhereText()});
      EXPECT_EQ(ukazano, jinde);
    } else {
      EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(userField(QStringLiteral("001"), QString::fromLatin1(c.jinde)), jinde);
    }
    EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_INI")), napsano);
  }
}

// The stored password is never read: an edit without a new one leaves it
// as it is (an older one in the clear becomes a hash at its next login).
TEST_F(UsersTest, SavingWithoutANewPasswordLeavesTheStoredOne) {
  setUser(QStringLiteral("001"), {{QStringLiteral("USR_PSW"), QStringLiteral("plain")}});
  data->ffUzivatele.refresh();
  runList([&](TPrehledUzivatelu& list) {
    expectEditor([&](TUsrPolEdit& e) {
      EXPECT_TRUE(e.EditHeslo->text().isEmpty());
      type(e.EditJmeno, QStringLiteral("Novák Jan"));
      e.ButtonZapis->click();
    });
    QTest::keyClick(list.Grid, Qt::Key_F4);
  });
  EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_NAC")), QStringLiteral("Novák Jan"));
  EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_PSW")), QStringLiteral("plain"));
}

TEST_F(UsersTest, StornoAndEscDropTheNewRow) {
  const qint64 before = users();
  runList([&](TPrehledUzivatelu& list) {
    expectEditor([](TUsrPolEdit& e) {
      type(e.EditKod, QStringLiteral("005"));
      e.ButtonStorno->click();
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
    expectEditor([](TUsrPolEdit& e) {
      type(e.EditKod, QStringLiteral("006"));
      // type() ends with Enter, which moves the focus from the code to the login name, so Escape
      // is sent to the field where the user would then be.
      QTest::keyClick(e.EditLogin, Qt::Key_Escape);
    });
    list.ButtonNovy->click();
    // Browse state shows that the started row was cancelled and not left waiting in the shared
    // dataset, where a later post could still store it. It is checked while the list is still
    // running.
    EXPECT_EQ(data->ffUzivatele.state(), db::Dataset::State::Browse);
  });
  EXPECT_EQ(users(), before);
}

// One refused input. message is the complete text expected, and the test requires it to be the
// sole message recorded.
struct RefusedCase {
  const char* kod;
  const char* login;
  const char* message;
};

TEST_F(UsersTest, DuplicateOrMissingCodeAndLoginNameAreRefused) {
  // Each row has one fault. 001 and NOVAK belong to the installed user, while 007 and JINY are
  // free, so the message can come from the field under test alone.
  const RefusedCase cases[] = {
      {"001", "JINY", "Uživatel s kódem 001 již existuje"},
      {"007", "NOVAK", "Logovací jméno NOVAK již má jiný uživatel"},
      {"", "JINY", "Kód uživatele není vyplněn"},
      {"007", "", "Logovací jméno do OS není vyplněno"},
  };
  const qint64 before = users();
  for (const RefusedCase& c : cases) {
    ui::Messages::clearRecorded();
    runList([&](TPrehledUzivatelu& list) {
      expectEditor([&](TUsrPolEdit& e) {
        type(e.EditKod, QString::fromUtf8(c.kod));
        type(e.EditLogin, QString::fromUtf8(c.login));
        // A valid group is filled in so that its check neither opens the picker nor adds a fault
        // of its own to the case.
        type(e.EditSkupina, QString::fromLatin1(kPrvniSkupina));
        e.ButtonZapis->click();
        EXPECT_TRUE(e.isVisible()) << "the editor stays open: " << c.message;
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // The refused editor is still open and has to be left here; otherwise the F2 click would
        // not return and runList could not close the list.
        e.ButtonStorno->click();
      });
      QTest::keyClick(list.Grid, Qt::Key_F2);
    });
  }
  EXPECT_EQ(users(), before);
  // The user's own code and name are no duplicates of themselves.
  ui::Messages::clearRecorded();
  bool closed = false;
  runList([&](TPrehledUzivatelu& list) {
    expectEditor([&](TUsrPolEdit& e) {
      type(e.EditJmeno, QStringLiteral("Novák J."));
      e.ButtonZapis->click();
      closed = !e.isVisible();
    });
    QTest::keyClick(list.Grid, Qt::Key_F4);
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_NAC")), QStringLiteral("Novák J."));
  EXPECT_EQ(data->ffUzivatele.state(), db::Dataset::State::Browse);
}

TEST_F(UsersTest, MissingGroupOpensThePickerAndCancelKeepsTheFocus) {
  runList([&](TPrehledUzivatelu& list) {
    expectEditor([&](TUsrPolEdit& e) {
      type(e.EditKod, QStringLiteral("003"));
      type(e.EditLogin, QStringLiteral("SVOBODA"));
      // A code that is not there: the list opens as a picker.
      ui::Modal::expect(QStringLiteral("TPrehledSkupUziv"), [&](QDialog& d) {
        auto& g = dynamic_cast<TPrehledSkupUziv&>(d);
        EXPECT_TRUE(g.Vyber);
        EXPECT_EQ(g.windowTitle(), QStringLiteral("Přehled skupin uživatelů"));
        EXPECT_EQ(g.pos() - e.pos(), QPoint(190, 80));
        QTest::keyClick(g.Grid, Qt::Key_Escape);
        return ui::Modal::OwnResult;
      });
      type(e.EditSkupina, QStringLiteral("9"));
      // After Cancel the typed "9" stays in the field for correction, but the record's USR_GRP
      // remains empty: the invalid code has not reached the data.
      EXPECT_TRUE(e.EditSkupina->hasFocus()) << "Cancel leaves the field invalid";
      EXPECT_EQ(e.EditSkupina->text(), QStringLiteral("9"));
      EXPECT_EQ(data->ffUzivatele["USR_GRP"].asString(), QString());

      ui::Modal::expect(QStringLiteral("TPrehledSkupUziv"), [&](QDialog& d) {
        auto& g = dynamic_cast<TPrehledSkupUziv&>(d);
        EXPECT_TRUE(activate(&d));
        QTest::keyClick(g.Grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(g.Grid, Qt::Key_Down);  // the second group
        QTest::keyClick(g.Grid, Qt::Key_Return);
        return ui::Modal::OwnResult;
      });
      // Nothing is typed again. Enter alone repeats the check of the "9" still standing in the
      // field, so the picker opens a second time.
      QTest::keyClick(e.EditSkupina, Qt::Key_Return);
      const QString druha = QString::fromLatin1(kPrvniSkupina);  // "002" sorts first
      EXPECT_EQ(e.EditSkupina->text(), druha);
      EXPECT_EQ(e.focusWidget(), e.EditInicialy);
      EXPECT_EQ(data->ffUzivatele["USR_GRP"].asString(), druha);

      // The field's button chooses as well.
      ui::Modal::expect(QStringLiteral("TPrehledSkupUziv"), [&](QDialog& d) {
        auto& g = dynamic_cast<TPrehledSkupUziv&>(d);
        EXPECT_TRUE(activate(&d));
        // The current row is moved to the end first. If the mouse did not select the row it hits,
        // the choice would be the last group and not the "002" of row 0.
        QTest::keyClick(g.Grid, Qt::Key_End, Qt::ControlModifier);
        // visualRect gives viewport coordinates, so the mouse events below go to the viewport and
        // not to the grid itself.
        const QRect cell = g.Grid->visualRect(g.Grid->model()->index(0, 0));
        // A double click is a press and a release followed by a second press.
        QTest::mouseClick(g.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g.Grid->viewport(), Qt::LeftButton, {}, cell.center());

        return ui::Modal::OwnResult;
      });
      e.EditSkupina->button()->click();
      EXPECT_EQ(data->ffUzivatele["USR_GRP"].asString(), QStringLiteral("002"));
      EXPECT_EQ(e.EditSkupina->text(), QStringLiteral("002"));
      e.ButtonZapis->click();
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_EQ(userField(QStringLiteral("003"), QStringLiteral("USR_GRP")), QStringLiteral("002"));
  EXPECT_FALSE(data->ffUzivSkup.active()) << "UGR0000 is closed after the check";
}

TEST_F(UsersTest, WithoutRight004TheListOnlyShowsAndOpensRights) {
  // The session is switched to a code and group without rights by setting the two fields, with no
  // new login. The list still stands on user 001.
  data->UzivatelKod = QStringLiteral("002");
  data->UzivatelSkupina = QStringLiteral("002");
  runList([&](TPrehledUzivatelu& list) {
    EXPECT_FALSE(list.ButtonNovy->isEnabled());
    EXPECT_FALSE(list.ButtonOprava->isEnabled());
    EXPECT_TRUE(list.ButtonPrava->isEnabled());
    // The keys must obey the same right as the disabled buttons. No editor handler is registered
    // here, and the list of shown windows at the end holds no TUsrPolEdit.
    QTest::keyClick(list.Grid, Qt::Key_F2);
    QTest::keyClick(list.Grid, Qt::Key_F4);
    EXPECT_EQ(data->ffUzivatele.state(), db::Dataset::State::Browse);
    ui::Modal::expect(QStringLiteral("TPrehledPravUzi"), [&](QDialog& d) {
      auto& p = dynamic_cast<TPrehledPravUzi&>(d);
      EXPECT_EQ(p.windowTitle(), QStringLiteral("Přehled práv uživatele"));
      EXPECT_FALSE(p.RezimSkupiny());
      // The rights window gets the code and group of the row selected in the list, 001, and not
      // those of the user logged in, 002.
      EXPECT_EQ(p.Kod(), QStringLiteral("001"));
      EXPECT_EQ(p.Skupina(), QString::fromLatin1(kPrvniSkupina));
      EXPECT_EQ(p.pos() - list.pos(), QPoint(-40, 50));
      return int(ui::mrCancel);
    });
    QTest::keyClick(list.Grid, Qt::Key_F10);
  });
  EXPECT_EQ(ui::Modal::shown(),
            (QStringList{QStringLiteral("TPrehledUzivatelu"), QStringLiteral("TPrehledPravUzi")}));
}

TEST_F(UsersTest, GroupListOpensTheGroupRights) {
  TPrehledSkupUziv list;
  list.move(300, 200);
  EXPECT_FALSE(list.Vyber);
  ui::Modal::expect(QStringLiteral("TPrehledSkupUziv"), [&](QDialog& d) {
    EXPECT_TRUE(activate(&d));
    QTest::keyClick(list.Grid, Qt::Key_Home, Qt::ControlModifier);
    // Next followed by Prior moves one row down and back, so the navigator has to end on the first
    // row again.
    list.Navigator->click(ui::Navigator::Next);
    list.Navigator->click(ui::Navigator::Prior);  // "002" sorts before the installation's group
    EXPECT_EQ(data->ffUzivSkup["UGR_KOD"].asString(), QStringLiteral("002"));
    QTest::keyClick(list.Grid, Qt::Key_Return);  // no picker: Enter chooses nothing
    EXPECT_TRUE(d.isVisible());
    ui::Modal::expect(QStringLiteral("TPrehledPravUzi"), [&](QDialog& d) {
      auto& p = dynamic_cast<TPrehledPravUzi&>(d);
      EXPECT_EQ(p.windowTitle(), QStringLiteral("Přehled práv skupiny uživatelů"));
      EXPECT_TRUE(p.RezimSkupiny());
      EXPECT_EQ(p.Kod(), QStringLiteral("002"));
      EXPECT_EQ(p.pos() - list.pos(), QPoint(-40, 50));
      return int(ui::mrCancel);
    });
    list.ButtonPrava->click();
    // The group list has to be closed here, since the Return above must have left it open. The
    // resulting mrCancel is checked as the value of run.
    QTest::keyClick(list.Grid, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  EXPECT_EQ(ui::Modal::run(list), ui::mrCancel);
  EXPECT_EQ(ui::Modal::pending(), 0);
}

}  // namespace
