/*
 * Runs dialogs modally for a user or, in test mode, for a script, and keeps track of which window
 * is being worked in and where boxes over it belong. One State object holds the script queue, the
 * records, the stack of running windows and the place of the window closed last. Modal::run pushes
 * the dialog on that stack and gets a result; its local objects then unwind in reverse: off the
 * stack, place recorded, focus returned. The recorded place feeds placeFor, which placeOver uses,
 * until a key press or a click clears it.
 */
#include "platform/ui/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <deque>
#include <vector>


namespace ui {
namespace {
struct Entry {
  // Empty: the script takes whatever window comes next.
  QString window;
  Modal::Script script;
};
struct State {
  std::deque<Entry> queue;
  Modal::Script standing;
  bool testMode = false;
  QStringList shown, unanswered;
  std::vector<QPointer<QDialog>> running;  // the windows run now, innermost last
  QPointer<QWidget> main;
  // The place of the window that closed last and the window it stood
  // over, until the next key or click.
  QRect closedPlace;
  // Clears itself when that window is destroyed; closedSet is kept apart because a window may also
  // close over nothing.
  QPointer<QWidget> closedOver;
  bool closedSet = false;
};
State& st() {
  static State s;
  return s;
}

void forgetClosed() {
  State& s = st();
  s.closedSet = false;
  s.closedPlace = QRect();
  s.closedOver = nullptr;
}

// A key pressed or a click anywhere: the user acts again, the eye follows.
class InputWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (st().closedSet) forgetClosed();
        break;
      default:
        break;
    }
    // Watches only: false lets the key or click go on to its receiver.
    return false;
  }
};

void watchInput() {
  // One filter per application object: the watch is qApp's child, so the pointer becomes null with
  // it and a later application gets a new one.
  static QPointer<InputWatch> watch;
  if (watch || !qApp) return;
  watch = new InputWatch(qApp);
  qApp->installEventFilter(watch);
}

// The window a widget belongs to; a message box stands for its own window.
QWidget* openWindow(QWidget* w) {
  if (!w) return nullptr;
  w = w->window();
  if (qobject_cast<QMessageBox*>(w) && w->parentWidget()) w = w->parentWidget()->window();
  return w->isVisible() ? w : nullptr;
}

// Pops the window off the running stack on every way out of run().
struct Running {
  explicit Running(QDialog& d) { st().running.emplace_back(&d); }
  ~Running() {
    auto& r = st().running;
    // Nested runs end innermost first, so the last entry is this object's own.
    if (!r.empty()) r.pop_back();
  }
};

QString classOf(const QDialog& d) { return QString::fromLatin1(d.metaObject()->className()); }

bool matches(const QDialog& d, const QString& want) {
  if (want.isEmpty()) return true;
  QString cls = classOf(d);
  // For "ui::Foo" sep is 2 and bare is "Foo", so a script may name either.
  int sep = cls.lastIndexOf(QLatin1String("::"));
  QString bare = sep < 0 ? cls : cls.mid(sep + 2);
  return want == cls || want == bare || want == d.objectName();
}

int ownResult(QDialog& d) {
  if (auto* f = dynamic_cast<ModalResultHolder*>(&d)) return f->modalResult();
  return d.result();
}
}  // namespace

// Sets the result without running close handlers a second time.
void Modal::settle(QDialog& d, int r) {
  // A window still open is closed through done(), which hides it and sends its signals. One that
  // the script has closed already, or that was never shown, only has its result set.
  if (d.isVisible()) {
    d.done(r);
    return;
  }
  d.setResult(r);
  if (auto* f = dynamic_cast<ModalResultHolder*>(&d)) f->modalResult_ = r;
}

bool Modal::testMode() {
  // On the offscreen platform setTestMode(false) has no effect.
  return st().testMode || QGuiApplication::platformName() == QLatin1String("offscreen");
}
void Modal::setTestMode(bool on) { st().testMode = on; }

void Modal::expect(const QString& windowClass, Script script) {
  st().queue.push_back({windowClass, std::move(script)});
}
void Modal::setScript(Script script) { st().standing = std::move(script); }
int Modal::pending() { return int(st().queue.size()); }
bool Modal::expects(const QDialog& dialog) {
  const State& s = st();
  // An unnamed script at the front gives false here, though run() would hand it the window.
  return !s.queue.empty() && !s.queue.front().window.isEmpty() &&
         matches(dialog, s.queue.front().window);
}
void Modal::reset() {
  // Test mode, the main window and the stack of running windows stay as they are.
  State& s = st();
  s.queue.clear();
  s.standing = {};
  s.shown.clear();
  s.unanswered.clear();
  forgetClosed();
}
QStringList Modal::shown() { return st().shown; }
QStringList Modal::unanswered() { return st().unanswered; }

QWidget* Modal::currentWindow() {
  if (QWidget* w = openWindow(QApplication::activeModalWidget())) return w;
  const auto& r = st().running;
  for (auto it = r.rbegin(); it != r.rend(); ++it)
    if (QWidget* w = openWindow(it->data())) return w;
  if (QWidget* w = openWindow(QApplication::activeWindow())) return w;
  return openWindow(st().main.data());
}

