#pragma once
// The frames of the list windows and of the store's document windows.

#include <initializer_list>
#include <vector>

#include "platform/ui/datasetmodel.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A list window: the grid "Grid" and its navigator over one dataset.
class TOknoSeznamu : public ui::Form {
  Q_OBJECT
 public:
  ~TOknoSeznamu() override;

  ui::Grid* Grid = nullptr;
  ui::Navigator* Navigator = nullptr;

 protected:
  explicit TOknoSeznamu(QWidget* parent) : ui::Form(parent) {}

  // The grid with the columns sloupce (none: every visible field) and the
  // navigator (moves only), both bound to ds when it is open.
  void sestavSeznam(db::Dataset& ds, const std::vector<ui::GridColumn>& sloupce = {});
};

// A document window of the store (stock, loan and money documents,
// quotations): the line grid with its navigator, the number in the footer
// and the buttons "F2 Nová", "F4 Oprava", "F8 Tisk" and "Ukončení", laid
// out under the window's own header.
class TOknoDokladu : public ui::Form {
  Q_OBJECT
 public:
  ~TOknoDokladu() override;

  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
  QLabel* LabelCislo = nullptr;    // the document's number
  QPushButton* Button1 = nullptr;  // "F2 Nová"
  QPushButton* Button2 = nullptr;  // "F4 Oprava"
  QPushButton* Button3 = nullptr;  // "F8 Tisk"
  QPushButton* Button4 = nullptr;  // "Ukončení"

 protected:
  explicit TOknoDokladu(QWidget* parent) : ui::Form(parent) {}

  // Under what lay holds: the navigator's row, the line grid, and the
  // footer with the widgets pata from the left and the four buttons at its
  // right end.
  void sestavTelo(QVBoxLayout* lay, std::initializer_list<QWidget*> pata);
};

// The customer rows of a document header on panel: "Číslo odběratele" with
// the customer and site fields, then the name, the street, and the town
// with the post code. The rows from 4 on are the caller's.
QGridLayout* RadkyOdberatele(QWidget* panel, QWidget* odberatel, QWidget* pobocka, QLabel* nazev,
                             QLabel* ulice, QLabel* mesto, QLabel* psc);
