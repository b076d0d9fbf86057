#pragma once
// Creation of a new installation: "Ostrel.ini", the store with every table
// and its first rows, and the first user.

#include <QString>
#include <vector>

struct InstallOptions {
  QString folder;            // program folder of the installation
  bool demo = false;         // add the sample firm of tools/demo.h
  bool loginDialog = false;  // LoginForm=1: users log in with name and password
  QString userName;          // login name of the first user (upper-cased, 10 chars)
  QString password;          // dialog mode only
  QString fullName;          // full name of the first user
  QString branch = QStringLiteral("0001");
  // Server store instead of the embedded one (SingleExe=0).
  bool server = false;
  QString host;              // "" or a socket folder: the server on this computer
  int port = 5432;
  QString database;          // the store's name on the server (AliasName)
  // A further station of a store that exists on the server: only the
  // station's folder and Ostrel.ini are made, nothing on the server.
  bool join = false;
  QString station;           // StationName; empty: this computer's name
};

// Codes of the first user and of the group that holds every right.
inline constexpr const char* kPrvniUzivatel = "001";
inline constexpr const char* kPrvniSkupina = "SPR";

// Creates the installation; false with a message in *error. Refuses a
// folder that already holds an installation, and codes that cannot name a
// folder or table (branch) or a store on the server (database). The folder,
// its configuration and the store are readable and writable by their owner
// only: the store holds the password hashes.
// A failure leaves nothing of what it made: the folders, the files and the
// store on the server are taken away again. A run killed before it ended
// left the list of what it made in the folder; the next run takes away
// only what the list proves the killed run made, or refuses, naming the
// list and what to do, so the installation is made whole or not at all
// ("Ostrel.ini", written last, makes it whole).
bool CreateInstallation(const InstallOptions& o, QString* error);
// A test of a killed installation ends the run at a step, or holds it
// there: the hook is called with each step's number. No program of the
// package installs one.
void InstallationStepHook(void (*hook)(int step));

// Grants role the rights of a station on the server store of o (host, port,
// database, branch): each table as StationPlan says, nothing of the tables'
// shape. admin: the rights of the administrator's station, who also changes
// users, groups and rights. Run by the store's owner.
bool GrantStationRole(const InstallOptions& o, const QString& role, QString* error, bool admin = false);

namespace db {
class Database;
struct StationGrant;
}  // namespace db
// What the stations' role (admin: an administrator's role) may do with each
// table of the store d declares: a journal is read and appended to, a
// header read, added and changed, the users table read without its
// password column, users, groups and rights only read; a row is removed
// only where a step of the program removes it.
std::vector<db::StationGrant> StationPlan(const db::Database& d, bool admin);

// Restores the server store o.database (host, port) from dumpFile, a dump
// made by "pg_dump -Fc" of a store of this program: the store is made anew,
// closed to every role of the server, owned by the dump's owner (a
// superuser's restore gives it to that role; any other login but the
// owner is refused); its tables, rows and grants come from the dump, and
// the roles granted as stations or administrators may connect to it again.
// A store of that name that is there already is refused, and a failure
// leaves no store (it is made under a name of its own, renamed when whole).
// One restore of a store runs at a time: while another holds the server's
// lock of that store's restore, this one is refused and changes nothing.
// Before it makes the store it writes its record in the account's data
// folder (dravix-init/obnovy, the account's alone); a folder that cannot
// be used is refused before anything is made. Under the lock, what a
// restore of the same store by the same login that was killed left (that
// name, owned by the login, no session on it, and marked so or, made
// before its mark, named by a record of this account for this server,
// store and login) is dropped first, without a word; nothing else is. A
// record whose store is gone goes too.
bool RestoreServerStore(const InstallOptions& o, const QString& dumpFile, QString* error);

// StationName of a station made without one: this computer's name in the
// letters a station name may hold, else "USER".
QString DefaultStationName();

// Right codes checked by the system with their names.
struct RightName {
  const char* code;
  const char* name;
};
extern const RightName kRights[];
extern const int kRightCount;
