#pragma once
// Driving the windows of the whole program by keys: the fields named as the
// walks name them, and what the user does in a window to go on.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/modal.h"
#include "tests/support/keys.h"

namespace e2e {

// A field of the walk: the object name of the control that has the focus
// (a button without a name by its text, in brackets) and what is typed.
struct Pole {
  const char* jmeno;
  const char* text = nullptr;
};

// A window on the way to the walked one and what the user does there to go
// on; once the next window has closed the window is closed with Esc.
struct Krok {
  const char* trida;
  std::function<void(QDialog&)> akce;
};

inline QString jmenoPole(const QWidget* w) {
  if (!w) return QStringLiteral("(nic)");
  if (!w->objectName().isEmpty()) return w->objectName();
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    return QLatin1Char('[') + b->text() + QLatin1Char(']');
  return QString::fromLatin1(w->metaObject()->className());
}

inline QWidget* pole(QDialog& d, const char* jmeno) {
  for (QWidget* w : d.findChildren<QWidget*>())
    if (jmenoPole(w) == QString::fromUtf8(jmeno)) return w;
  return nullptr;
}

// Types into the named fields (each left with Tab), then presses the keys.
inline std::function<void(QDialog&)> vypln(
    std::vector<std::pair<const char*, const char*>> texty, std::vector<Qt::Key> klavesy) {
  return [texty, klavesy](QDialog& d) {
    for (const auto& [jmeno, text] : texty) {
      auto* e = qobject_cast<QLineEdit*>(pole(d, jmeno));
      ASSERT_NE(e, nullptr) << jmeno;
      typeInto(e, QString::fromUtf8(text));
    }
    for (Qt::Key k : klavesy) {
      if (!d.isVisible()) return;
      if (QGuiApplication::focusWindow() != d.windowHandle()) {
        ASSERT_TRUE(activate(&d));
      }
      press(k);
    }
  };
}
inline std::function<void(QDialog&)> vypln(
    std::vector<std::pair<const char*, const char*>> texty, Qt::Key klavesa) {
  return vypln(std::move(texty), std::vector<Qt::Key>{klavesa});
}
// Clicks the named button.
inline std::function<void(QDialog&)> stiskni(const char* jmeno) {
  return [jmeno](QDialog& d) {
    auto* b = qobject_cast<QAbstractButton*>(pole(d, jmeno));
    ASSERT_NE(b, nullptr) << jmeno;
    click(b);
  };
}
// The next window of the class: activated, acted on, its own result kept.
inline void okno(const char* cls, std::function<void(QDialog&)> akce) {
  ui::Modal::expect(QString::fromLatin1(cls), [cls, akce](QDialog& d) {
    EXPECT_TRUE(activate(&d)) << cls;
    akce(d);
    return ui::Modal::OwnResult;
  });
}
// A print dialog confirmed by Enter on "Tisk", its preview box ticked.
inline void naNahled(QDialog& v) {
  for (QCheckBox* c : v.findChildren<QCheckBox*>())
    if (c->text() == QString::fromUtf8("Náhled před tiskem")) c->setChecked(true);
  QPushButton* tisk = nullptr;
  for (QPushButton* b : v.findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Tisk")) tisk = b;
  ASSERT_NE(tisk, nullptr);
  tisk->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
}
inline std::function<void(QDialog&)> klavesa(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  return [k, m](QDialog&) { press(k, m); };
}

}  // namespace e2e
