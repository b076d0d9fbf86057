// The login of start-up: dialog mode and logon-name mode.
#include <QScopeGuard>
#include <exception>
#include <functional>

#include "core/windows/loginform.h"
#include "core/password.h"
#include "core/tdata.h"
#include "platform/os/system.h"
#include "platform/text/format.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

// Letters a-z in capitals; every other character as it is.
QString upperAZ(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return r;
}

// Any fault inside the login ends the program: nobody gets in unchecked.
void loginFailed(const QString& detail) {
  QString text = QStringLiteral("Přihlášení uživatele se nezdařilo");
  if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
  ui::Messages::show(text, ui::Messages::Kind::Error);
}

// Copies the user of the current row of USR0000 into the logged-in user and
// replaces a stored password that is still in the clear by its hash.
void takeUser(TData& d) {
  db::Table& u = d.ffUzivatele;
  d.UzivatelJmeno = u["USR_NAC"].asString();
  d.UzivatelInicialy = u["USR_INI"].asString();
  d.UzivatelKod = u["USR_KOD"].asString();
  d.UzivatelSkupina = u["USR_GRP"].asString();
  d.UzivatelLogin = u["USR_LNA"].asString();
  const QString stored = u["USR_PSW"].asString();
  if (IsPasswordHash(stored)) return;
  const QString hash = HashPassword(stored);
  if (hash.isEmpty()) return;  // the old value keeps working until next time
  u.edit();
  u["USR_PSW"] = hash;
  if (!u.post()) u.cancel();
}

// A step of the login; any fault inside it is a failed login.
bool krokPrihlaseni(const std::function<bool()>& krok) {
  try {
    return krok();
  } catch (const db::Error& e) {
    loginFailed(e.message());
  } catch (const std::exception& e) {
    loginFailed(QString::fromLocal8Bit(e.what()));
  }
  return false;
}

// Runs krok with the users table open and closes it again when it was
// closed before; a table that does not open is a failed login.
bool sUzivateli(TData& d, const std::function<bool()>& krok) {
  const bool wasOpen = d.ffUzivatele.active();
  if (!TData::OpenTable(d.ffUzivatele, QString())) {
    loginFailed(d.ffUzivatele.lastError());
    return false;
  }
  auto closeUsers = qScopeGuard([&] {
    if (!wasOpen) TData::CloseTable(d.ffUzivatele);
  });
  return krok();
}

}  // namespace

bool TData::Prihlaseni() { return LoginForm ? PrihlaseniDialog() : PrihlaseniJmenemOS(); }

void TData::KontrolaVerzeDatabaze() {
  text::Format::setDecimalSeparator(QLatin1Char('.'));
  QString verze;
  try {
    db::TableState keep(ffVlastnik);
    if (OpenTable(ffVlastnik, QString()) && !ffVlastnik.isEmpty()) {
      ffVlastnik.first();
      verze = ffVlastnik["VLA_VER"].asString();
    }
  } catch (const db::Error&) {
    verze.clear();
  }
  bool ok = false, okNeed = false;
  const double mam = text::Format::strToFloat(verze, &ok);
  const double potrebuji = text::Format::strToFloat(VerzeDatabaze, &okNeed);
  // A version that cannot be read is taken as too old.
  if (!ok || (okNeed && mam < potrebuji))
    ui::Messages::show(
        QStringLiteral("Tato verze programu vyžaduje pro plnou funkčnost verzi databáze alespoň ") +
            VerzeDatabaze,
        ui::Messages::Kind::Warning);
  text::Format::setDecimalSeparator(QLatin1Char(','));
}

bool TData::PrihlaseniDialog() {
  KontrolaVerzeDatabaze();
  return PrihlaseniFormularem();
}

bool TData::PrihlaseniFormularem() {
  QString jmeno, heslo;
  return krokPrihlaseni([&] {
    {
      TLoginForm form;
      if (ui::Modal::run(form) != ui::mrOk) return false;  // Storno: end without a message
      jmeno = upperAZ(form.LoginName());
      heslo = upperAZ(form.Password());
    }
    return sUzivateli(*this, [&] {
      // A longer name would be cut to the field's capacity and match another.
      const int capacity = ffUzivatele[QStringLiteral("USR_LNA")].def().size;
      if ((capacity > 0 && jmeno.size() > capacity) ||
          !ffUzivatele.locate(QStringLiteral("USR_LNA"), jmeno))
        return false;
      if (!CheckPassword(ffUzivatele["USR_PSW"].asString(), heslo)) {
        ui::Messages::show(QStringLiteral("Neplatné heslo !!!"), ui::Messages::Kind::Error);
        return false;
      }
      takeUser(*this);
      return true;
    });
  });
}

bool TData::PrihlaseniJmenemOS() {
  return krokPrihlaseni([&] {
    QString jmeno = (LogonNameSource ? LogonNameSource() : os::logonName()).trimmed();
    jmeno = jmeno.left(10).toUpper();
    bool prihlasen = false;
    if (!sUzivateli(*this, [&] {
          // An account without a name never matches a row with an empty name.
          if (!jmeno.isEmpty() && ffUzivatele.locate(QStringLiteral("USR_LNA"), jmeno)) {
            takeUser(*this);
            prihlasen = true;
          }
          return true;
        }))
      return false;
    return prihlasen || PrihlaseniFormularem();
  });
}
