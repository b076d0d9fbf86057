#pragma once
// The frame shared by the customer and site editors: the pages "Základní
// údaje", "Obchodní údaje" and the price page with its sub-pages (basic
// prices, card discounts, group discounts), "Storno" and "Zapiš", F2 and F4
// on the discount lists, and the check and store of the edited row.

#include <QString>
#include <functional>
#include <memory>

#include "catalogs/editor_casti.h"
#include "platform/ui/form.h"

class QPushButton;
class QTabWidget;
class TDBEditLumeta;
class TSlevyOdberatele;
enum class Ciselnik;
namespace db {
class Table;
}

class TEditorOdberatele : public ui::Form {
  Q_OBJECT
 public:
  ~TEditorOdberatele() override;

  // The opener's store of the checked row; false keeps the editor open (the
  // routine has shown why). Unset: the row is posted.
  std::function<bool()> Ulozit;
  // A failed Ulozit ends the command: the editor closes with Cancel.
  bool KonecPriChybe = false;

  // A new row: only the basic prices, no discount pages.
  void SkryjSlevy();
  // The window's controls that are not bound to the row (check box, price
  // model) set from the row.
  virtual void NactiVolby() {}

  // "Zapiš": checks the row, sets the flags of the window's controls,
  // stores; true when stored.
  bool Zapis();

  QTabWidget* Stranky = nullptr;
  QTabWidget* PodStranky = nullptr;  // "Základní ceny", "Slevy na kartu", "Slevy na skupinu"
  QWidget* StrankaZakladni = nullptr;
  QWidget* StrankaObchodni = nullptr;
  QWidget* StrankaZakladniCeny = nullptr;
  QWidget* StrankaSlevyKarta = nullptr;
  QWidget* StrankaSlevySkupina = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QPushButton* ButtonZapis = nullptr;

  TSlevyOdberatele* Slevy() const { return slevy_.get(); }

 protected:
  // What the edited table differs in.
  struct Popis {
    const char* nazevPole;  // may not be empty
    QString prazdnyNazev;   // the message when it is
    const char* slevaPole;  // the discount in %
    QString nelzeUlozit;    // the message of a failed post
  };
  TEditorOdberatele(db::Table& t, Popis popis, QWidget* parent);

  TDBEditLumeta* pole(const char* field, const char* name);
  // Builds the pages and the window. nazev and sleva are the fields that
  // Zapis checks, prvni gets the focus when the window opens.
  void sestav(const RadkyPoli& zakladni, const RadkyPoli& obchodni, const RadkyPoli& ceny,
              const QString& titulCen, TDBEditLumeta* nazev, TDBEditLumeta* sleva,
              QWidget* prvni);
  // The code check and the list button of a code field; bezStorna: the
  // check is skipped while "Storno" has the focus; muzePrazdne: the field
  // may stay empty (an empty field passes without the picker).
  void kodovePole(TDBEditLumeta* edit, const char* field, Ciselnik seznam, int dx, int dy,
                  bool bezStorna, bool muzePrazdne = false);
  // The discount lists of the customer (pos "000") or the site on the
  // discount pages; cenik gives the rental price list of a new row.
  void zobrazSlevy(const QString& ext, const QString& pos, std::function<QString()> cenik);
  // Writes the flags of the window's controls into the row before it is stored.
  virtual void zapisVolby() {}
  // The town field, which gets the focus when "Zapiš" finds the name empty.
  void setPoleMesta(QWidget* mesto) { mesto_ = mesto; }

  void showEvent(QShowEvent* e) override;

  QWidget* strankaCen_ = nullptr;

 private:
  void klavesa(bool nova);

  db::Table& t_;
  Popis popis_;
  TDBEditLumeta* nazev_ = nullptr;
  TDBEditLumeta* sleva_ = nullptr;
  QWidget* prvni_ = nullptr;
  QWidget* mesto_ = nullptr;
  std::unique_ptr<TSlevyOdberatele> slevy_;
};
