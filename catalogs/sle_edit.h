#pragma once
// Discounts of a customer or of one of its sites, per item card (SLK0000)
// and per item group (SLS0000): the two editors and the pair of lists that
// the customer and site editors show on their price pages.

#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;
class THolbekDBDateEdit;

// "Editace slevy na kartu": edits the current row of Data->ffSlevaKarta,
// which the opener has put into insert or edit state. "Zapiš" checks the
// row and stores it; a refused or failed store keeps the editor open.
class TPolozkaSlevaKarta : public ui::Form {
  Q_OBJECT
 public:
  explicit TPolozkaSlevaKarta(QWidget* parent = nullptr);

  bool Zapis();

  TDBEditLumeta* EditKarta = nullptr;
  QLabel* LabelNazev = nullptr;
  TDBEditLumeta* EditCenik = nullptr;
  TDBEditLumeta* EditSleva = nullptr;
  THolbekDBDateEdit* EditPlatnost = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QPushButton* ButtonZapis = nullptr;
};

// "Sleva na skupinu sortimentu": edits the current row of
// Data->ffSlevaSkupina in the same way.
class TPolozkaSlevaSkupina : public ui::Form {
  Q_OBJECT
 public:
  explicit TPolozkaSlevaSkupina(QWidget* parent = nullptr);

  bool Zapis();
  // The group button: the group picker on the current group.
  void VyberSkupiny();

  TDBEditLumeta* EditSkupina = nullptr;
  QLabel* LabelNazev = nullptr;
  TDBEditLumeta* EditSleva = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QPushButton* ButtonZapis = nullptr;
};

// The card and group discount lists of one customer (site "000") or one
// site, on the shared discount tables restricted to its rows. The tables'
// former state comes back when the object goes.
class TSlevyOdberatele : public QObject {
  Q_OBJECT
 public:
  // editor: the customer or site editor (the discount editors are placed
  // from its corner); cenik gives the customer's rental price list, which a
  // new row belongs to.
  TSlevyOdberatele(ui::Form* editor, const QString& ext, const QString& pos,
                   std::function<QString()> cenik);
  ~TSlevyOdberatele() override;

  // The pages with the lists and their buttons.
  QWidget* StrankaKarty() const { return stranaKarty_; }
  QWidget* StrankaSkupiny() const { return stranaSkupiny_; }

  void NovaKarta();
  void OpravaKarty();
  void NovaSkupina();
  void OpravaSkupiny();

  ui::Grid* GridKarty = nullptr;
  ui::Grid* GridSkupiny = nullptr;
  QPushButton* ButtonNovaKarta = nullptr;
  QPushButton* ButtonOpravaKarty = nullptr;
  QPushButton* ButtonNovaSkupina = nullptr;
  QPushButton* ButtonOpravaSkupiny = nullptr;

 private:
  ui::Form* editor_;
  QString ext_, pos_;
  std::function<QString()> cenik_;
  QWidget* stranaKarty_ = nullptr;
  QWidget* stranaSkupiny_ = nullptr;
  std::unique_ptr<db::TableState> stavKarty_, stavSkupiny_;
};
