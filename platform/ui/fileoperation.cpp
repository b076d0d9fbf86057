/*
 * Deletes, copies, moves or renames a list of files and folders, asking and reporting as the flags
 * demand. execute() checks the two lists, expands wildcards and builds a Job whose sources and
 * targets match by index; run() then works through it item by item. The first failure stops the
 * run with a message and false, and items already done stay done. A user's refusal is no failure:
 * the result is still true and aborted_ is set, so a caller has to look at both.
 */
#include "platform/ui/fileoperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>
#include <memory>

#include "platform/os/system.h"
#include "platform/ui/messages.h"

namespace {
using ui::Messages;

// For messages and labels only; the work itself uses the paths as Qt writes them.
QString native(const QString& p) { return QDir::toNativeSeparators(p); }

bool hasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool removeAny(const QString& path, bool toTrash) {
  QFileInfo fi(path);
  if (toTrash) return QFile::moveToTrash(path);
  // isDir() is also true for a link to a folder. Such a link is removed as a file, since
  // removeRecursively() would empty the folder it points to.
  if (fi.isDir() && !fi.isSymLink()) return QDir(path).removeRecursively();
  return QFile::remove(path);
}

// mkpath() also succeeds for a folder that exists, so copying onto one merges into it and entries
// found only in the target remain. The first failure ends the copy and leaves what was copied so
// far.
bool copyTree(const QString& from, const QString& to) {
  QFileInfo fi(from);
  if (!fi.isDir()) return os::copyFile(from, to, true);
  if (!QDir().mkpath(to)) return false;
  const QDir src(from);
  for (const QFileInfo& e :
       src.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (!copyTree(e.filePath(), QDir(to).filePath(e.fileName()))) return false;
  }
  return true;
}

// A free name beside target: "Kopie - name", "Kopie (2) - name", ...
QString collisionName(const QString& target) {
  const QFileInfo fi(target);
  const QDir dir = fi.dir();
  // The loop ends only at a free name, so the caller needs no check for an empty result.
  for (int i = 1;; ++i) {
    const QString prefix =
        i == 1 ? QStringLiteral("Kopie - ") : QStringLiteral("Kopie (%1) - ").arg(i);
    const QString cand = dir.filePath(prefix + fi.fileName());
    if (!QFileInfo::exists(cand)) return cand;
  }
}
}  // namespace

struct TFileOperation::Job {
  QStringList sources;
  QStringList targets;  // one per source
  std::unique_ptr<QProgressDialog> progress;
  // Ends the whole run, and execute() turns it into aborted_. An item skipped by a No sets
  // aborted_ directly instead, because the run goes on.
  bool cancelled = false;
};

TFileOperation::TFileOperation(QObject* owner) : QObject(owner) {}

// Runs the whole operation before returning and drops its result; false does nothing.
void TFileOperation::setActive(bool on) {
  if (on) execute();
}

// Names are separated by null characters. Empty pieces are dropped, so a list closed by one or two
// terminators gives no extra name, and a plain path is a list of one.
QStringList TFileOperation::splitList(const QString& list) {
  QStringList out;
  for (const QString& s : list.split(QChar(u'\0')))
    if (!s.isEmpty()) out << s;
  return out;
}

