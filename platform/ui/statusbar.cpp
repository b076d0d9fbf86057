/*
 * Shows key states and a clock in status bar panes and lets the rest of the program put a message
 * on the main bar. The key states are shared by the bars in one KeyStates object: an
 * application-wide filter flips them, and refreshAll() redraws the listed bars. A bar lists itself
 * on construction and leaves the list in its destructor. The main bar is held by a QPointer, so
 * tell() and tellFile() return false when none is registered or it has been destroyed.
 */
#include "platform/ui/statusbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "platform/text/clock.h"
#include "platform/text/format.h"

namespace ui {
namespace {

struct KeyStates {
  bool caps = false, num = false, ins = true;
  // When set, it is asked instead of the three flags above.
  std::function<bool(StatusBar::LockKey)> reader;
  QList<QPointer<StatusBar>> bars;
};
KeyStates& ks() {
  static KeyStates s;
  return s;
}

void refreshAll() {
  for (const auto& b : ks().bars)
    if (b) b->refresh();
}

// Follows the lock keys pressed anywhere in the application.
class LockTracker : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    // The application filter also sees the key press sent to the QWindow; the widget test leaves
    // that one out, so it does not flip the state too.
    if (ev->type() == QEvent::KeyPress && obj->isWidgetType()) {
      auto* ke = static_cast<QKeyEvent*>(ev);
      // A key held down counts once, and combinations such as Ctrl+Insert or Shift+Insert leave
      // the insert state alone.
      if (!ke->isAutoRepeat() && ke->modifiers() == Qt::NoModifier) {
        KeyStates& s = ks();
        switch (ke->key()) {
          case Qt::Key_CapsLock: s.caps = !s.caps; refreshAll(); break;
          case Qt::Key_NumLock: s.num = !s.num; refreshAll(); break;
          case Qt::Key_Insert: s.ins = !s.ins; refreshAll(); break;
          default: break;
        }
      }
    }
    return false;
  }
};

void installTracker() {
  // The tracker dies with qApp, its parent, which clears the pointer. A second bar finds it set
  // and adds no second filter, which would flip each key back.
  static QPointer<LockTracker> t;
  if (t || !qApp) return;
  t = new LockTracker;
  t->setParent(qApp);
  qApp->installEventFilter(t);
}

}  // namespace

namespace {
QPointer<StatusBar>& mainBarRef() {
  static QPointer<StatusBar> b;
  return b;
}
}  // namespace

void StatusBar::setMainBar(StatusBar* bar) { mainBarRef() = bar; }
StatusBar* StatusBar::mainBar() { return mainBarRef(); }

bool StatusBar::tell(const QString& text, int ms) {
  StatusBar* b = mainBarRef();
  if (!b) return false;
  // A bar 300 pixels wide leaves 288 for the text; below a width of 52 the floor of 40 holds.
  const int room = std::max(40, b->width() - 12);
  const QString shown = b->fontMetrics().horizontalAdvance(text) > room
                            ? b->fontMetrics().elidedText(text, Qt::ElideMiddle, room)
                            : text;
  b->showMessage(shown, ms);
  return true;
}

bool StatusBar::tellFile(const QString& before, const QString& name, const QString& between,
                         const QString& folder, int ms) {
  StatusBar* b = mainBarRef();
  if (!b) return false;
  const QFontMetrics fm = b->fontMetrics();
  const int room = std::max(40, b->width() - 12);
  QString shown = before + name + between + folder;
  if (fm.horizontalAdvance(shown) > room) {
    // With 288 pixels of room and 200 taken by the parts before it, the folder gets 88. If what is
    // left can't hold even the width of "…/xx", between and folder are dropped together.
    const int forFolder = room - fm.horizontalAdvance(before + name + between);
    const QString ell = QStringLiteral("…");
    if (forFolder >= fm.horizontalAdvance(ell + QStringLiteral("/xx")))
      shown = before + name + between + fm.elidedText(folder, Qt::ElideMiddle, forFolder);
    else if (fm.horizontalAdvance(before + name) <= room)
      shown = before + name;
    else
      shown = fm.elidedText(before + name, Qt::ElideLeft, room);
  }
  b->showMessage(shown, ms);
  return true;
}

