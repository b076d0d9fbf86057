// The login of start-up (the name and the password it is given, or the
// logon name) and the rights of the logged-in user.
#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <functional>

#include "core/hlaseni.h"
#include "core/password.h"
#include "core/tdata.h"
#include "platform/os/system.h"
#include "platform/text/format.h"

namespace {

// Letters a-z in capitals; every other character as it is.
QString upperAZ(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return r;
}

// Any fault inside the login ends the program: nobody gets in unchecked.
QString loginFailed(const QString& detail) {
  QString text = QStringLiteral("Přihlášení uživatele se nezdařilo");
  if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
  return text;
}

// Copies the user of the current row of USR0000 into the logged-in user.
// plain: the password that matched a stored value still in the clear, which
// is replaced by its hash where this station may change users.
void takeUser(TData& d, const QString* plain = nullptr) {
  db::Table& u = d.ffUzivatele;
  d.UzivatelJmeno = u["USR_NAC"].asString();
  d.UzivatelInicialy = u["USR_INI"].asString();
  d.UzivatelKod = u["USR_KOD"].asString();
  d.UzivatelSkupina = u["USR_GRP"].asString();
  d.UzivatelLogin = u["USR_LNA"].asString();
  bool may = false;
  if (!plain || !d.database().mayChange(QStringLiteral("USR"), may) || !may) return;
  const QString hash = HashPassword(*plain);
  if (hash.isEmpty()) return;  // the old value keeps working until next time
  u.edit();
  u["USR_PSW"] = hash;
  if (!u.post()) u.cancel();
}

// Whether the entered password matches the stored one of login. The hash
// is never read: its settings (costs and salt) are, the entered password
// is hashed by them here, and the store compares (on the server, a
// function of the store's owner, so that no clerk's role reads a hash).
// *plain: the stored value was not a hash yet.
bool passwordMatches(TData& d, const QString& login, const QString& entered, bool* plain,
                     db::SecretLock* lock) {
  db::Database& db = d.database();
  const QString key = QStringLiteral("USR"), field = QStringLiteral("USR_PSW");
  bool found = false;
  QString settings;
  if (!db.secretSettings(key, field, login, found, settings)) throw db::Error(db.lastError());
  if (!found) return false;
  *plain = settings.isEmpty();
  QString candidate = *plain ? NormalizePassword(entered) : HashPasswordWith(settings, entered);
  // A hash of a form this program does not make is checked by nothing.
  if (candidate.isEmpty() && !*plain) return false;
  bool match = false;
  if (!db.secretMatches(key, field, login, candidate, match, lock)) throw db::Error(db.lastError());
  return match;
}

// Minutes as the message says them, rounded up.
QString minut(int seconds) { return QString::number(std::max(1, (seconds + 59) / 60)) + QStringLiteral(" min"); }

// Every password still kept in the clear is replaced by its hash where this
// station may change users (the owner's or an administrator's): no value
// is left for the server to compare in the clear.
void hashClearPasswords(TData& d) {
  int n = 0;
  if (!d.database().hashClearSecrets(QStringLiteral("USR"), QStringLiteral("USR_PSW"), HashPassword, n))
    throw db::Error(d.database().lastError());
  if (n > 0) d.database().touch(d.database().physicalName(QStringLiteral("USR")));
}

// Runs krok with the users table open and closes it again when it was
// closed before; a table that does not open, and any fault inside, is a
// failed login (false with *chyba).
bool sUzivateli(TData& d, QString* chyba, const std::function<void()>& krok) {
  try {
    hashClearPasswords(d);
    const bool wasOpen = d.ffUzivatele.active();
    if (!TData::OpenTable(d.ffUzivatele, QString())) {
      if (chyba) *chyba = loginFailed(d.ffUzivatele.lastError());
      return false;
    }
    auto closeUsers = qScopeGuard([&] {
      if (!wasOpen) TData::CloseTable(d.ffUzivatele);
    });
    krok();
    return true;
  } catch (const db::Error& e) {
    if (chyba) *chyba = loginFailed(e.message());
  } catch (const std::exception& e) {
    if (chyba) *chyba = loginFailed(db::reasonOf(e));
  }
  return false;
}

}  // namespace

QString TData::KontrolaVerzeDatabaze() {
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
  text::Format::setDecimalSeparator(QLatin1Char(','));
  // A version that cannot be read is taken as too old.
  if (!ok || (okNeed && mam < potrebuji))
    return QStringLiteral(
               "Tato verze programu vyžaduje pro plnou funkčnost verzi databáze alespoň ") +
           VerzeDatabaze;
  return QString();
}

TData::Prihlaseni TData::PrihlasHeslem(const QString& jmenoIn, const QString& hesloIn,
                                       QString* chyba) {
  const QString jmeno = upperAZ(jmenoIn), heslo = upperAZ(hesloIn);
  Prihlaseni vysledek = Prihlaseni::Neznamy;
  if (!sUzivateli(*this, chyba, [&] {
        // A longer name would be cut to the field's capacity and match another.
        const int capacity = ffUzivatele[QStringLiteral("USR_LNA")].def().size;
        if ((capacity > 0 && jmeno.size() > capacity) ||
            !ffUzivatele.locate(QStringLiteral("USR_LNA"), jmeno))
          return;
        bool plain = false;
        db::SecretLock lock;
        if (!passwordMatches(*this, jmeno, heslo, &plain, &lock)) {
          vysledek = Prihlaseni::SpatneHeslo;
          if (lock.locked) {
            vysledek = Prihlaseni::Zablokovano;
            if (chyba)
              *chyba = QStringLiteral("Přihlášení uživatele %1 je dočasně zablokováno, protože heslo bylo "
                                      "zadáno chybně %2krát během %3. Zkuste to znovu za %4.")
                           .arg(jmeno)
                           .arg(lock.failures)
                           .arg(minut(lock.periodS), minut(lock.remainingS));
          }
          return;
        }
        takeUser(*this, plain ? &heslo : nullptr);
        vysledek = Prihlaseni::Prihlasen;
      }))
    return Prihlaseni::Chyba;
  return vysledek;
}

bool TData::PrihlasJmenemOS(QString* chyba) {
  if (chyba) chyba->clear();
  QString jmeno = (LogonNameSource ? LogonNameSource() : os::logonName()).trimmed();
  jmeno = jmeno.left(10).toUpper();
  bool prihlasen = false;
  sUzivateli(*this, chyba, [&] {
    // An account without a name never matches a row with an empty name.
    if (!jmeno.isEmpty() && ffUzivatele.locate(QStringLiteral("USR_LNA"), jmeno)) {
      takeUser(*this);
      prihlasen = true;
    }
  });
  return prihlasen;
}

bool TData::MaPravo(const QString& code) {
  // A right without a row of the user or the group is refused. A store that
  // cannot be read refuses nothing: db::Error goes to the step that asked,
  // which shows why and does not go on.
  db::TableState keep(ffUziPrava);
  hlaseni::Otevrena(ffUziPrava, QStringLiteral("URT"));
  // An empty code belongs to nobody: no one logged in has no rights.
  if (!UzivatelKod.isEmpty() && ffUziPrava.findKey({code, UzivatelKod}))
    return ffUziPrava["URS_URS"].asInteger() > 0;
  if (!UzivatelSkupina.isEmpty() && ffUziPrava.findKey({code, UzivatelSkupina}))
    return ffUziPrava["URS_URS"].asInteger() > 0;
  return false;
}
