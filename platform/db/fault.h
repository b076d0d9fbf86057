#pragma once
// Why the store refused a step, by kind: a caller that reacts to one kind
// (an edit refused because another station changed the record, a busy
// store, a lost connection) asks the kind and never reads the text. The
// texts are Czech and never hold a statement; the engine's own words, when
// they tell more, stand on a second line. The technical detail (the
// statement, the engine's whole message) goes to the administrator's log
// (log.h).
//
// Table::lastFault() gives the kind of the last refused post() or remove(),
// Database::lastFault() that of a transaction that could not start or commit:
//
//   if (!t.post()) {
//     if (t.lastFault() == db::Fault::Changed) ...  // t now shows the stored row
//     ui::Messages::error(t.lastError());
//   }

#include <QByteArray>
#include <QString>

namespace db {

enum class Fault {
  None,
  // An edit or removal found the record changed since this cursor read it
  // (by another station, or by another cursor of this one): nothing was
  // written, and the cursor shows the record as stored, in browse state.
  Changed,
  // The record was removed meanwhile (an edit keeps its buffer).
  Gone,
  Duplicate,    // another record has the key
  Busy,         // another window or station held the store beyond the wait time
  Connection,   // the connection to the server was lost during the step
  Unreachable,  // the server (or the store's file) cannot be reached
  Login,        // the server refused the login (its rules for this address or account)
  Password,     // the server refused the login's password
  NoRole,       // the server has no role of the login's name
  NoLogin,      // the role may not log in (NOLOGIN)
  NoRight,      // the role (or the account) lacks the right for the step
  Missing,      // a table or the store itself is missing
  DiskFull,
  Damaged,      // damaged data or indexes
  Io,           // the store's file or the server's disk cannot be read or written
  ReadOnly,     // the store can only be read
  Refused,      // the store refused the values (a check or a trigger of its own)
  Other,
};

// The reason of a kind in Czech, as it follows "Záznam tabulky X nelze uložit: ".
QString faultText(Fault f);
// The kind of a server failure by its SQLSTATE (five characters; a class
// of two characters stands for every code without one of its own).
Fault serverFault(const QByteArray& sqlstate);
// The kind of an embedded-store failure by its SQLite result code.
Fault sqliteFault(int resultCode);
// The reason shown for a failure: the kind's text, then the engine's own
// words on a second line when they tell more than the kind.
QString faultReason(Fault f, const QString& engineWords);

// The last failure of an engine: its kind, the physical table whose write
// failed when another statement reports it (an update sent ahead inside a
// transaction), the technical detail for the log, and whether it was the
// transaction's beginning.
struct Failure {
  Fault fault = Fault::None;
  QString table;
  QString detail;
  // The transaction itself could not begin (its writer lock was asked with
  // this statement and not taken): the reason is the transaction's.
  bool beginning = false;
};

// A check of a secret refused whatever was asked: the store counts failed
// checks of a login and has locked it for a while.
struct SecretLock {
  bool locked = false;
  int failures = 0;   // failed checks that lock a login ...
  int periodS = 0;    // ... within this many seconds
  int remainingS = 0; // until the login may be checked again
};

}  // namespace db