bool StatusBar::keyState(LockKey k) {
  KeyStates& s = ks();
  if (s.reader) return s.reader(k);
  return k == CapsLock ? s.caps : k == NumLock ? s.num : s.ins;
}

void StatusBar::setKeyState(LockKey k, bool on) {
  KeyStates& s = ks();
  (k == CapsLock ? s.caps : k == NumLock ? s.num : s.ins) = on;
  // While a reader is installed the flag is stored, but the panes go on showing the reader's
  // answer.
  refreshAll();
}

void StatusBar::setKeyStateReader(std::function<bool(LockKey)> reader) {
  // An empty function hands the states back to the flags, which the tracker has gone on flipping
  // meanwhile.
  ks().reader = std::move(reader);
  refreshAll();
}

StatusBar::StatusBar(QWidget* parent, int panes) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  if (panes & Text) {
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("paneText"));
    // Stretch 1 gives this pane the spare width. As a normal widget it is hidden while a temporary
    // message shows; the panes made by add() are permanent and stay visible.
    addWidget(text_, 1);
  }
  if (panes & Caps) caps_ = add(Caps, QStringLiteral("paneCaps"), 40);
  if (panes & Num) num_ = add(Num, QStringLiteral("paneNum"), 40);
  if (panes & Ins) ins_ = add(Ins, QStringLiteral("paneIns"), 40);
  if (panes & Clock) {
    clock_ = add(Clock, QStringLiteral("paneClock"), 120);
    // The widest date and time whole in the pane's font.
    const QString widest = text::Format::formatDate(QDate(2000, 12, 28)) + QLatin1Char(' ') +
                           text::Format::formatTime(QTime(20, 58, 58));
    // If the widest text takes 150 pixels and the frame 1 on each side, the pane gets 150 + 2 + 6
    // = 158; a shorter text leaves it at 120.
    clock_->setMinimumWidth(std::max(120, clock_->fontMetrics().horizontalAdvance(widest) +
                                              2 * clock_->frameWidth() + 6));
  }
  installTracker();
  ks().bars.append(this);
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &StatusBar::refresh);
  // Without a clock the timer stays stopped: the key panes are redrawn by refreshAll() when a
  // tracked state changes.
  if (clock_) timer_->start();
  refresh();
}

// Runs before the QObject part is destroyed, so a pointer made from this still equals the listed
// one.
StatusBar::~StatusBar() { ks().bars.removeAll(QPointer<StatusBar>(this)); }

QLabel* StatusBar::add(Pane, const QString& name, int minWidth) {
  auto* l = new QLabel(this);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignCenter);
  l->setMinimumWidth(minWidth);
  l->setFrameShape(QFrame::StyledPanel);
  l->setFrameShadow(QFrame::Sunken);
  addPermanentWidget(l);
  return l;
}

void StatusBar::setText(const QString& text) {
  // Without a text pane the text is dropped, and text() returns an empty string.
  if (text_) text_->setText(text);
}
QString StatusBar::text() const { return text_ ? text_->text() : QString(); }

QLabel* StatusBar::pane(Pane p) const {
  // Null also for a pane the constructor was not asked to make.
  switch (p) {
    case Text: return text_;
    case Caps: return caps_;
    case Num: return num_;
    case Ins: return ins_;
    case Clock: return clock_;
    default: return nullptr;
  }
}

void StatusBar::refresh() {
  // A lock that is off shows its name greyed, as key panes do.
  auto show = [](QLabel* l, const char* name, bool on) {
    if (!l) return;
    l->setText(QString::fromLatin1(name));
    l->setEnabled(on);
  };
  show(caps_, "CAPS", keyState(CapsLock));
  show(num_, "NUM", keyState(NumLock));
  show(ins_, "INS", keyState(InsertMode));
  if (clock_) {
    // Read once, so that the date and the time come from the same moment even around midnight.
    QDateTime now = text::Clock::now();
    clock_->setText(text::Format::formatDate(now.date()) + QLatin1Char(' ') +
                    text::Format::formatTime(now.time()));
  }
}

}  // namespace ui
