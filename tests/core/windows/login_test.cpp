// Start-up login: dialog mode, logon-name mode, the database version check,
// the login dialog itself and the failures that end the program.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/editlumeta.h"
#include "core/windows/loginform.h"
#include "installfixture.h"

namespace {

// Answers the login dialog as a user does: name, Enter, password, Enter
// (to OK), Enter.
ui::Modal::Script typeLogin(const QString& name, const QString& password) {
  // The lambda copies name and password because it runs only later, when start() opens the dialog;
  // references to the arguments would be dangling by then.
  return [=](QDialog& d) {
    // The cast to a reference throws std::bad_cast when some other dialog is open, so the script
    // never types into the wrong window.
    auto& f = dynamic_cast<TLoginForm&>(d);
    EXPECT_TRUE(activate(&f));
    // QTest sends keys straight to the widget it is given, focused or not. Only these focus checks
    // show that Enter led from the name to the password and then to OK.
    EXPECT_TRUE(f.EditJmeno->hasFocus());
    QTest::keyClicks(f.EditJmeno, name);
    QTest::keyClick(f.EditJmeno, Qt::Key_Return);
    EXPECT_TRUE(f.EditHeslo->hasFocus());
    QTest::keyClicks(f.EditHeslo, password);
    QTest::keyClick(f.EditHeslo, Qt::Key_Return);
    EXPECT_TRUE(f.ButtonOK->hasFocus());
    QTest::keyClick(f.ButtonOK, Qt::Key_Return);
    // The script sets no result of its own: the dialog ends with the one that its OK button gave
    // it.
    return ui::Modal::OwnResult;
  };
}

// Cancels with a name already typed and the password still empty, so that expectEnded() can show
// that a typed name alone leaves no user code behind.
ui::Modal::Script pressStorno() {
  return [](QDialog& d) {
    auto& f = dynamic_cast<TLoginForm&>(d);
    QTest::keyClicks(f.EditJmeno, QStringLiteral("NOVAK"));
    f.ButtonStorno->click();
    return ui::Modal::OwnResult;
  };
}

const QString kWrong = QStringLiteral("Neplatné heslo !!!");
const QString kVersion = QStringLiteral(
    "Tato verze programu vyžaduje pro plnou funkčnost verzi databáze alespoň 4.24");

class LoginTest : public InstallFixture {
 protected:
  // Checks the user of a normal installation, so it may be called only after start() and not where
  // the group was renamed. The login name is compared with the stored row and not with the typed
  // text: typing "novak" must give "NOVAK" here.
  void expectLoggedIn() {
    EXPECT_FALSE(data->KonecProgramu);
    EXPECT_EQ(data->UzivatelKod, QStringLiteral("001"));
    EXPECT_EQ(data->UzivatelSkupina, QString::fromLatin1(kPrvniSkupina));
    EXPECT_EQ(data->UzivatelJmeno, QStringLiteral("Novák Jan"));
    EXPECT_EQ(data->UzivatelInicialy, QStringLiteral("NO"));
    EXPECT_EQ(data->UzivatelLogin, userField(QStringLiteral("001"), QStringLiteral("USR_LNA")));
  }
  // The counterpart for a refused or cancelled start: the end of the program is requested and no
  // user code is set.
  void expectEnded() {
    EXPECT_TRUE(data->KonecProgramu);
    EXPECT_TRUE(data->UzivatelKod.isEmpty());
  }
};

// ---------------------------------------------------------- dialog mode

struct DialogCase {
  const char* what;
  const char* storedLogin;     // nullptr: as installed ("NOVAK")
  const char* storedPassword;  // nullptr: the installed hash of "Tajne1"
  const char* name;
  const char* password;
  bool loggedIn;
  // False together with loggedIn false means a silent refusal: an unknown name ends the start
  // without any message, and only a known name with a wrong password gets one.
  bool wrongPassword;  // "Neplatné heslo !!!" shown
};

class DialogLogin : public LoginTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogLogin, ChecksNameAndPasswordAsTyped) {
  const DialogCase& c = GetParam();
  install(true);
  // Collects just the fields the case replaces. With both pointers null the list stays empty,
  // setUser() is not called and the installed row is tested as it is.
  std::vector<std::pair<QString, QVariant>> row;
  if (c.storedLogin) row.push_back({QStringLiteral("USR_LNA"), QString::fromUtf8(c.storedLogin)});
  if (c.storedPassword)
    row.push_back({QStringLiteral("USR_PSW"), QString::fromUtf8(c.storedPassword)});
  if (!row.empty()) setUser(QStringLiteral("001"), row);

