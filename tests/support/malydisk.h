#pragma once
// A folder on a small disk of its own, for tests of the files written when a
// disk fills up or turns read-only. A tmpfs of the given size is mounted on
// the folder when the system lets the test mount one (root); otherwise the
// folder is a plain one and the tests inject the write routine's failure
// instead, as the full or read-only disk would give it (file::testing).
//
//   MalyDisk disk(folder);          // 256 KB
//   PlnyDisk plny(disk);            // the next write of a file fails: full
//   ... write, check the message and that the old file is whole ...

#include <cerrno>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif

#include "platform/file/safefile.h"

class MalyDisk {
 public:
  explicit MalyDisk(const QString& folder, int kilobytes = 256)
      : path_(QDir::cleanPath(folder)), kb_(kilobytes) {
    QDir().mkpath(path_);
#ifdef Q_OS_LINUX
    // DRAVIX_TEST_NO_MOUNT runs the tests as where no disk can be mounted.
    if (qEnvironmentVariableIsSet("DRAVIX_TEST_NO_MOUNT")) return;
    const QByteArray opts = "size=" + QByteArray::number(kb_) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                       MS_NOSUID | MS_NODEV, opts.constData()) == 0;
#endif
  }
  ~MalyDisk() {
#ifdef Q_OS_LINUX
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
#endif
  }
  MalyDisk(const MalyDisk&) = delete;
  MalyDisk& operator=(const MalyDisk&) = delete;

  // True when the folder is the small disk (else the failures are injected).
  bool mounted() const { return mounted_; }
  const QString& path() const { return path_; }
  QString file(const QString& name) const { return QDir(path_).filePath(name); }

  // Free bytes on the disk.
  qint64 free() const {
#ifdef Q_OS_LINUX
    struct statvfs s;
    if (::statvfs(QFile::encodeName(path_).constData(), &s) != 0) return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
#else
    return -1;
#endif
  }
  // Fills the disk with a filler file until at most `left` bytes stay free.
  bool fill(qint64 left) {
    QFile f(file(QStringLiteral("vypln.bin")));
    if (!f.open(QIODevice::Append)) return false;
    const QByteArray block(4096, 'x');
    while (free() > left) {
      if (f.write(block) != block.size() || !f.flush()) break;
    }
    f.close();
    return free() <= left;
  }
  void emptyFiller() { QFile::remove(file(QStringLiteral("vypln.bin"))); }
  // The disk read-only (true) or writable again.
  bool readOnly(bool on) {
#ifdef Q_OS_LINUX
    if (!mounted_) return false;
    const QByteArray opts = "size=" + QByteArray::number(kb_) + "k,mode=0755";
    return ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                   MS_REMOUNT | MS_NOSUID | MS_NODEV | (on ? MS_RDONLY : 0),
                   opts.constData()) == 0;
#else
    Q_UNUSED(on);
    return false;
#endif
  }

 private:
  QString path_;
  int kb_;
  bool mounted_ = false;
};

// While it lives, the files written to the disk fail as on a full disk: the
// small disk is filled up to a few bytes (so a file stops mid-write), or,
// when it could not be mounted, the routine's write fails with ENOSPC after
// the first bytes.
class PlnyDisk {
 public:
  explicit PlnyDisk(MalyDisk& d, qint64 left = 512) : d_(d) {
    if (!d_.mounted() || !d_.fill(left)) file::testing::injectFault(file::testing::Step::Write, ENOSPC, 100);
  }
  ~PlnyDisk() {
    file::testing::clearFault();
    d_.emptyFiller();
  }
  PlnyDisk(const PlnyDisk&) = delete;
  PlnyDisk& operator=(const PlnyDisk&) = delete;

 private:
  MalyDisk& d_;
};

// While it lives, the disk is read-only: remounted so when it is the small
// disk, else the routine fails to create its file with EROFS.
class DiskJenProCteni {
 public:
  explicit DiskJenProCteni(MalyDisk& d) : d_(d) {
    remounted_ = d_.readOnly(true);
    if (!remounted_) file::testing::injectFault(file::testing::Step::Open, EROFS);
  }
  ~DiskJenProCteni() {
    file::testing::clearFault();
    if (remounted_) d_.readOnly(false);
  }
  DiskJenProCteni(const DiskJenProCteni&) = delete;
  DiskJenProCteni& operator=(const DiskJenProCteni&) = delete;

 private:
  MalyDisk& d_;
  bool remounted_ = false;
};
