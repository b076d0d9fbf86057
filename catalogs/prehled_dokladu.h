#pragma once
// What the overviews of the documents of a kind have in common: a list of
// the kind's header table with a navigator, the buttons "F2 Nový",
// "F4 Oprava", "F5 Hledej" and "F8 Tisk" (run by a click and by their key
// alike), the menu "Doklady" and "Hledej", a status bar; "F4 Oprava" as
// the current row allows; the position of the window for the pickers of
// its documents.

#include <functional>
#include <vector>

#include "platform/ui/datasetmodel.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QEvent;
class QHBoxLayout;
class QMenu;
class QMenuBar;
class QPushButton;

class TPrehledDokladu : public ui::Form {
  Q_OBJECT
 public:
  ~TPrehledDokladu() override;

  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
  ui::StatusBar* StatusBar = nullptr;
  QMenuBar* Menu = nullptr;
  QPushButton* Button1 = nullptr;  // "F2 Nový"
  QPushButton* Button2 = nullptr;  // "F4 Oprava"
  QPushButton* Button3 = nullptr;  // "F5 Hledej"
  QPushButton* Button4 = nullptr;  // "F8 Tisk"
  QMenu* MenuDoklady = nullptr;    // "Doklady"

  // The F4 button as the current row allows.
  void NastavOpravu();
  // The header table the window lists (nullptr before it is built).
  db::Table* tabulka() const { return h_; }

 protected:
  struct Prikazy {
    std::function<void()> novy, oprava, hledej, tisk;
  };
  explicit TPrehledDokladu(QWidget* parent);

  // Builds the window over h (shown when it is open) with sloupce; the menu
  // ends with "Hledej", for the kind to add to. When the window goes, its
  // height is remembered under vyska (0: not remembered), a header left in
  // edit state is dropped and zavri closes the table.
  void postav(db::Table& h, const std::vector<ui::GridColumn>& sloupce, const Prikazy& prikazy,
              int vyska, std::function<void()> zavri);

  // The end of a kind's constructor: the window at its remembered height
  // (else vychozi), F4 as the row allows, the focus in the list.
  void usad(int vychozi);

  bool event(QEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  // The current document may be opened for correction.
  virtual bool smiOpravit() const = 0;
  // The table is open, has a row and no header is being edited.
  bool maRadek() const;

  QHBoxLayout* Nastroje = nullptr;  // the navigator and the buttons

  // What runs when a command ends, however it ends.
  class NaKonci {
   public:
    explicit NaKonci(std::function<void()> fn) : fn_(std::move(fn)) {}
    ~NaKonci();

   private:
    std::function<void()> fn_;
  };
  // The document content of the central module, open while a command runs.
  static void otevriDokladObsah();
  static void zavriDokladObsah();
  // Runs a command on the header table, when smi: the document content is
  // open while it runs, a header left in insert or edit state is dropped
  // when it ends, however it ends (an error shows "Ošetření vyjímky"); then
  // F4 as the row allows and the focus back in the list.
  void sHlavickou(bool smi, const std::function<void(db::Table&)>& fn);

 private:
  db::Table* h_ = nullptr;
  int vyska_ = 0;
  std::function<void()> zavri_;
};
