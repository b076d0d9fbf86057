#pragma once
// File operation of the data transfers: copy, move, delete or rename files
// and folders, with the usual confirmations and a progress window.
// Sources and targets are lists of paths separated by '\0' (the list may end
// with two of them); a source may end in a wildcard pattern ("C:/x/*.xml").

#include <QObject>
#include <QString>
#include <QStringList>

enum class TFileOp { foCopy, foDelete, foMove, foRename };

enum TFileOpFlag {
  fofAllowUndo = 0x001,          // delete to the trash
  fofConfirmMouse = 0x002,       // no effect
  fofFilesOnly = 0x004,          // wildcards match files only
  fofMultiDestFiles = 0x008,     // FilesTo holds one target per source
  fofNoConfirmation = 0x010,     // replace and delete without asking
  fofNoConfirmMkDir = 0x020,     // create a missing target folder without asking
  fofRenameOnCollision = 0x040,  // "Kopie - name" when the target exists
  fofSilent = 0x080,             // no progress window
  fofSimpleProgress = 0x100,     // progress without file names, ProgressTitle
};
using TFileOpFlags = int;

class TFileOperation : public QObject {
  Q_OBJECT
 public:
  explicit TFileOperation(QObject* owner = nullptr);

  // Setting it to true runs the operation at once; it always reads false.
  bool active() const { return false; }
  void setActive(bool on);

  QString filesFrom() const { return filesFrom_; }
  void setFilesFrom(const QString& s) { filesFrom_ = s; }
  QString filesTo() const { return filesTo_; }
  void setFilesTo(const QString& s) { filesTo_ = s; }
  TFileOpFlags flags() const { return flags_; }
  void setFlags(TFileOpFlags f) { flags_ = f; }
  TFileOp operation() const { return operation_; }
  void setOperation(TFileOp op) { operation_ = op; }
  QString progressTitle() const { return progressTitle_; }
  void setProgressTitle(const QString& s) { progressTitle_ = s; }

  // True when the user declined or cancelled part of the last operation.
  bool operationAborted() const { return aborted_; }

  // Runs the operation; true when nothing failed (declined parts are not
  // failures: see operationAborted()). Failures are shown as messages.
  bool execute();

  static QStringList splitList(const QString& list);

 private:
  struct Job;
  bool run(Job& job);

  QString filesFrom_, filesTo_, progressTitle_;
  TFileOpFlags flags_ = 0;
  TFileOp operation_ = TFileOp::foCopy;
  bool aborted_ = false;
};
