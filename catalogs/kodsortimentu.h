#pragma once
// The code lists that classify item cards: kinds (SDR0000), groups
// (SSK0000), subgroups (SPK0000), manufacturers (SVR0000) and units of
// measure (MJE0000). Each list doubles as a picker (Vyber); the first four
// have an editor for a new ("F2 Nový") or the current ("F4 Oprava") row.

#include <memory>

#include "catalogs/picker.h"
#include "catalogs/popis_ciselniku.h"

class QGridLayout;
class QPushButton;
class TDBEditLumeta;

// The editor of the current row of a code list, which the list has put
// into insert or edit state; data-aware edits of the code and the name.
// "Zapiš" stores the row (a refused or failed store says why and keeps
// what was typed); "Storno" and Esc leave the row to the list to cancel.
class TKodEdit : public ui::Form {
  Q_OBJECT
 public:
  TKodEdit(db::Table& tabulka, const QString& kodPole, const QString& nazevPole,
           const QString& popisKodu, const QString& popisNazvu, QWidget* parent = nullptr);

  // Checks the row and posts it; false with the reason shown.
  bool Zapis();
  // Closing without "Zapiš" drops the row at once, so that nothing that
  // moves the list's cursor afterwards can store it.
  void done(int result) override;

  TDBEditLumeta* EditKod = nullptr;
  TDBEditLumeta* EditNazev = nullptr;
  QPushButton* ButtonZapis = nullptr;
  QPushButton* ButtonStorno = nullptr;

 protected:
  // A further bound edit below the name.
  TDBEditLumeta* pridejPole(const QString& pole, const QString& popis);
  // Checks of the subclass before the row is posted (showing their reason).
  virtual bool kontrola() { return true; }
  void showEvent(QShowEvent* e) override;

  db::Table& tabulka_;
  QString kodPole_;
  int presnaSirka_ = 0;  // a code of exactly this width (0: any)

 private:
  QGridLayout* mrizka_ = nullptr;
  int radku_ = 0;
};

class TDruhSortiEdit : public TKodEdit {
  Q_OBJECT
 public:
  explicit TDruhSortiEdit(QWidget* parent = nullptr);
};

class TSortiSkupEdit : public TKodEdit {
  Q_OBJECT
 public:
  explicit TSortiSkupEdit(QWidget* parent = nullptr);
  TDBEditLumeta* EditCena = nullptr;  // SSK_CMN, handling price per kg

 protected:
  bool kontrola() override;
};

class TSortiPskEdit : public TKodEdit {
  Q_OBJECT
 public:
  explicit TSortiPskEdit(QWidget* parent = nullptr);
};

class TSortiVyrobceEdit : public TKodEdit {
  Q_OBJECT
 public:
  explicit TSortiVyrobceEdit(QWidget* parent = nullptr);
};

// A list with its editor. In browse mode (Vyber false) Ctrl+Del removes a
// code that no card (and, for groups, no customer discount) uses.
class TPrehledKodu : public TPicker {
  Q_OBJECT
 public:
  TPrehledKodu(Ciselnik c, const QString& nazevPole, QWidget* parent);

  void Novy();    // F2
  void Oprava();  // F4

  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;

 protected:
  virtual std::unique_ptr<TKodEdit> editor() = 0;
  virtual void novyRadek() {}

 private:
  void uprav(bool novy);
  bool lzeSmazat();
  Ciselnik ciselnik_;
};

class TPrehledDruhSort : public TPrehledKodu {
  Q_OBJECT
 public:
  explicit TPrehledDruhSort(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TKodEdit> editor() override;
};

class TPrehledSkupSorti : public TPrehledKodu {
  Q_OBJECT
 public:
  explicit TPrehledSkupSorti(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TKodEdit> editor() override;
  void novyRadek() override;
};

class TPrehledPodSkSort : public TPrehledKodu {
  Q_OBJECT
 public:
  explicit TPrehledPodSkSort(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TKodEdit> editor() override;
};

class TPrehledVyrobci : public TPrehledKodu {
  Q_OBJECT
 public:
  explicit TPrehledVyrobci(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TKodEdit> editor() override;
};

// Units of measure: a picker only (Esc, Enter, double click).
class TPrehledMje : public TPicker {
  Q_OBJECT
 public:
  explicit TPrehledMje(QWidget* parent = nullptr);
};
