#pragma once
// What a window showed once a step of it stopped on a table that could not
// be read (ZtratTabulku): the editor as it stayed, and the message told.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include "platform/ui/form.h"
#include "platform/ui/messages.h"

// What an item editor showed once its step stopped on such a table: what
// was told, whether it stays open, whether the focus is on pole, and the
// text pole keeps.
struct ZastavenyEditor {
  QStringList zpravy;
  bool otevreno = false;
  bool naPoli = false;
  QString text;
};
inline ZastavenyEditor Zastaveny(ui::Form& e, QLineEdit* pole) {
  ZastavenyEditor z;
  z.zpravy = ui::Messages::texts();
  z.otevreno = e.modalResult() == ui::mrNone && e.isVisible();
  z.naPoli = QApplication::focusWidget() == pole;
  z.text = pole->text();
  return z;
}

// One message: the window's text, then the store's reason naming the table.
inline void OcekavejDuvod(const QStringList& zpravy, const QString& text, const QString& tabulka) {
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(zpravy[0].startsWith(text + QLatin1Char('\n'))) << zpravy[0].toStdString();
  EXPECT_TRUE(zpravy[0].contains(tabulka)) << zpravy[0].toStdString();
}
