/*
 * A lock file decides which process is first, and a local socket named after the same key and user
 * carries the request to come forward. start() either takes the lock and listens, or sends one
 * line to the listening instance and returns false. In the first instance onConnection() checks
 * that line and calls activate(), which raises the window and emits the signal.
 */
#include "platform/desktop/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

#include "platform/os/system.h"

namespace desktop {
namespace {
const QByteArray kActivate("activate\n");
}

SingleInstance::SingleInstance(const QString& key, const QString& lockFolder, QObject* parent)
    : QObject(parent) {
  QString safe = key;
  // The result goes into a file name and a socket name: "My App" becomes "My_App".
  safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
  // Per user: two users on one machine each run their own program.
  QString user = os::logonName();
  user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
  serverName_ = safe + QLatin1Char('-') + user;
  const QString folder = lockFolder.isEmpty() ? QDir::tempPath() : lockFolder;
  lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(serverName_ + QStringLiteral(".lock")));
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  if (primary_) lock_->unlock();
}

bool SingleInstance::start() {
  if (primary_) return true;
  if (lock_->tryLock(0)) {
    primary_ = true;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Done only once the lock is held, as the name could otherwise belong to a running instance.
    QLocalServer::removeServer(serverName_);  // left over by a crashed run
    if (server_->listen(serverName_))
      connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
  }
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (socket.waitForConnected(1000)) {
    socket.write(kActivate);
    // The socket dies with this function, so the line must be sent before it returns.
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
  }
  return false;
}

void SingleInstance::onConnection() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    auto read = [this, s] {
      if (s->canReadLine() && s->readLine() == kActivate) activate();
    };
    connect(s, &QLocalSocket::readyRead, this, read);
    // The line may have arrived before readyRead was connected.
    read();
  }
}

void SingleInstance::setWindow(QWidget* window) { window_ = window; }

void SingleInstance::activate() {
  // The QPointer turns null when the window is destroyed; the signal is still emitted then.
  if (window_) {
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
  }
  emit activationRequested();
}

}  // namespace desktop
