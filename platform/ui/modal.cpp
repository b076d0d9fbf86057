#include "platform/ui/modal.h"

#include <QDialog>
#include <QGuiApplication>
#include <deque>

#include "platform/ui/form.h"

namespace ui {
namespace {
struct Entry {
  QString window;
  Modal::Script script;
};
struct State {
  std::deque<Entry> queue;
  Modal::Script standing;
  bool testMode = false;
  QStringList shown, unanswered;
};
State& st() {
  static State s;
  return s;
}

QString classOf(const QDialog& d) { return QString::fromLatin1(d.metaObject()->className()); }

bool matches(const QDialog& d, const QString& want) {
  if (want.isEmpty()) return true;
  QString cls = classOf(d);
  int sep = cls.lastIndexOf(QLatin1String("::"));
  QString bare = sep < 0 ? cls : cls.mid(sep + 2);
  return want == cls || want == bare || want == d.objectName();
}

int ownResult(QDialog& d) {
  if (auto* f = qobject_cast<Form*>(&d)) return f->modalResult();
  return d.result();
}
}  // namespace

// Sets the result without running close handlers a second time.
void Modal::settle(QDialog& d, int r) {
  if (d.isVisible()) {
    d.done(r);
    return;
  }
  d.setResult(r);
  if (auto* f = qobject_cast<Form*>(&d)) f->modalResult_ = r;
}

bool Modal::testMode() {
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
  return !s.queue.empty() && !s.queue.front().window.isEmpty() &&
         matches(dialog, s.queue.front().window);
}
void Modal::reset() {
  State& s = st();
  s.queue.clear();
  s.standing = {};
  s.shown.clear();
  s.unanswered.clear();
}
QStringList Modal::shown() { return st().shown; }
QStringList Modal::unanswered() { return st().unanswered; }

int Modal::run(QDialog& dialog) {
  if (!testMode()) {
    int r = dialog.exec();
    if (auto* f = qobject_cast<Form*>(&dialog)) return f->modalResult();
    return r;
  }
  State& s = st();
  QString cls = classOf(dialog);
  s.shown << cls;
  Script script;
  if (!s.queue.empty()) {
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
    script = s.standing;
  }
  if (!script) {
    s.unanswered << cls;
    qCritical("Modal::run: no script answers window %s", qPrintable(cls));
    settle(dialog, mrCancel);
    return mrCancel;
  }
  dialog.show();
  dialog.activateWindow();
  int r = script(dialog);
  if (r == OwnResult) r = ownResult(dialog);
  settle(dialog, r);
  return r;
}

}  // namespace ui
