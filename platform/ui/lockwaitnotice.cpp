#include "platform/ui/lockwaitnotice.h"

#include <QApplication>
#include <QLabel>

#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"

namespace ui {

const char* const LockWaitNotice::kObjectName = "lockWaitNotice";

QString LockWaitNotice::text(const QString& step, const QString& holder) {
  const QString base =
      holder.isEmpty() ? QString::fromUtf8("Čekám, až jiné okno nebo jiná stanice dokončí zápis do databáze")
      : db::isOtherSession(holder)
          ? QString::fromUtf8("Čekám, až %1 uvolní zámek databáze; není to stanice programu").arg(holder)
          : QString::fromUtf8("Čekám, až stanice „%1“ dokončí zápis do databáze").arg(holder);
  return (step.isEmpty() ? base : base + QStringLiteral(" (") + step + QLatin1Char(')')) +
         QString::fromUtf8(" …");
}

void LockWaitNotice::waiting(qint64, const QString& step, const QString& holder) {
  // Nothing but painting happens here: the events wait for the write (a
  // handler run now could use the store in the middle of a statement).
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const QString t = text(step, holder);
  if (!shown_) {
    shown_ = true;
    shownText_ = t;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (QWidget* w = Modal::currentWindow()) {
      label_ = new QLabel(w);
      // The station's name comes from the store: shown as it is, never as markup.
      label_->setTextFormat(Qt::PlainText);
      label_->setText(t);
      label_->setObjectName(QString::fromLatin1(kObjectName));
      label_->setFrameShape(QFrame::Box);
      label_->setAutoFillBackground(true);
      label_->setMargin(6);
      label_->setWordWrap(true);
      label_->setMaximumWidth(std::max(200, w->width() - 16));
      place();
      label_->raise();
      label_->show();
    }
    tellBar(t);
  } else if (t != shownText_) {
    // The store has told who writes (or another station writes now).
    shownText_ = t;
    if (label_) {
      label_->setText(t);
      place();
    }
    if (!barText_.isEmpty()) tellBar(t);
  }
  if (label_) label_->repaint();
  if (!barText_.isEmpty() && StatusBar::mainBar()) StatusBar::mainBar()->repaint();
}

void LockWaitNotice::tellBar(const QString& t) {
  // What the bar shows (a long line shortened), so that the end of the wait
  // takes away its own message only.
  if (StatusBar::tell(t, 600000)) barText_ = StatusBar::mainBar()->currentMessage();
}

void LockWaitNotice::place() {
  QWidget* w = label_ ? label_->parentWidget() : nullptr;
  if (!w) return;
  label_->adjustSize();
  label_->move(std::max(0, (w->width() - label_->width()) / 2),
               std::max(0, w->height() - label_->height() - 8));
}

void LockWaitNotice::waitOver() {
  if (!shown_) return;
  shown_ = false;
  shownText_.clear();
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
