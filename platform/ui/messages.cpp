#include "platform/ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace ui {
namespace {
struct State {
  bool recording = false;
  Messages::Script script;
  QList<Messages::Record> records;
  QPointer<QWidget> parent;
};
State& st() {
  static State s;
  return s;
}

QMessageBox::StandardButtons toQt(int b) {
  QMessageBox::StandardButtons r;
  if (b & Messages::Ok) r |= QMessageBox::Ok;
  if (b & Messages::Cancel) r |= QMessageBox::Cancel;
  if (b & Messages::Yes) r |= QMessageBox::Yes;
  if (b & Messages::No) r |= QMessageBox::No;
  if (b & Messages::Abort) r |= QMessageBox::Abort;
  if (b & Messages::Retry) r |= QMessageBox::Retry;
  if (b & Messages::Ignore) r |= QMessageBox::Ignore;
  return r;
}
int fromQt(int b) {
  switch (b) {
    case QMessageBox::Ok: return Messages::Ok;
    case QMessageBox::Cancel: return Messages::Cancel;
    case QMessageBox::Yes: return Messages::Yes;
    case QMessageBox::No: return Messages::No;
    case QMessageBox::Abort: return Messages::Abort;
    case QMessageBox::Retry: return Messages::Retry;
    case QMessageBox::Ignore: return Messages::Ignore;
  }
  return Messages::Cancel;
}
int firstButton(int buttons) {
  for (int b = 1; b <= Messages::Ignore; b <<= 1)
    if (buttons & b) return b;
  return Messages::Ok;
}
QMessageBox::Icon icon(Messages::Kind k) {
  switch (k) {
    case Messages::Kind::Information: return QMessageBox::Information;
    case Messages::Kind::Warning: return QMessageBox::Warning;
    case Messages::Kind::Error: return QMessageBox::Critical;
    case Messages::Kind::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

int present(Messages::Kind kind, const QString& text, const QString& title, int buttons,
            const QPoint& pos = {}, int defaultButton = 0) {
  State& s = st();
  Messages::Record rec{kind, text, title.isEmpty() ? Messages::applicationTitle() : title,
                       buttons, 0, pos, Messages::ownerWindow(), defaultButton & buttons};
  if (s.recording) {
    const int fallback = rec.defaultButton ? rec.defaultButton : firstButton(buttons);
    int answer = s.script ? s.script(rec) : fallback;
    if (!(answer & buttons)) answer = fallback;
    rec.answer = answer;
    s.records.append(rec);
    return answer;
  }
  // Owned by its window, the box is centred over it when shown.
  QMessageBox box(icon(kind), rec.title, text, toQt(buttons), rec.owner.data());
  if (rec.defaultButton)
    box.setDefaultButton(QMessageBox::StandardButton(int(toQt(rec.defaultButton))));
  if (!pos.isNull()) box.move(pos);  // a moved dialog is not centred again when shown
  return fromQt(box.exec());
}
}  // namespace

void Messages::show(const QString& text, Kind kind, const QString& title) {
  present(kind, text, title, Ok);
}
int Messages::ask(const QString& text, int buttons, Kind kind, const QString& title) {
  return present(kind, text, title, buttons);
}
int Messages::askDefault(const QString& text, int buttons, int defaultButton, Kind kind,
                         const QString& title) {
  return present(kind, text, title, buttons, {}, defaultButton);
}
int Messages::askAt(const QPoint& topLeft, const QString& text, int buttons, Kind kind,
                    const QString& title) {
  return present(kind, text, title, buttons, topLeft);
}
void Messages::startRecording(Script script) {
  st().recording = true;
  st().script = std::move(script);
  st().records.clear();
}
void Messages::stopRecording() {
  st().recording = false;
  st().script = {};
}
bool Messages::recording() { return st().recording; }
const QList<Messages::Record>& Messages::recorded() { return st().records; }
QStringList Messages::texts() {
  QStringList r;
  for (const auto& m : st().records) r << m.text;
  return r;
}
void Messages::clearRecorded() { st().records.clear(); }
void Messages::setParentWindow(QWidget* w) { st().parent = w; }
QWidget* Messages::ownerWindow() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w || !w->isVisible()) w = QApplication::activeWindow();
  if (w && qobject_cast<QMessageBox*>(w) && w->parentWidget()) w = w->parentWidget()->window();
  if (!w || !w->isVisible()) w = st().parent.data();
  return w ? w->window() : nullptr;
}
QString Messages::applicationTitle() { return QStringLiteral("Dravix 1.0"); }

}  // namespace ui
