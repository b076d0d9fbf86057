#include "platform/ui/menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <vector>

#include "platform/ui/form.h"

namespace ui {
namespace {

bool plain(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }
// The underline of the letter runs into its tail.
bool descends(QChar c) { return QStringLiteral("gjpqy").contains(c); }

// Where the text's Alt letter stands (after its '&'), or -1.
qsizetype letterAt(const QString& t) {
  for (qsizetype i = 0; i + 1 < t.size(); ++i) {
    if (t.at(i) != u'&') continue;
    if (t.at(i + 1) == u'&') {
      ++i;  // a '&' of the text itself
      continue;
    }
    return i + 1;
  }
  return -1;
}

}  // namespace

QString withMenuLetter(const QString& text, QString& taken) {
  const qsizetype at = letterAt(text);
  if (at >= 0) {
    const QChar c = text.at(at).toLower();
    if (!taken.contains(c)) {
      taken += c;
      return text;
    }
  }
  // The text without its mark, then the best free letter marked.
  QString t = text;
  if (at >= 0) t.remove(at - 1, 1);
  std::vector<qsizetype> initials, others;
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (!t.at(i).isLetterOrNumber()) continue;
    const bool initial = i == 0 || !t.at(i - 1).isLetterOrNumber();
    (initial ? initials : others).push_back(i);
  }
  const std::function<bool(qsizetype)> kinds[] = {
      [&](qsizetype i) { return plain(t.at(i)) && t.at(i).isLetter() && !descends(t.at(i)); },
      [&](qsizetype i) { return plain(t.at(i)) && t.at(i).isLetter(); },
      [&](qsizetype i) { return t.at(i).isLetter(); },
      [&](qsizetype i) { return t.at(i).isDigit(); },
  };
  for (const auto& kind : kinds)
    for (const std::vector<qsizetype>* where : {&initials, &others})
      for (qsizetype i : *where) {
        const QChar c = t.at(i).toLower();
        if (!kind(i) || taken.contains(c)) continue;
        taken += c;
        return t.left(i) + QLatin1Char('&') + t.mid(i);
      }
  return t;  // every letter of the text is taken
}

namespace {

void lettersOf(const QList<QAction*>& actions) {
  QString taken;
  // Letters given already stand first; the rest take what is free.
  for (QAction* a : actions)
    if (!a->isSeparator() && letterAt(a->text()) >= 0) a->setText(withMenuLetter(a->text(), taken));
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    if (letterAt(a->text()) < 0) a->setText(withMenuLetter(a->text(), taken));
    if (a->menu()) lettersOf(a->menu()->actions());
  }
}

}  // namespace

void giveMenuLetters(QMenu* menu) {
  if (menu) lettersOf(menu->actions());
}

void giveMenuLetters(QMenuBar* bar) {
  if (bar) lettersOf(bar->actions());
}

void openFirstMenu(QMenuBar* bar) {
  if (!bar) return;
  if (bar->activeAction()) {
    // F10 again closes the open menu, as in other programs.
    bar->setActiveAction(nullptr);
    return;
  }
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->isEnabled() && a->menu()) {
      bar->setActiveAction(a);  // opens the menu under its title
      return;
    }
}

namespace {

// Items added after the bar was set up get their letters when the window
// shows.
class LettersOnShow : public QObject {
 public:
  explicit LettersOnShow(QMenuBar* bar) : QObject(bar), bar_(bar) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) giveMenuLetters(bar_);
    return false;
  }

 private:
  QMenuBar* bar_;
};

// The bar highlights a command of its own with no menu open, and the keys
// then go to the window's focused field, which would take them as its own.
// Only a highlight the arrows made counts: the mouse resting on a command
// highlights it too, and Enter in a field must not run it then.
class BarCommandKeys : public QObject {
 public:
  explicit BarCommandKeys(QMenuBar* bar) : QObject(bar), bar_(bar) {}
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::Wheel:
        byKeys_ = false;
        return false;
      case QEvent::KeyPress:
        break;
      default:
        return false;
    }
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
      byKeys_ = QApplication::activePopupWidget() || bar_->activeAction();
      return false;
    }
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Space)
      return false;
    if (!byKeys_ || QApplication::activePopupWidget() || !bar_->isVisible() ||
        !bar_->window()->isActiveWindow())
      return false;
    QAction* a = bar_->activeAction();
    if (!a || a->menu() || !a->isEnabled() || a->isSeparator()) return false;
    byKeys_ = false;
    bar_->setActiveAction(nullptr);
    a->trigger();
    return true;
  }

 private:
  QMenuBar* bar_;
  bool byKeys_ = false;
};

}  // namespace

void barCommandKeys(QMenuBar* bar) {
  if (bar) qApp->installEventFilter(new BarCommandKeys(bar));
}

void menuKeys(QWidget* window, QMenuBar* bar) {
  giveMenuLetters(bar);
  window->installEventFilter(new LettersOnShow(bar));
  barCommandKeys(bar);
  if (auto* f = qobject_cast<Form*>(window)) {
    f->addKey(Qt::Key_F10, [bar] { openFirstMenu(bar); });
    return;
  }
  auto* key = new QAction(window);
  key->setShortcut(QKeySequence(Qt::Key_F10));
  key->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(key, &QAction::triggered, window, [bar] { openFirstMenu(bar); });
  window->addAction(key);
}

}  // namespace ui
