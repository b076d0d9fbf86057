#include "platform/ui/menus.h"

#include <QAction>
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

}  // namespace

void menuKeys(QWidget* window, QMenuBar* bar) {
  giveMenuLetters(bar);
  window->installEventFilter(new LettersOnShow(bar));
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
