#pragma once
// The fixture of the report dialogs: the main window they open beside and
// the commands a module registers for its menu, run as the menu runs them.

#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

#include "core/windows/zakladniform.h"
#include "platform/ui/modal.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/support/keys.h"

class DialogySestavFixture : public SestavyFixture {
 protected:
  using Prikaz = std::function<void(QWidget*)>;
  QWidget hlavni;
  std::map<QString, Prikaz> prikazy;

  void SetUp() override {
    SestavyFixture::SetUp();
    hlavni.move(120, 90);
  }
  // What a module's registration routine is given: the commands land in
  // prikazy.
  std::function<void(const QString&, Prikaz)> registrace() {
    return [this](const QString& id, Prikaz fn) { prikazy[id] = fn; };
  }
  // The registered commands are these, in order, and the main window knows
  // every one.
  void expectCommands(const QStringList& expected) {
    QStringList ids;
    for (const auto& [id, fn] : prikazy) ids << id;
    EXPECT_EQ(ids, expected);
    const QStringList known = TZakladniForm::commandIds();
    for (const QString& id : ids) EXPECT_TRUE(known.contains(id)) << id.toStdString();
  }
  // The menu command run from the main window; every window it was to
  // open has been answered.
  void run(const char* id) {
    ASSERT_TRUE(prikazy.count(QString::fromLatin1(id))) << id;
    prikazy[QString::fromLatin1(id)](&hlavni);
    EXPECT_EQ(ui::Modal::pending(), 0);
  }
  // Types over the whole text of the edit (a date edit too); the focus
  // stays in it.
  static void typeOver(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    typeKeys(e, text);
  }
};
