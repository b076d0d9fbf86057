#pragma once
// Keeps the program to one running instance per user and key. The first
// start holds a lock file and listens on a local socket; a later start finds
// the lock, tells the first one to come to the front and learns that it must
// end.

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLocalServer;
class QWidget;

namespace desktop {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // key: letters, digits, "-" and "_" (others are replaced); the lock file
  // lies in lockFolder (default: the temporary folder).
  explicit SingleInstance(const QString& key, const QString& lockFolder = {},
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  // True for the first instance; false when another one runs (it has been
  // asked to come to the front).
  bool start();
  bool isPrimary() const { return primary_; }
  // The window the first instance raises when a later start asks it to.
  void setWindow(QWidget* window);
  QString serverName() const { return serverName_; }

 signals:
  void activationRequested();

 private:
  void onConnection();
  void activate();

  QString serverName_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
  QPointer<QWidget> window_;
  bool primary_ = false;
};

}  // namespace desktop
