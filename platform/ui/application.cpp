#include "platform/ui/application.h"

#include <QEvent>
#include <QFont>
#include <exception>

#include "platform/db/dataset.h"
#include "platform/db/log.h"
#include "platform/ui/lockwaitnotice.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {

bool telling = false;  // a message of this guard is on the screen

void tell(QObject* receiver, QEvent* event, const QString& reason) {
  const QString text = Application::failureText(reason);
  const QString where =
      QStringLiteral("událost %1 pro %2 \"%3\"")
          .arg(event ? int(event->type()) : 0)
          .arg(receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString(),
               receiver ? receiver->objectName() : QString());
  qWarning("%s (%s)", qPrintable(text), qPrintable(where));
  db::logFailure(text, where + QStringLiteral(": ") + reason);
  // A failure while its box is open (an event of the box itself) is
  // logged only: one box at a time.
  if (telling) return;
  telling = true;
  Messages::error(text);
  telling = false;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // A write that waits for another station is shown where the clerk works.
  LockWaitNotice::install();
  QFont f = QApplication::font();  // the platform's size
  f.setFamilies(windowFamilies());
  f.setStyleHint(QFont::SansSerif);
  QApplication::setFont(f);
}

QStringList Application::windowFamilies() {
  return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans"),
          QStringLiteral("FreeSans"), QStringLiteral("Arimo")};
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    tell(receiver, event, db::reasonOf(e));
  } catch (...) {
    tell(receiver, event, QString::fromUtf8("neznámá chyba"));
  }
  return false;
}

QString Application::failureText(const QString& reason) {
  return db::withReason(QString::fromUtf8("Nastala chyba, krok nebyl dokončen."), reason);
}

}  // namespace ui