  // The answer has to be queued before start(), which does not return until the dialog it opens
  // has been answered.
  ui::Modal::expect(QStringLiteral("TLoginForm"),
                    typeLogin(QString::fromUtf8(c.name), QString::fromUtf8(c.password)));
  const bool ok = start();
  // Nothing pending proves that the dialog was really shown. Without this, a start that failed
  // earlier would look like a correctly refused login.
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_EQ(ok, c.loggedIn) << c.what;
  if (c.loggedIn) {
    expectLoggedIn();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  } else {
    expectEnded();
    // The whole list is compared, so a second message or an unexpected one fails the case as well.
    EXPECT_EQ(messages(), c.wrongPassword ? QStringList{kWrong} : QStringList{}) << c.what;
  }
  // Whatever was stored, a successful login leaves only a hash behind.
  const QString stored = userField(QStringLiteral("001"), QStringLiteral("USR_PSW"));
  // After a success the stored value must be a hash that accepts the typed password: "tajne1 " in
  // the clear, typed as "TAJNE1", becomes such a hash. After a failure the case's own value must
  // be untouched: "abc" stays "abc" when "abd" was typed.
  if (c.loggedIn) {
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(CheckPassword(stored, QString::fromUtf8(c.password)));
  } else if (c.storedPassword) {
    EXPECT_EQ(stored, QString::fromUtf8(c.storedPassword));
  }
}

