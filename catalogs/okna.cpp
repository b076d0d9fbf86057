/*
 * Builds the shared parts of list and document windows and arranges widgets handed in by the
 * callers. Both destructors delete the grid and navigator themselves instead of leaving them to
 * the parent widget.
 */
#include "catalogs/okna.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/grid.h"
#include "platform/ui/navigator.h"

// The grid and the navigator go before the members of the window, whose
// rows they may show.
TOknoSeznamu::~TOknoSeznamu() { ui::deleteViews(Grid, Navigator); }

void TOknoSeznamu::sestavSeznam(db::Dataset& ds, const std::vector<ui::GridColumn>& sloupce) {
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  // A closed dataset leaves the grid and navigator unbound but existing, so layouts and focus
  // calls still work.
  if (ds.active()) Grid->setDataset(ds, sloupce);
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (ds.active()) Navigator->setDataset(&ds);
}

TOknoDokladu::~TOknoDokladu() { ui::deleteViews(DBGrid1, Navigator); }

void TOknoDokladu::sestavTelo(QVBoxLayout* lay, std::initializer_list<QWidget*> pata) {
  auto* nav = new QHBoxLayout;
  nav->addWidget(Navigator);
  nav->addStretch();
  auto* dole = new QHBoxLayout;
  for (QWidget* w : pata) dole->addWidget(w);
  dole->addStretch();
  // The four buttons, like DBGrid1 and Navigator, must be created by the derived window before
  // this call; their pointers start as null.
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) dole->addWidget(b);
  lay->addLayout(nav);
  lay->addWidget(DBGrid1);
  lay->addLayout(dole);
}

QGridLayout* RadkyOdberatele(QWidget* panel, QWidget* odberatel, QWidget* pobocka, QLabel* nazev,
                             QLabel* ulice, QLabel* mesto, QLabel* psc) {
  auto* g = new QGridLayout(panel);
  g->addWidget(new QLabel(QString::fromUtf8("Číslo odběratele")), 0, 0);
  g->addWidget(odberatel, 0, 1);
  g->addWidget(pobocka, 0, 2);
  // Name and street span all three columns; the town takes two and leaves the third for the post
  // code.
  g->addWidget(nazev, 1, 0, 1, 3);
  g->addWidget(ulice, 2, 0, 1, 3);
  g->addWidget(mesto, 3, 0, 1, 2);
  g->addWidget(psc, 3, 2);
  return g;
}
