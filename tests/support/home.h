#pragma once
// The user's home (HOME, XDG_CONFIG_HOME) in a folder of the test while it
// lives, so that the documents folder is the test's own; the old values
// come back afterwards.

#include <QByteArray>
#include <QDir>
#include <QString>

class TestHome {
 public:
  explicit TestHome(const QDir& folder)
      : folder_(folder), home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", folder_.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder_.filePath(QStringLiteral("home/config")).toLocal8Bit());
  }
  ~TestHome() {
    qputenv("HOME", home_);
    if (config_.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", config_);
  }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  QString documents() const { return folder_.filePath(QStringLiteral("home/Documents")); }

 private:
  QDir folder_;
  QByteArray home_, config_;
};
