#pragma once
// Services of the operating system: the workstation and its user, files.
// Printers and the beep, which need the window system, are in
// platform/desktop/.

#include <QString>
#include <QStringList>

namespace os {

// The logon name of the user running the program, from the account database
// (not from environment variables, which the user can set at will).
// Empty when the account has no entry.
QString logonName();
QString hostName();
// The first IPv4 address of the host that is not a loopback address, in
// dotted form; "127.0.0.1" when there is none.
QString localIPv4();
// The user's documents folder (created when missing), without a trailing
// separator. The user's folder settings are read again only when the home,
// the settings folder or the file of the user's folders changed.
QString documentsFolder();

// Copies a file, replacing the target when overwrite is true. The target is
// written beside itself and renamed at the end, so a failed copy leaves the
// old target whole. False when the source cannot be read, the target exists
// and overwrite is false, or the target cannot be written.
bool copyFile(const QString& from, const QString& to, bool overwrite = true);

namespace testing {
// How many times documentsFolder() has read the user's folder settings.
int documentsFolderLookups();
}  // namespace testing

}  // namespace os
