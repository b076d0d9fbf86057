/*
 * Puts a message or question to the user and returns the button picked or, while recording, notes
 * it down and answers without opening a window. The show and ask calls all end in present, which
 * escapes the text, finds the owner window and builds a record. The answer then comes from the
 * script, or from a Box whose buttons are translated between the Messages flags and Qt's. The
 * recording switch, script, records and fallback owner live in one State shared by the whole
 * process.
 */
#include "platform/ui/messages.h"

#include "platform/text/ridici.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QSpacerItem>
#include <QWidget>

#include "platform/ui/modal.h"

namespace ui {
namespace {
struct State {
  bool recording = false;
  Messages::Script script;
  QList<Messages::Record> records;
  // Fallback owner for when Modal knows no current window; turns null by itself if that window is
  // destroyed.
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
// A result outside the list, such as 0, becomes Cancel even if the box did not offer Cancel.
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
// The lowest set bit wins: for buttons 6 the loop skips 1 and returns 2. With no button set the
// result is Ok.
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

// The box stands centred over the window it belongs to, or where the window
// that closed just before it stood (Modal::placeOver); a box given its
// corner stands there.
class Box : public QMessageBox {
 public:
  Box(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
      QWidget* owner, const QPoint& pos)
      : QMessageBox(icon, title, text, buttons, owner), owner_(owner), pos_(pos) {
    // As wide as its title needs beside the caption's buttons: a short
    // text would make the box cut its title.
    if (auto* g = qobject_cast<QGridLayout*>(layout())) {
      QFont f = font();
      f.setBold(true);
      const int w = QFontMetrics(f).horizontalAdvance(title) + 140;
      // The box takes its size from its layout, so the width is asked for by an empty row across
      // all the columns: a title 200 pixels wide in bold needs 340.
      g->addItem(new QSpacerItem(w, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), g->rowCount(), 0,
                 1, g->columnCount());
    }
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);  // the box takes its final size here
    // A spontaneous show comes from the window system, as after minimizing; the box then stays
    // where the user left it.
    if (e->spontaneous()) return;
    if (!pos_.isNull()) move(pos_);
    else Modal::placeOver(*this, owner_);
  }

 private:
  QPointer<QWidget> owner_;
  QPoint pos_;
};

int present(Messages::Kind kind, const QString& given, const QString& title, int buttons,
            const QPoint& pos = {}, int defaultButton = 0) {
  State& s = st();
  // A stored value in the text (a name with a NUL or an escape) shows as
  // it is held, and its line stays one line.
  const QString text = text::escapeControlsInMessage(given);
  // The answer starts at 0 and is filled in later. Masking drops a default button that is not
  // among those offered, leaving 0.
  Messages::Record rec{kind, text, title.isEmpty() ? Messages::applicationTitle() : title,
                       buttons, 0, pos, Messages::ownerWindow(), defaultButton & buttons};
  // A null pos means no corner was given, and (0, 0) counts as null too.
  rec.place = pos.isNull() ? Modal::placeFor(rec.owner) : QRect();
  if (s.recording) {
    const int fallback = rec.defaultButton ? rec.defaultButton : firstButton(buttons);
    // The script sees the record before it is stored, so recorded() does not hold this message
    // yet.
    int answer = s.script ? s.script(rec) : fallback;
    // An answer sharing no bit with the buttons is replaced: with buttons 3, a 4 gives way to the
    // fallback.
    if (!(answer & buttons)) answer = fallback;
    rec.answer = answer;
    s.records.append(rec);
    return answer;
  }
  // The window worked in gets the keyboard back when the box has closed.
  FocusReturn back;
  // Declared after back, so the box is destroyed first on return.
  Box box(icon(kind), rec.title, text, toQt(buttons), rec.owner.data(), pos);
  if (rec.defaultButton)
    box.setDefaultButton(QMessageBox::StandardButton(int(toQt(rec.defaultButton))));
  const int answer = fromQt(box.exec());
  // The owner may have been destroyed while exec ran its event loop, so it is read from the record
  // again here.
  Modal::closed(box, rec.owner);
  return answer;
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
// The records stay readable after the stop; the next start or clearRecorded empties them.
void Messages::stopRecording() {
  st().recording = false;
  st().script = {};
}
bool Messages::recording() { return st().recording; }
// This refers to the live list, which later messages and clearing change; copy it to keep a
// snapshot.
const QList<Messages::Record>& Messages::recorded() { return st().records; }
QStringList Messages::texts() {
  QStringList r;
  for (const auto& m : st().records) r << m.text;
  return r;
}
void Messages::clearRecorded() { st().records.clear(); }
void Messages::setParentWindow(QWidget* w) {
  st().parent = w;
  Modal::setMainWindow(w);
}
// The result is a top-level window, or null when neither source has one, and the box then has no
// parent.
QWidget* Messages::ownerWindow() {
  QWidget* w = Modal::currentWindow();
  if (!w) w = st().parent.data();
  return w ? w->window() : nullptr;
}
QString Messages::applicationTitle() { return QStringLiteral("Dravix 1.0"); }

}  // namespace ui
