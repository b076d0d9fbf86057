#pragma once
// The overviews of the documents of a customer site in the rental store:
// loans (TZapujckyPrehled), loan returns (TZapVratkyPrehled) and
// reservations (TPujcBlokPrehled, loans/blokprehled.h). One window over the
// kind's header table that starts a new document, opens one for correction,
// prints it and searches it by number; loans and returns also show their
// payments and edit their supplementary data. The kinds differ by the
// texts, table, rights, counter and report of TDruhDokladuZap and by the
// document content the window prepares.

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "catalogs/prehled_dokladu.h"
#include "invoicing/prehleduhrad.h"
#include "loans/zapdruh.h"
#include "platform/ui/form.h"

class QPushButton;
class TDokladPujcZaklad;
class TEditLumeta;

class TZapPrehled : public TPrehledDokladu {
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

  // The remembered values of the last payment entered from this overview.
  TPametUhrad Uhrady;

 protected:
  TZapPrehled(const TDruhDokladuZap& druh, const std::vector<ui::GridColumn>& sloupce,
              QWidget* parent);
  // Creates the kind's document window.
  virtual TDokladPujcZaklad* novyDoklad(bool novy) = 0;
  // A new header in the table's edit buffer: what F2 presets.
  virtual void novaHlavicka(db::Table& h);
  // The content of the document: made ready before a document window is
  // created, filled from the store for the document cislo (false: nothing
  // is shown or printed), and closed when the command ends, however it ends.
  // By default the loan content Data->DokladObsah.
  virtual void otevriObsah();
  virtual bool nactiObsah(const QString& cislo);
  virtual void zavriObsah();

  bool pravoNovy() const { return pravoNovy_; }
  bool pravoOprava() const { return pravoOprava_; }
  // Runs a command of the overview; its errors are reported when the kind
  // says so, else they end it quietly.
  void prikaz(const std::function<void()>& fn);
  // TypCenDph from the price list of the document; false when it is not
  // one letter listed in CEN0000 (reported when the kind says so).
  bool nastavCenik(const QString& kod);
  bool smiOpravit() const override;

 private:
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
  TDokladPujcZaklad* novyDoklad(bool novy) override;
};

class TZapVratkyPrehled : public TZapPrehled {
  Q_OBJECT
 public:
  explicit TZapVratkyPrehled(QWidget* parent = nullptr);
  ~TZapVratkyPrehled() override;
  static TZapVratkyPrehled* Otevreny;

 protected:
  TDokladPujcZaklad* novyDoklad(bool novy) override;
};

// The search of the overviews: a document number shorter than the current
// document's takes its missing leading characters (on 0000000017, "2" is
// 0000000012), looked up as the nearest key on the index "DO1" of the
// header table.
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
