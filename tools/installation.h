#pragma once
// Creation of a new installation: "Ostrel.ini", the store with every table
// and its first rows, and the first user.

#include <QString>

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
// left the list of what it made in the folder; the next run takes that
// away first, so the installation is made whole or not at all ("Ostrel.ini",
// written last, makes it whole).
bool CreateInstallation(const InstallOptions& o, QString* error);

// Grants role the rights of a station on the server store of o (host, port,
// database): rows read and written, nothing of the tables' shape. Run by the
// store's owner.
bool GrantStationRole(const InstallOptions& o, const QString& role, QString* error);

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
