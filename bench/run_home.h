#pragma once
// A home folder of the run's own (with its configuration folder and a
// Documents folder), so that the files a report writes to the documents stay
// out of the user's. Made before the application object, as Qt reads the
// folders when it starts; removed with the object.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace bench {

class RunHome {
 public:
  RunHome() {
    qputenv("HOME", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
    QDir().mkpath(dir_.path() + QStringLiteral("/Documents"));
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace bench
