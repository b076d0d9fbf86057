#pragma once
// Every file the program writes goes through SafeFile: the bytes go to a
// temporary file beside the target, every write is checked, the temporary
// file is flushed to the disk and closed (both checked), and only then it
// takes the target's name in one step. On any failure the temporary file is
// removed, the target stays as it was (or absent) and the reason is given in
// Czech words ("disk je plný", "složka je jen pro čtení", "přístup
// odepřen", ...), never in the system's English.
//
//   file::SafeFile f(path);
//   if (!f.open() || !f.write(bytes) || !f.commit()) show(f.errorString());
//
// A file that replaces another keeps the other's permissions; a symbolic
// link is followed, so the file it points to is replaced, not the link.
//
// The temporary file is named "." + the target's name + "." + the writing
// process's number + "-" + six hexadecimal digits + ".tmp", and its writer
// holds a lock on it while it writes. A save killed mid-write leaves it
// behind; the next save of the same target removes every such file whose
// process is gone and whose lock nobody holds, and nothing else.

#include <QByteArray>
#include <QString>

namespace file {

class SafeFile {
 public:
  explicit SafeFile(const QString& path);
  // Without commit() the temporary file goes and the target stays.
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Only the owner may read and write the file (before open()), whatever
  // the file it replaces allowed: for files that hold settings of an
  // installation.
  void setOwnerOnly() { ownerOnly_ = true; }
  // Without the wait for the disk (before commit()): the file is still
  // written whole and renamed over the target, but a power cut just after
  // may lose it. For files the program writes anew whenever it needs them
  // (the loan histories).
  void setNoSync() { sync_ = false; }
  // Removes the leftovers of the target's killed saves and creates the
  // temporary file beside the target.
  bool open();
  // Writes all of the bytes (false on any error, the file is then unusable).
  bool write(const char* data, qint64 size);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
  // Flushes the temporary file to the disk, closes it and gives it the
  // target's name. False, with the target untouched, when any step fails.
  bool commit();
  // Drops what was written; the target stays as it was.
  void cancel();

  // For a library that writes the file itself under a name it is given
  // (the workbook writer): creates the temporary file and hands its name
  // over; the library writes and closes it, then commit() takes it as it
  // is. Empty on failure.
  QString openForWriter();

  const QString& path() const { return path_; }     // the target as given
  QString temporaryPath() const { return temp_; }
  bool failed() const { return !reason_.isEmpty(); }
  // Why the last step failed, in Czech ("disk je plný"); empty when none did.
  QString reason() const { return reason_; }
  // "Soubor <path> nelze vytvořit: <reason>" when the file could not be
  // started, "Soubor <path> nelze zapsat: <reason>" for a later step.
  QString errorString() const;
  // Records a failure found by the caller (a library's own error), so that
  // commit() refuses and errorString() tells it.
  void setFailure(const QString& reason);

 private:
  bool fail(int errorCode, bool atOpen = false);
  void removeTemporary();

  QString path_;
  QString target_;  // the file actually replaced (a link followed)
  QString temp_;
  int fd_ = -1;
  bool external_ = false;
  bool ownerOnly_ = false;
  bool sync_ = true;
  bool committed_ = false;
  bool atOpen_ = false;
  qint64 written_ = 0;
  QString reason_;
};

// The whole file in one call. False with "Soubor … nelze zapsat: …" in
// *error.
// sync false: without the wait for the disk (SafeFile::setNoSync).
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                bool sync = true);

// Reads a whole file. False with the reason in Czech in *reason.
bool readWhole(const QString& path, QByteArray* bytes, QString* reason = nullptr);
// The same, holding at most limit bytes whatever the file is (a named pipe,
// a file that grows while it is read): at the first byte past the limit
// the read stops, *bytes is cleared, *tooLarge set and *seen holds the
// bytes read up to then (more than limit); false.
bool readWhole(const QString& path, qint64 limit, QByteArray* bytes, bool* tooLarge, qint64* seen,
               QString* reason = nullptr);

// The Czech words for a system error code (errno) of a file operation.
QString reasonText(int errorCode);
// "Soubor <path> nelze zapsat: <reason>"
QString writeFailureText(const QString& path, const QString& reason);

// Failures made on purpose, for tests of what the callers do when a disk
// fills up or a folder turns read-only: while a fault is set, the step of
// every file written fails with the error code (a write once afterBytes
// bytes of the file are written, the bytes before going to the file).
namespace testing {
enum class Step { Open, Write, Sync, Close, Rename };
void injectFault(Step step, int errorCode, qint64 afterBytes = 0);
void clearFault();
}  // namespace testing

}  // namespace file