void Modal::setMainWindow(QWidget* w) { st().main = w; }

void Modal::closed(const QWidget& w, QWidget* over) {
  watchInput();
  State& s = st();
  s.closedPlace = w.frameGeometry();
  s.closedOver = over;
  s.closedSet = true;
}

QRect Modal::placeFor(QWidget* owner) {
  const State& s = st();
  // Without an owner the stored place is used, whatever window it was over.
  if (s.closedSet && (!owner || s.closedOver == owner)) return s.closedPlace;
  return owner ? owner->window()->frameGeometry() : QRect();
}

void Modal::placeOver(QWidget& w, QWidget* owner) { centreOver(w, owner, placeFor(owner)); }

void Modal::placeCentred(QWidget& w, QWidget* owner) {
  centreOver(w, owner, owner ? owner->window()->frameGeometry() : QRect());
}

void Modal::centreOver(QWidget& w, QWidget* owner, const QRect& place) {
  if (place.isNull()) return;  // the toolkit centres it on the screen
  QScreen* screen = QGuiApplication::screenAt(place.center());
  if (!screen) screen = owner ? owner->screen() : w.screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // The frame is not there before the window is shown: it is taken as wide
  // as the owner's.
  QSize frame = w.frameGeometry().size() - w.geometry().size();
  if (frame.isEmpty() && owner)
    frame = owner->window()->frameGeometry().size() - owner->window()->geometry().size();
  const QSize size = w.size() + frame.expandedTo(QSize(0, 0));
  auto axis = [](int centre, int len, int start, int lo, int hi) {
    const int centred = centre - len / 2;
    // hi - len falls below lo when the window is larger than the room; max keeps the bounds of
    // std::clamp in order. With lo 0 and hi 1920, a length of 400 centred on 960 starts at 760;
    // centred on 100 it would start at -100, so the place's own edge is taken instead.
    const int last = std::max(lo, hi - len);
    if (centred < lo) return std::clamp(start, lo, last);
    return std::clamp(centred, lo, last);
  };
  // right() and bottom() of a QRect name the last pixel inside, so 1 is added to get the end.
  w.move(axis(place.center().x(), size.width(), place.left(), room.left(), room.right() + 1),
         axis(place.center().y(), size.height(), place.top(), room.top(), room.bottom() + 1));
}

FocusReturn::FocusReturn() {
  QWidget* w = Modal::currentWindow();
  window_ = w;
  if (w) focus_ = w->focusWidget();
}

FocusReturn::~FocusReturn() {
  QWidget* w = window_;
  if (!w || !w->isVisible()) w = Modal::currentWindow();
  if (!w || QApplication::closingDown()) return;
  QWidget* f = w->focusWidget();
  // The focus is moved only when the window has no visible focus control of its own, and only to a
  // remembered control that lives in this same window, not in another one that took its place.
  if ((!f || !f->isVisible()) && focus_ && focus_->window() == w && focus_->isVisible() &&
      focus_->isEnabled())
    focus_->setFocus(Qt::ActiveWindowFocusReason);
  w->activateWindow();
}

int Modal::run(QDialog& dialog) {
  FocusReturn back;
  // Declared after back and before onStack: the dialog is off the stack when its place is
  // recorded, and both are done before back looks for the window to activate. shown stays false
  // for a window refused in test mode, so no place is recorded for it.
  struct Closed {
    QDialog& d;
    FocusReturn& back;
    bool shown = false;
    ~Closed() {
      if (shown) Modal::closed(d, back.window());
    }
  } closed{dialog, back};
  Running onStack(dialog);
  if (!testMode()) {
    closed.shown = true;
    int r = dialog.exec();
    if (auto* f = dynamic_cast<ModalResultHolder*>(&dialog)) return f->modalResult();
    return r;
  }
  State& s = st();
  QString cls = classOf(dialog);
  s.shown << cls;
  Script script;
  if (!s.queue.empty()) {
    // Taken off the queue before it runs, as the script may open further windows that take the
    // next entries. A mismatch uses the entry up too.
    Entry e = std::move(s.queue.front());
    s.queue.pop_front();
    if (!matches(dialog, e.window)) {
      s.unanswered << QStringLiteral("%1 (čekáno %2)").arg(cls, e.window);
      qCritical("Modal::run: window %s came where a script for %s waits", qPrintable(cls),
                qPrintable(e.window));
      settle(dialog, mrCancel);
      return mrCancel;
    }
    script = std::move(e.script);
  } else {
    // Copied, not moved: it answers later windows as well.
    script = s.standing;
  }
  if (!script) {
    s.unanswered << cls;
    qCritical("Modal::run: no script answers window %s", qPrintable(cls));
    settle(dialog, mrCancel);
    return mrCancel;
  }
  // Shown without exec(), so no event loop waits here; the script is called directly and may
  // itself close the window.
  dialog.setVisible(true);
  dialog.activateWindow();
  closed.shown = true;
  int r = script(dialog);
  // OwnResult is turned into the window's result first; otherwise settle() would set -1.
  if (r == OwnResult) r = ownResult(dialog);
  settle(dialog, r);
  return r;
}

}  // namespace ui
