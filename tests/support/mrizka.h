#pragma once
// What a grid shows, read through its model as the tests compare it.

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

#include "platform/db/dataset.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/support/keys.h"

namespace mrizka {

// The values of one field in every row the grid shows; none without a model.
inline QStringList Sloupec(ui::Grid* g, const char* pole) {
  QStringList out;
  ui::DatasetModel* m = g->datasetModel();
  if (!m) return out;
  const int fi = m->dataset()->fieldIndex(QString::fromLatin1(pole));
  for (int r = 0; r < m->rowCount(); ++r) out << m->rowValues(r).value(fi).toString();
  return out;
}

// The texts one field's column shows in every row of the grid; none when
// the grid shows no such column.
inline QStringList Texty(ui::Grid* g, const char* pole) {
  QStringList out;
  ui::DatasetModel* m = g->datasetModel();
  if (!m) return out;
  const int fi = m->dataset()->fieldIndex(QString::fromLatin1(pole));
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->fieldOf(c) == fi)
      for (int r = 0; r < m->rowCount(); ++r) out << m->text(r, c);
  return out;
}

// The grid stands on the row whose field pole holds hodnota: its current
// row shows it and is the model's current row; once the model has counted
// its rows (celkem), that row is at misto and shows it still. Fatal when
// the count never comes (call it in ASSERT_NO_FATAL_FAILURE).
inline void StojiNa(ui::Grid* g, const char* pole, const QString& hodnota, int misto, int celkem) {
  ui::DatasetModel* m = g->datasetModel();
  ASSERT_NE(m, nullptr);
  ui::DatasetWindow* win = g->datasetWindow();
  const int fi = m->dataset()->fieldIndex(QString::fromLatin1(pole));
  auto shown = [&] {
    const QModelIndex i = g->currentIndex();
    return i.isValid() ? m->rowValues(win->toModel(i.row())).value(fi).toString() : QStringLiteral("<none>");
  };
  EXPECT_EQ(shown(), hodnota) << "the grid's current row";
  EXPECT_EQ(win->toModel(g->currentIndex().row()), m->currentRow());
  // Its place in the order, once counted.
  for (int i = 0; i < 4000 && !m->countKnown(); ++i) QTest::qWait(5);
  ASSERT_TRUE(m->countKnown());
  EXPECT_EQ(m->rowCount(), celkem);
  EXPECT_EQ(m->currentRow(), misto);
  EXPECT_EQ(shown(), hodnota);
}

// The next window of class W (a list whose grid is Grid) is answered by
// act, then Esc in its grid closes it.
template <class W>
void Seznam(const std::function<void(W&)>& act) {
  ui::Modal::expect(QString::fromLatin1(W::staticMetaObject.className()), [act](QDialog& d) {
    auto* w = dynamic_cast<W*>(&d);
    EXPECT_NE(w, nullptr);
    if (!w) return int(ui::mrCancel);
    EXPECT_TRUE(activate(&d));
    act(*w);
    QTest::keyClick(w->Grid, Qt::Key_Escape);
    return int(ui::Modal::OwnResult);
  });
}

}  // namespace mrizka