// Some cases belong together. Blanks around the password are ignored, but one after the name makes
// it unknown. Typed "novak" finds "NOVAK", while a stored "Novak" is not found even when typed
// exactly so. A typed name of twelve letters does not match a stored one of ten. The tests are
// named by index because the texts in "what" hold blanks, which are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogLogin,
    ::testing::Values(
        DialogCase{"lower-case typing", nullptr, nullptr, "novak", "tajne1", true, false},
        DialogCase{"blanks around the password", nullptr, nullptr, "NOVAK", "  TAJNE1  ", true,
                   false},
        DialogCase{"wrong password", nullptr, nullptr, "novak", "tajne2", false, true},
        DialogCase{"empty password", nullptr, nullptr, "novak", "", false, true},
        DialogCase{"unknown name", nullptr, nullptr, "nowak", "tajne1", false, false},
        DialogCase{"name with a blank", nullptr, nullptr, "novak ", "tajne1", false, false},
        DialogCase{"older plain password", nullptr, "tajne1 ", "novak", "TAJNE1", true, false},
        DialogCase{"older plain password, wrong", nullptr, "abc", "novak", "abd", false, true},
        DialogCase{"stored name in lower case", "Novak", nullptr, "Novak", "tajne1", false,
                   false},
        DialogCase{"typed name longer than the stored one", "NOVAKOVAJA", nullptr,
                   "novakovajana", "tajne1", false, false},
        DialogCase{"ten-letter name", "NOVAKOVAJA", nullptr, "novakovaja", "tajne1", true,
                   false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Installations made before the first group had a code of its own hold
// the group, the user's group and every right under the user's code "001":
// they still log in with every right.
TEST_F(LoginTest, OlderInstallationWithOneCodeForUserAndGroupStillLogsIn) {
  install(false);
  // An ASSERT inside this lambda leaves only the lambda; the test itself would still go on to
  // start(), with the failure already recorded.
  withStore([](TData& d) {
    for (db::Table* t : {&d.ffUzivSkup, &d.ffUziPrava, &d.ffUzivatele}) {
      ASSERT_TRUE(t->open());
      // The same group code sits under a different field name in each table: the group's own row,
      // its rights, and the user's reference to it. All three must change together, or the user
      // would point to a group without rows.
      const QString pole = t == &d.ffUzivSkup    ? QStringLiteral("UGR_KOD")
                           : t == &d.ffUziPrava  ? QStringLiteral("URS_KOD")
                                                 : QStringLiteral("USR_GRP");
      for (t->first(); !t->eof(); t->next()) {
        t->edit();
        (*t)[pole] = QStringLiteral("001");
        ASSERT_TRUE(t->post()) << t->lastError().toStdString();
      }
    }
  });
  ASSERT_TRUE(start());
  EXPECT_EQ(data->UzivatelKod, QStringLiteral("001"));
  // The group is "001" here and not kPrvniSkupina, which is why expectLoggedIn() does not fit this
  // test.
  EXPECT_EQ(data->UzivatelSkupina, QStringLiteral("001"));
  // Goes through the whole table of rights, so a single right lost through the shared code is
  // reported by its own code.
  for (int i = 0; i < kRightCount; ++i)
    EXPECT_TRUE(data->MaPravo(QString::fromLatin1(kRights[i].code))) << kRights[i].code;
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(LoginTest, StornoEndsWithoutAMessage) {
  install(true);
  ui::Modal::expect(QStringLiteral("TLoginForm"), pressStorno());
  EXPECT_FALSE(start());
  expectEnded();
  EXPECT_TRUE(messages().isEmpty());
}

// The version check comes before the dialog, and "," stays the decimal
// separator of the run.
struct VersionCase {
  const char* ver;
  bool warn;
};
class VersionCheck : public LoginTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, WarnsBelowTheNeededVersionAndGoesOn) {
  install(true);
  // The version is written before start(), because the check reads it during the start.
  withStore([&](TData& d) {
    db::Table& v = d.ffVlastnik;
    ASSERT_TRUE(v.open());
    v.first();
    v.edit();
    v["VLA_VER"] = QString::fromLatin1(GetParam().ver);
    ASSERT_TRUE(v.post());
  });
  // Sets the other separator first. The "," expected below can then come only from start() itself
  // and not from the state an earlier test left.
  text::Format::setDecimalSeparator(QLatin1Char('.'));
  ui::Modal::expect(QStringLiteral("TLoginForm"),
                    typeLogin(QStringLiteral("NOVAK"), QStringLiteral("Tajne1")));
  EXPECT_TRUE(start());
  expectLoggedIn();
  // A version that is too low adds one message and nothing more: the login is expected to succeed
  // in every case.
  EXPECT_EQ(messages(), GetParam().warn ? QStringList{kVersion} : QStringList{});
  EXPECT_EQ(text::Format::decimalSeparator(), QLatin1Char(','));
  EXPECT_EQ(text::Format::floatToStr(1.5), QStringLiteral("1,5"));
}

// The version is compared as a decimal number, not part by part: "4.3" passes because 4.3 is
// greater than 4.24, although 3 is less than 24. An empty text and "x" warn just like a version
// that is too low. "4.24" is the lowest value that passes without a warning.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCheck,
                         ::testing::Values(VersionCase{"4.24", false}, VersionCase{"4.23", true},
                                           VersionCase{"4.3", false}, VersionCase{"5", false},
                                           VersionCase{"", true}, VersionCase{"x", true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ------------------------------------------------------ logon-name mode

struct LogonCase {
  const char* logon;
  const char* storedLogin;
  bool found;
};
class LogonLogin : public LoginTest, public ::testing::WithParamInterface<LogonCase> {};

TEST_P(LogonLogin, FindsTheLogonNameWithoutAnyDialog) {
  const LogonCase& c = GetParam();
  install(false);
  // The row has a password: the logon name needs none.
  setUser(QStringLiteral("001"), {{QStringLiteral("USR_LNA"), QString::fromUtf8(c.storedLogin)},
                                  {QStringLiteral("USR_PSW"), HashPassword(QStringLiteral("x"))}});
  // Sets the logon name that start() will look up, so the test does not depend on the account it
  // runs under.
  logonName() = QString::fromUtf8(c.logon);
  // An answer is queued only where the dialog is expected. When the name is found, the empty list
  // of shown dialogs proves that none was opened.
  if (!c.found) ui::Modal::expect(QStringLiteral("TLoginForm"), pressStorno());
  const bool ok = start();
  EXPECT_EQ(ok, c.found);
  if (c.found) {
    expectLoggedIn();
    EXPECT_TRUE(ui::Modal::shown().isEmpty());
  } else {
    expectEnded();
    EXPECT_EQ(ui::Modal::shown(), QStringList{QStringLiteral("TLoginForm")});
  }
  EXPECT_TRUE(messages().isEmpty());
  // The table of users must be closed again on both ways, after a login by name and after the
  // dialog.
  EXPECT_FALSE(data->ffUzivatele.active());
}

// Blanks around the logon name and its letter case do not matter, and accented letters are matched
// too. The twelve letters of "novakovajana" find the ten of "NOVAKOVAJA", but "novakova" does not
// find "NOVAK": a common beginning is not enough. An empty logon name finds nobody, even when a
// stored login is empty.
INSTANTIATE_TEST_SUITE_P(
    Names, LogonLogin,
    ::testing::Values(LogonCase{"novak", "NOVAK", true}, LogonCase{"  novak ", "NOVAK", true},
                      LogonCase{"novakovajana", "NOVAKOVAJA", true},
                      LogonCase{"šťastný", "ŠŤASTNÝ", true}, LogonCase{"novakova", "NOVAK", false},
                      LogonCase{"", "", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(LoginTest, UnknownLogonNameAsksTheDialogWithoutVersionCheck) {
  install(false);
  // A password in the clear lets the one login show two things: "TAJNE1" is accepted for "tajne1",
  // and the row holds a hash afterwards.
  setUser(QStringLiteral("001"), {{QStringLiteral("USR_PSW"), QStringLiteral("tajne1")}});
  withStore([&](TData& d) {
    db::Table& v = d.ffVlastnik;
    ASSERT_TRUE(v.open());
    v.first();
    v.edit();
    // The same version makes VersionCheck warn, so the empty message list below shows that this
    // mode skips the check.
    v["VLA_VER"] = QStringLiteral("4.23");
    ASSERT_TRUE(v.post());
  });
  logonName() = QStringLiteral("root");
  // Kept for comparison, because in this mode the start must leave the decimal separator as it
  // found it.
  const QChar separator = text::Format::decimalSeparator();
  ui::Modal::expect(QStringLiteral("TLoginForm"),
                    typeLogin(QStringLiteral("novak"), QStringLiteral("TAJNE1")));
  EXPECT_TRUE(start());
  expectLoggedIn();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(text::Format::decimalSeparator(), separator);
  EXPECT_TRUE(IsPasswordHash(userField(QStringLiteral("001"), QStringLiteral("USR_PSW"))));
}

TEST_F(LoginTest, UnknownLogonNameThenWrongPasswordEnds) {
  install(false);
  setUser(QStringLiteral("001"), {{QStringLiteral("USR_PSW"), HashPassword(QStringLiteral("a"))}});
  logonName() = QStringLiteral("root");
  ui::Modal::expect(QStringLiteral("TLoginForm"),
                    typeLogin(QStringLiteral("novak"), QStringLiteral("b")));
  EXPECT_FALSE(start());
  expectEnded();
  // One message only: the unknown logon name leads to the dialog without a word, and just the
  // wrong password is reported.
  EXPECT_EQ(messages(), QStringList{kWrong});
}

// The logon name's login checks no password and reads none: an older one in
// the clear stays until a login by it (the dialog) replaces it by its hash.
TEST_F(LoginTest, LogonLoginLeavesTheStoredPasswordAsItIs) {
  install(false);
  setUser(QStringLiteral("001"), {{QStringLiteral("USR_PSW"), QStringLiteral("heslo")}});
  EXPECT_TRUE(start());
  expectLoggedIn();
  EXPECT_EQ(userField(QStringLiteral("001"), QStringLiteral("USR_PSW")), QStringLiteral("heslo"));
}

// ------------------------------------------------------ start-up failures

// Without its configuration the program ends before any store is opened,
// saying so once (the engine manager reads the file first).
TEST_F(LoginTest, MissingConfigurationEndsTheStartWithOneMessage) {
  install(false);
  // The file is removed after a complete installation, so its absence is the only difference from
  // a start that works.
  ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Ostrel.ini"))));
  EXPECT_FALSE(start());
  EXPECT_TRUE(data->KonecProgramu);
  // Shows that the start stopped before the database; the empty list of dialogs below shows the
  // same for the login.
  EXPECT_FALSE(data->connected());
  EXPECT_TRUE(data->UzivatelKod.isEmpty());
  EXPECT_TRUE(ui::Modal::shown().isEmpty());
  // The system's text, then the way out: the commands that make an
  // installation in the folder the program looked in.
  const QString folder = QDir::toNativeSeparators(dir.path());
  // The text is compared in full. The folder appears in it three times: in the path of the file
  // looked for, in the demo command, and as the folder that needs no DRAVIX_HOME.
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral("Konfigurační soubor ") + folder + QStringLiteral("/Ostrel.ini") +
                        QString::fromUtf8(" nenalezen !\n\n"
                                          "Instalaci vytvoří v terminálu program dravix-init:\n"
                                          "  dravix-init --demo ") +
                        folder + QString::fromUtf8("\nna zkoušku s ukázkovou firmou,\n"
                                                   "  dravix-init SLOŽKA\n"
                                                   "skutečnou instalaci; ve SLOŽCE jiné než ") +
                        folder + QString::fromUtf8(" ji program najde, když ji určí proměnná DRAVIX_HOME.")});
}

// ------------------------------------------------------- the dialog itself

TEST(LoginForm, ShowsTheSystemTextsAndMasksThePassword) {
  TLoginForm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Přihlašovací dialog uživatele"));
  EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(f.windowFlags() & Qt::WindowSystemMenuHint);
  // The labels are collected from all children and looked up by exact text, so their order does
  // not matter but the blank that ends the first one does.
  QStringList labels;
  for (auto* l : f.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("Přístupové jméno uživatele ")));
  EXPECT_TRUE(labels.contains(QStringLiteral("Přístupové heslo uživatele")));
  EXPECT_TRUE(
      labels.contains(QStringLiteral("Přihlašovací jméno z Windows není v seznamu uživatelů systému")));
  EXPECT_EQ(f.ButtonOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(f.ButtonStorno->text(), QStringLiteral("Storno"));

  // This test has no fixture around it, so it clears the queue of expected dialogs itself, here
  // and again at the end.
  ui::Modal::reset();
  ui::Modal::expect([](QDialog& d) {
    auto& f = dynamic_cast<TLoginForm&>(d);
    EXPECT_TRUE(activate(&f));
    // Asked inside the script because a child widget counts as visible only while its window is
    // shown.
    EXPECT_TRUE(f.LabelWindows->isVisible());
    QTest::keyClicks(f.EditHeslo, QStringLiteral("ab c"));
    // The blank is masked like a letter: four characters give four stars.
    EXPECT_EQ(f.EditHeslo->displayText(), QStringLiteral("****"));
    QTest::keyClick(&f, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  // Escape gives the result of a cancel, but the form still exists and Password() still returns
  // what was typed, with the blank inside it.
  EXPECT_EQ(ui::Modal::run(f), ui::mrCancel);
  EXPECT_EQ(f.Password(), QStringLiteral("ab c"));
  ui::Modal::reset();
}

}  // namespace
