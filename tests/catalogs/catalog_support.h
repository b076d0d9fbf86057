#pragma once
// What the catalog fixtures share: driving controls by keys, the user's
// rights, rows of code lists, recorded messages, and scripted windows.

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "tests/core/tdatafixture.h"
#include "tests/support/keys.h"

class CatalogTestBase : public TDataFixture {
 protected:
  void grant(const char* right, int value = 1) {
    db::Table t(adminDatabase(), QStringLiteral("URS"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("URT"));
    if (t.findKey({QString::fromLatin1(right), data.UzivatelKod})) t.edit();
    else t.append();
    t["URS_URT"] = QString::fromLatin1(right);
    t["URS_KOD"] = data.UzivatelKod;
    t["URS_URS"] = value;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }

  // Rows of a code list: code and name.
  void fill(const char* key, std::pair<const char*, const char*> fields,
            std::initializer_list<std::pair<const char*, const char*>> rows) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    for (const auto& [code, name] : rows) {
      t.append();
      t[fields.first] = QString::fromUtf8(code);
      t[fields.second] = QString::fromUtf8(name);
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
  }

  static QStringList messages() { return ui::Messages::texts(); }

  // The next window of that class is answered by act, with the window's own
  // result (what its keys and buttons set). The window gets the keyboard
  // while the script acts. vratFokus: once it has closed, the window that
  // had the keyboard before gets it back (the offscreen platform activates
  // no window by itself).
  static void answerWindow(const QString& cls, std::function<void(QDialog&)> act,
                           bool vratFokus) {
    ui::Modal::expect(cls, [cls, act, vratFokus](QDialog& d) {
      QPointer<QWindow> before = QGuiApplication::focusWindow();
      EXPECT_TRUE(activate(&d)) << cls.toStdString();
      act(d);
      if (vratFokus && !d.isVisible() && before && before != d.windowHandle() &&
          before->isVisible()) {
        before->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == before; }));
      }
      return ui::Modal::OwnResult;
    });
  }
  // act on the window as its class W.
  template <class W>
  static std::function<void(QDialog&)> as(std::function<void(W&)> act) {
    return [act](QDialog& d) {
      auto* w = dynamic_cast<W*>(&d);
      ASSERT_NE(w, nullptr);
      act(*w);
    };
  }
};
