#pragma once
// The family of small list windows that pick a row of a code list: a
// fixed dialog with a grid of the list's code and name over the table of
// TData. The opener opens and positions the table, shows the window, and
// after OK reads the row on which the table stands.
//
// Also the code check of an editor's code field: a code that exists
// exactly passes; any other opens the list's picker.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/datasetmodel.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QHBoxLayout;
class QPushButton;
class TEditLumeta;

// Base of the list windows. Esc closes with Cancel; Enter and a double
// click close with OK when the window picks (always, or while Vyber is
// set). A picker never deletes; a list opened for browsing removes its
// current row with Ctrl+Del only when the window gives a removal check.
class TPicker : public ui::Form {
  Q_OBJECT
 public:
  TPicker(db::Dataset& tabulka, const std::vector<ui::GridColumn>& sloupce,
          QWidget* parent = nullptr);
  ~TPicker() override;

  // Select mode, set by the opener (members that always pick ignore it).
  bool Vyber = false;
  ui::Grid* Grid = nullptr;

  db::Dataset& tabulka() const { return *tabulka_; }
  // True when Enter and a double click close the window with OK.
  bool vybira() const { return vzdyVybira_ || Vyber; }

 protected:
  // For the members that have no select mode.
  void setVzdyVybira(bool on) { vzdyVybira_ = on; }
  // Ctrl+Del in browse mode: asks, then runs kontrola (which shows why a
  // row must stay and returns false), then removes the row.
  void setMazani(std::function<bool()> kontrola) { kontrolaMazani_ = std::move(kontrola); }
  // A key button in the bar above the grid, with its key.
  QPushButton* pridejTlacitko(const QString& text, const QKeySequence& key,
                              std::function<void()> fn);
  QHBoxLayout* lista() const { return lista_; }
  // Fixes the window's size (the family's windows are not resizable).
  void setVelikost(int w, int h);

  void showEvent(QShowEvent* e) override;

 private:
  void vybrano();
  void smaz();

  db::Dataset* tabulka_;
  QHBoxLayout* lista_ = nullptr;
  bool vzdyVybira_ = false;
  std::function<bool()> kontrolaMazani_;
};

// The code lists with a picker window.
enum class Ciselnik {
  Ceniky,        // CEN0000 CEN_KOD (1)   TCenikyPrehled
  FormaUhrady,   // FUH0000 FUH_FUH (1)   TPrehledFormaUhrady
  FormaDopravy,  // FDO0000 FDO_FDO (1)   TPrehledFormaDopravy
  TypOdb,        // ESK0000 ESK_SKU (3)   TPrehledTypOdb
  TypSlevOdb,    // ESL0000 ESL_TYP (3)   TPrehledTypSlevOdb
  TypVydeje,     // TYP0000 TYP_TYP (3)   TTypVydeje
  Pobocky,       // ORG0000 ORG_KOD (4)   TPrehledPobocek
  SkupSor,       // SSK0000 SSK_SKU (3)   TPrehledSkupSor (picks only)
  DruhSort,      // SDR0000 SDR_SKU (3)   TPrehledDruhSort
  SkupSorti,     // SSK0000 SSK_SKU (3)   TPrehledSkupSorti (with its editor)
  PodSkSort,     // SPK0000 SPK_SKU (3)   TPrehledPodSkSort
  Vyrobci,       // SVR0000 SVR_CIS (3)   TPrehledVyrobci
  Mje,           // MJE0000 MJE_TYP (2)   TPrehledMje
};

struct CiselnikPopis {
  db::Table* tabulka;  // the table component of Data
  QString kodPole;     // the code field (index "KOD")
  int sirka;           // width of a valid code
  QString okno;        // class name of the window
  QString nazev = {};  // the list as a refusal names it ("Ceníky")
};
CiselnikPopis PopisCiselniku(Ciselnik c);
// Why a code that is not in the list, and none was picked, is refused:
// "Kód Z není v číselníku Ceníky !" ("Kód číselníku Ceníky není zadán !"
// for a blank code).
QString NeniVCiselniku(Ciselnik c, const QString& kod);

// Creates the list's window (not shown).
std::unique_ptr<TPicker> VytvorCiselnik(Ciselnik c, QWidget* parent = nullptr);

// Shows the list's window over its table, which the opener has opened and
// positioned, placed dx, dy from the opener's corner. vyber: select mode.
// True on OK, with the table on the chosen row.
bool ZobrazCiselnik(Ciselnik c, QWidget* opener, int dx, int dy, bool vyber = true);

// The code check of a field when it is left (a TDBEditLumeta OnValid):
// skipped while storno has the focus (nullptr: always checked); a trimmed
// text of the code's width that exists exactly passes unchanged; otherwise
// the picker opens on the first row: a pick replaces the text, a cancel
// refuses it, kept as typed, naming the code and the list. prazdnyPlati:
// the field may stay empty, so an empty text passes without the picker. The table is opened for the check
// when closed and closed again.
void KontrolaKodu(Ciselnik c, QWidget* editor, int dx, int dy, const QWidget* storno,
                  QString& text, bool& valid, bool prazdnyPlati = false);
// The field's button: the picker on the first row; true with the code in *kod.
bool TlacitkoKodu(Ciselnik c, QWidget* editor, int dx, int dy, QString* kod);
// A code edit of a dialog (three characters, with its picker button) in
// okno: kontrola runs with false from the button and with true when the
// edit is left forward.
TEditLumeta* PoleKodu(const char* jmeno, QWidget* okno,
                      const std::function<void(TEditLumeta*, bool poOpusteni)>& kontrola);
// The code of an edit that is not bound to a field, from the list c: kod
// found in the list passes when the edit is left (poOpusteni); otherwise,
// and always from the edit's button, the picker opens by opener at dx, dy
// on kod's row (else the first): a pick writes its code into pole (true),
// a cancel when the edit is left keeps the focus in it. The table is
// opened on "KOD" when closed and closed again.
bool VyberKoduDoPole(Ciselnik c, TEditLumeta* pole, const QString& kod, bool poOpusteni,
                     QWidget* opener, int dx, int dy);
