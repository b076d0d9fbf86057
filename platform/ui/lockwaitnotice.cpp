#include "platform/ui/lockwaitnotice.h"

#include <QApplication>
#include <QLabel>

#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"

namespace ui {

const char* const LockWaitNotice::kObjectName = "lockWaitNotice";

QString LockWaitNotice::text(const QString& step) {
  const QString base = QString::fromUtf8("Čekám, až jiné okno nebo jiná stanice dokončí zápis do databáze");
  return (step.isEmpty() ? base : base + QStringLiteral(" (") + step + QLatin1Char(')')) +
         QString::fromUtf8(" …");
}


void LockWaitNotice::waiting(qint64, const QString& step) {
  // Nothing but painting happens here: the events wait for the write (a
  // handler run now could use the store in the middle of a statement).
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (!shown_) {
    shown_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString t = text(step);
    if (QWidget* w = Modal::currentWindow()) {
      label_ = new QLabel(t, w);
      label_->setObjectName(QString::fromLatin1(kObjectName));
      label_->setFrameShape(QFrame::Box);
      label_->setAutoFillBackground(true);
      label_->setMargin(6);
      label_->setWordWrap(true);
      label_->setMaximumWidth(std::max(200, w->width() - 16));
      label_->adjustSize();
      label_->move(std::max(0, (w->width() - label_->width()) / 2),
                   std::max(0, w->height() - label_->height() - 8));
      label_->raise();
      label_->show();
    }
    if (StatusBar::tell(t, 600000)) barText_ = t;
  }
  if (label_) label_->repaint();
  if (!barText_.isEmpty() && StatusBar::mainBar()) StatusBar::mainBar()->repaint();
}

void LockWaitNotice::waitOver() {
  if (!shown_) return;
  shown_ = false;
  QGuiApplication::restoreOverrideCursor();
  if (label_) {
    label_->hide();
    label_->deleteLater();
    label_ = nullptr;
  }
  if (!barText_.isEmpty()) {
    if (StatusBar* b = StatusBar::mainBar(); b && b->currentMessage() == barText_) b->clearMessage();
    barText_.clear();
  }
}

void LockWaitNotice::install() {
  static LockWaitNotice notice;
  db::setLockWaitWatcher(&notice);
}

}  // namespace ui