bool TFileOperation::execute() {
  aborted_ = false;
  Job job;
  const QStringList from = splitList(filesFrom_);
  const QStringList to = splitList(filesTo_);
  if (from.isEmpty()) {
    Messages::error(QString::fromUtf8("Není zadán žádný soubor."));
    return false;
  }

  // Sources: wildcards expanded in their folder.
  for (const QString& s : from) {
    const QFileInfo fi(s);
    if (!hasWildcard(fi.fileName())) {
      // exists() follows links, so a link whose target is gone needs the second test to be
      // accepted as a source.
      if (!fi.exists() && !fi.isSymLink()) {
        Messages::error(QString::fromUtf8("Soubor %1 nelze nalézt.").arg(native(s)));
        return false;
      }
      job.sources << fi.filePath();
      continue;
    }
    // Only the last part of the path may hold wildcards. Hidden and system files match too, and
    // folders unless fofFilesOnly is set.
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    if (!(flags_ & fofFilesOnly)) filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QDir dir = fi.dir();
    for (const QFileInfo& e : dir.entryInfoList({fi.fileName()}, filters, QDir::Name))
      job.sources << e.filePath();
  }
  if (job.sources.isEmpty()) return true;  // a pattern that matched nothing

  // Targets.
  if (operation_ != TFileOp::foDelete) {
    if (to.isEmpty()) {
      Messages::error(QString::fromUtf8("Není zadán cíl operace."));
      return false;
    }
    if (flags_ & fofMultiDestFiles) {
      // Counted after expansion: one pattern that matches three files needs three targets, given
      // in the name order used above.
      if (to.size() != job.sources.size()) {
        Messages::error(QString::fromUtf8("Počet cílů neodpovídá počtu souborů."));
        return false;
      }
      job.targets = to;
    } else {
      const QString t = to.first();
      // Two sources with target "x" go to "x/a" and "x/b"; a single source with a target that is
      // no folder takes that target as its new name. A rename always takes the target literally,
      // even when it is an existing folder.
      const bool intoFolder = operation_ != TFileOp::foRename &&
                              (job.sources.size() > 1 || QFileInfo(t).isDir() ||
                               t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\')));
      for (const QString& s : job.sources)
        job.targets << (intoFolder ? QDir(t).filePath(QFileInfo(s).fileName()) : t);
    }
  }

  if (!(flags_ & fofSilent)) {
    job.progress = std::make_unique<QProgressDialog>();
    job.progress->setWindowTitle(progressTitle_);
    job.progress->setCancelButtonText(QStringLiteral("Storno"));
    job.progress->setRange(0, int(job.sources.size()));
    // An operation expected to end within a second shows no progress window.
    job.progress->setMinimumDuration(1000);
  }
  const bool ok = run(job);
  if (job.cancelled) aborted_ = true;
  return ok;
}

bool TFileOperation::run(Job& job) {
  const bool ask = !(flags_ & fofNoConfirmation);
  // Asked once for the whole list, with the count taken after wildcards were expanded.
  if (operation_ == TFileOp::foDelete && ask) {
    const QString q = job.sources.size() == 1
                          ? QString::fromUtf8("Opravdu chcete odstranit %1?").arg(native(job.sources.first()))
                          : QString::fromUtf8("Opravdu chcete odstranit tyto položky (%1)?")
                                .arg(job.sources.size());
    if (Messages::ask(q, Messages::Yes | Messages::No) != Messages::Yes) {
      aborted_ = true;
      return true;
    }
  }

  for (int i = 0; i < job.sources.size(); ++i) {
    const QString src = job.sources.at(i);
    if (job.progress) {
      job.progress->setValue(i);
      if (!(flags_ & fofSimpleProgress)) job.progress->setLabelText(native(src));
      // Cancelling takes effect between items: src is not started, and the earlier ones are not
      // undone.
      if (job.progress->wasCanceled()) {
        job.cancelled = true;
        return true;
      }
    }

    if (operation_ == TFileOp::foDelete) {
      // fofAllowUndo sends deleted items to the trash; targets replaced further down are removed
      // for good.
      if (!removeAny(src, flags_ & fofAllowUndo)) {
        Messages::error(QString::fromUtf8("Soubor %1 nelze odstranit.").arg(native(src)));
        return false;
      }
      continue;
    }

    QString dst = job.targets.at(i);
    if (QFileInfo(src).absoluteFilePath() == QFileInfo(dst).absoluteFilePath()) {
      // A copy onto itself becomes a copy beside the original. The new name is free, so the
      // collision test below does not rename it a second time.
      if (operation_ == TFileOp::foCopy && (flags_ & fofRenameOnCollision)) {
        dst = collisionName(dst);
      } else {
        Messages::error(QString::fromUtf8("Zdroj a cíl %1 jsou totožné.").arg(native(src)));
        return false;
      }
    }

    // The folder of the target.
    const QString folder = QFileInfo(dst).absolutePath();
    if (!QFileInfo(folder).isDir()) {
      if (!(flags_ & fofNoConfirmMkDir)) {
        const int a = Messages::ask(
            QString::fromUtf8("Složka %1 neexistuje. Chcete ji vytvořit?").arg(native(folder)),
            Messages::Yes | Messages::No);
        if (a != Messages::Yes) {
          // Refusing the folder ends the whole run, not just this item.
          job.cancelled = true;
          return true;
        }
      }
      if (!QDir().mkpath(folder)) {
        Messages::error(QString::fromUtf8("Složku %1 nelze vytvořit.").arg(native(folder)));
        return false;
      }
    }

    if (QFileInfo::exists(dst)) {
      // The order decides: a free name wins over everything, a rename never replaces, and only
      // copy and move ask. With fofNoConfirmation these two replace without a question.
      if (flags_ & fofRenameOnCollision) {
        dst = collisionName(dst);
      } else if (operation_ == TFileOp::foRename) {
        Messages::error(QString::fromUtf8("Soubor %1 již existuje.").arg(native(dst)));
        return false;
      } else if (ask) {
        const int a = Messages::ask(
            QString::fromUtf8("Soubor %1 již existuje.\nChcete jej nahradit?").arg(native(dst)),
            Messages::Yes | Messages::No | Messages::Cancel);
        if (a == Messages::Cancel) {
          job.cancelled = true;
          return true;
        }
        // No leaves out this item and goes on with the next, while Cancel above stops the run.
        if (a == Messages::No) {
          aborted_ = true;
          continue;
        }
      }
    }

    // Copying onto an existing folder merges, but a move removes the old target first. In the
    // move's fallback the source is deleted only after the whole copy succeeded; if that delete
    // fails, the item counts as failed though both exist.
    bool done = false;
    if (operation_ == TFileOp::foCopy) {
      if (QFileInfo(dst).isDir() && !QFileInfo(src).isDir()) removeAny(dst, false);
      done = copyTree(src, dst);
    } else {
      // Move and rename: a rename where it can be, else copy and delete.
      if (QFileInfo::exists(dst) && !removeAny(dst, false)) done = false;
      else done = QFile::rename(src, dst) || QDir().rename(src, dst) ||
                  (copyTree(src, dst) && removeAny(src, false));
    }
    if (!done) {
      Messages::error(QString::fromUtf8("Soubor %1 nelze zapsat do %2.").arg(native(src), native(dst)));
      return false;
    }
  }
  // Reaching the maximum makes the progress dialog reset and hide itself.
  if (job.progress) job.progress->setValue(int(job.sources.size()));
  return true;
}
