#pragma once
// What a grid shows, read through its model as the tests compare it.

#include <QString>
#include <QStringList>

#include "platform/db/dataset.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/grid.h"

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

}  // namespace mrizka
