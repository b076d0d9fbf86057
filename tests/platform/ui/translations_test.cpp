// Qt's own buttons and dialogs speak Czech once the catalogues are in.
#include "platform/ui/translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

namespace {

TEST(QtTranslations, StandardButtonsAndEditMenusAreCzech) {
  const QStringList loaded = ui::installCzechQtTranslations(*qApp);
  ASSERT_FALSE(loaded.isEmpty()) << "no Czech catalogue of Qt found (qt6-translations-l10n)";
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                       QDialogButtonBox::No | QDialogButtonBox::Save);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("Zrušit"));
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8("&Ano"));
  EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QString::fromUtf8("&Ne"));
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("Uložit"));
  // The edit menu of a line edit.
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QString::fromUtf8("&Kopírovat"));
  // The other tests of this program see Qt's own texts again.
  for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

}  // namespace
