#pragma once
// The overviews of loan documents (TZapujckyPrehled) and of loan-return
// documents (TZapVratkyPrehled): one window over the kind's header table
// that starts a new document, opens one for correction, prints it, shows
// its payments and edits its supplementary data. The two kinds differ only
// by the texts, table, rights, counter and report of TDruhDokladuZap.

#include <QDate>
#include <QString>

#include "platform/ui/form.h"

class QEvent;
class QMenuBar;
class QPushButton;
class TDokladZap;
class TEditLumeta;
namespace db {
class Table;
}
namespace ui {
class Grid;
class Navigator;
class StatusBar;
}  // namespace ui

// What tells a loan from a loan return in their windows.
struct TDruhDokladuZap {
  int typ;                      // 1 loan, 2 return (the kind of GetDokladZap)
  const char* titulekPrehledu;  // overview caption
  const char* titulekDokladu;   // document caption
  const char* popisCisla;       // footer label before the number
  const char* popisDatumu;      // label of the actual date
  const char* citac;            // counter field of CIS0001
  const char* pravoNovy;        // right to create
  const char* pravoOprava;      // right to edit a document of an earlier day
  const char* titulekDoplnku;   // supplementary data caption
  const char* chybiDatum;       // message when the actual date is empty
  int sestava;                  // report of the document

  db::Table& hlavicka() const;  // the header table of TDataPujc
  bool otevri() const;          // opens it on the index "DO1"
  void zavri() const;
  // A document dated datum may be opened for correction (and its
  // supplementary data edited): of today with the create right, of an
  // earlier day with the edit right.
  bool smiOpravit(const QDate& datum, bool pravoNovy, bool pravoOprava) const;
};
const TDruhDokladuZap& DruhZapujcky();
const TDruhDokladuZap& DruhVratky();

// Sets TypCenDph of the central data module from the price list kod
// (CEN_DPH true: 2, else 1). False, leaving it as it was, when kod is not
// one letter listed in CEN0000.
bool NastavTypCenZap(const QString& kod);

class TZapPrehled : public ui::Form {
  Q_OBJECT
 public:
  ~TZapPrehled() override;

  const TDruhDokladuZap& druh() const { return druh_; }

  void Button1Click();  // F2: new document
  void Button2Click();  // F4: correction of the current document
  void Button3Click();  // F5: search by number
  void Button4Click(bool nahled = false);  // F8 / Shift+F8: print
  void Platby();        // F9: payments of the current document
  void Doplnky();       // F11: supplementary data
  // Ctrl+F12: the current document's header put in step with its own rows
  // of the loan journal.
  void RekonstrukceHlavicky();
  void Konec();         // Esc

  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
  ui::StatusBar* StatusBar = nullptr;
  QMenuBar* Menu = nullptr;
  QPushButton* Button1 = nullptr;  // "F2 Nový"
  QPushButton* Button2 = nullptr;  // "F4 Oprava"
  QPushButton* Button3 = nullptr;  // "F5 Hledej"
  QPushButton* Button4 = nullptr;  // "F8 Tisk"

  // The F4 button as the current row allows.
  void NastavOpravu();

 protected:
  TZapPrehled(const TDruhDokladuZap& druh, QWidget* parent);
  bool event(QEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  // Creates the kind's document window.
  virtual TDokladZap* novyDoklad(bool novy) = 0;

 private:
  bool maRadek() const;
  bool smiOpravit() const;

  const TDruhDokladuZap& druh_;
  bool pravoNovy_ = false;
  bool pravoOprava_ = false;
};

class TZapujckyPrehled : public TZapPrehled {
  Q_OBJECT
 public:
  explicit TZapujckyPrehled(QWidget* parent = nullptr);
  ~TZapujckyPrehled() override;
  // The open overview of loans (the document places its pickers by it).
  static TZapujckyPrehled* Otevreny;

 protected:
  TDokladZap* novyDoklad(bool novy) override;
};

class TZapVratkyPrehled : public TZapPrehled {
  Q_OBJECT
 public:
  explicit TZapVratkyPrehled(QWidget* parent = nullptr);
  ~TZapVratkyPrehled() override;
  static TZapVratkyPrehled* Otevreny;

 protected:
  TDokladZap* novyDoklad(bool novy) override;
};

// The search of the overviews: a document number, completed on the left
// with "0" to the number's ten characters, looked up as the nearest key on
// the index "DO1" of the header table.
class TZapHledej : public ui::Form {
  Q_OBJECT
 public:
  TZapHledej(db::Table& hlavicka, QWidget* parent = nullptr);
  TEditLumeta* Edit1 = nullptr;
  QPushButton* HledejButton = nullptr;  // "&Hledej"
  QPushButton* StornoButton = nullptr;  // "Storno"
  // The search itself; false when the table is closed.
  static bool Hledej(db::Table& hlavicka, const QString& text);

 private:
  void hledej();
  db::Table& hlavicka_;
};
