#pragma once
// The overviews of the stock documents: one window over the kind's header
// table that starts a new document, opens one for correction, searches and
// prints. TSklPrehled is the common part; TDodavkyPrehled (receipts from
// suppliers), TVratkyPrehled (returns to suppliers), TVydejkyPrehled
// (issue notes to another branch) and TPrijemkyPrehled (receipts from
// another branch) add their keys.

#include <QString>
#include <functional>
#include <vector>

#include "catalogs/prehled_dokladu.h"

class QMenu;
class QPushButton;
class TSklDoklad;
struct TDruhSklDokladu;

class TSklPrehled : public TPrehledDokladu {
  Q_OBJECT
 public:
  ~TSklPrehled() override;

  const TDruhSklDokladu& druh() const { return druh_; }
  bool PravoNovy() const { return pravoNovy_; }
  bool PravoOprava() const { return pravoOprava_; }

  void Button1Click();  // F2: new document
  void Button2Click();  // F4: the current document for correction
  void Button3Click();  // F5: search
  void Button4Click();  // F8, Shift+F8: print the current document
  void Konec();         // Esc

  QMenu* MenuSestavy = nullptr;

  // A new document may be started (the kind's create rights).
  bool SmiZalozit() const;

  // The overview open now, if any (its document places its pickers by it).
  static TSklPrehled* Otevreny;

 protected:
  TSklPrehled(const TDruhSklDokladu& druh, const std::vector<ui::GridColumn>& sloupce,
              QWidget* parent);
  // The kind's document window.
  virtual TSklDoklad* novyDoklad() = 0;
  // A key button placed with the others, run by a click and by its key.
  QPushButton* pridejTlacitko(const QString& text, const QKeySequence& klavesa,
                              const std::function<void()>& akce);
  bool smiOpravit() const override;
  // F9 of the receipt overviews: a transfer file imported; the list then
  // shows the receipt of this kind the import stored, the focus in it.
  void ImportSouboru();

 private:
  void otevriDoklad(bool novy);

  const TDruhSklDokladu& druh_;
  bool pravoNovy_ = false;
  bool pravoOprava_ = false;
  bool pravoZalozeni_ = true;
};

class TDodavkyPrehled : public TSklPrehled {
  Q_OBJECT
 public:
  explicit TDodavkyPrehled(QWidget* parent = nullptr);

  QPushButton* Button5 = nullptr;  // "F9 Import"
  void Import();                   // F9: a transfer file
  void OpravaHlavicky();           // Ctrl+F12
  void SestavaDodavek();           // "Sestavy" / "Sestava dodávek"

 protected:
  TSklDoklad* novyDoklad() override;
};

class TVratkyPrehled : public TSklPrehled {
  Q_OBJECT
 public:
  explicit TVratkyPrehled(QWidget* parent = nullptr);

 protected:
  TSklDoklad* novyDoklad() override;
};

// Issue notes to another branch. F9 opens the export menu: "Export do
// souboru" writes the current note as a transfer file for the receiving
// branch; "Odeslat elektronickou poštou" does nothing.
class TVydejkyPrehled : public TSklPrehled {
  Q_OBJECT
 public:
  explicit TVydejkyPrehled(QWidget* parent = nullptr);

  QPushButton* Button5 = nullptr;  // "F9 Export"
  QMenu* MenuExport = nullptr;
  void Export();            // F9: the export menu below the button
  void ExportDoSouboru();   // "Export do souboru"
  void PrehledVydejek();    // "Sestavy" / "Přehled výdejek"

 protected:
  TSklDoklad* novyDoklad() override;
};

// Receipts from another branch. F9 imports a transfer file (an issue note
// of another branch becomes a receipt here).
class TPrijemkyPrehled : public TSklPrehled {
  Q_OBJECT
 public:
  explicit TPrijemkyPrehled(QWidget* parent = nullptr);

  QPushButton* Button5 = nullptr;  // "F9 Import"
  void Import();                   // F9
  void PrehledPrijemek();          // "Sestavy" / "Přehled příjemek "

 protected:
  TSklDoklad* novyDoklad() override;
};
