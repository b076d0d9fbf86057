#pragma once
// The payments of one document ("Přehled úhrad"): a read-only list over the
// payments table as the caller leaves it (index "Do1", restricted to the
// document's number). The rental overviews show a loan's payments here;
// recording payments belongs to the sale invoices.

#include <QString>

#include "platform/ui/form.h"

class QWidget;

namespace db {
class Dataset;
}
namespace ui {
class Grid;
}

class TPrehledUhrad : public ui::Form {
  Q_OBJECT
 public:
  // vypisy: the payments table, opened and positioned by the caller.
  explicit TPrehledUhrad(db::Dataset& vypisy, QWidget* parent = nullptr);

  ui::Grid* DBGrid1 = nullptr;

  // The whole use of the rental overviews: the payments of doklad from
  // ffVypisy of TData, shown modally at left + 250, top + 30 of the opener;
  // the table is put back as it was (closed again when it was closed).
  // False with a message when the payments cannot be read.
  static bool UkazUhrady(const QString& doklad, QWidget* opener);
};
