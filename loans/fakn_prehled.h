#pragma once
// The overviews of the rental invoices: invoices to customers
// (TFakNajemPrehled, FAN0001) and internal invoices to the firm's own units
// (TFakNajemIntPrehled, FAI0001). A rental invoice has no items: its
// header is computed from the site's loan history for the period and its
// print lists a statement per card.
//
// F2 starts an invoice: the header dialog takes its terms, the rent is
// computed, and the number is drawn with the header stored in one
// transaction; then it prints. F4 changes the terms and computes again,
// keeping the number. F5 searches, F8 / Shift+F8 print (always to the
// preview). A command leaves no header in insert or edit state: a
// computation that fails or finds nothing to invoice drops the new row
// (or the change) after a message.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "catalogs/prehled_dokladu.h"
#include "loans/fakn_druh.h"

class QMenu;
class TFakHle;
class TFakNajemFormZaklad;

class TFakNajemPrehledZaklad : public TPrehledDokladu {
  Q_OBJECT
 public:
  ~TFakNajemPrehledZaklad() override;

  const TDruhFakturyNajem& druh() const { return druh_; }

  void Button1Click();                     // F2: new invoice
  void Button2Click();                     // F4: change of the current invoice
  void Button3Click();                     // F5: search
  void Button4Click(bool nahled = false);  // F8 / Shift+F8: print
  void PrehledFaktur();                    // menu "Sestavy" / "Přehled faktur"
  void PrehledPlateb();                    // menu "Sestavy" / "Přehled plateb "
  // The payments recorded for one invoice number ("Přehled úhrad"); no key
  // or menu entry calls it.
  void Platby(const QString& cislo);
  void Konec();                            // Esc

  QMenu* MenuSestavy = nullptr;  // "Sestavy"

  // The open overview of the kind (the header dialog places its price-list
  // picker by it).
  static TFakNajemPrehledZaklad* Otevreny(bool interni);

 protected:
  TFakNajemPrehledZaklad(const TDruhFakturyNajem& druh, QWidget* parent);
  // F4 as the invoice's date allows: of today with the create right, of
  // an earlier day with the edit right.
  bool smiOpravit() const override;
  virtual std::unique_ptr<TFakNajemFormZaklad> dialog() = 0;
  virtual std::unique_ptr<TFakHle> hledani() = 0;

 private:
  // The header dialog of the kind over the overview (novy: for a new
  // invoice); true when it was confirmed.
  bool potvrdPodminky(bool novy);
  // The invoice computed into the header being inserted or edited; a
  // failure or nothing to invoice has been told with konec appended.
  bool spocti(const QString& konec);
  // Prints the current invoice to the preview.
  void tisk();

  const TDruhFakturyNajem& druh_;
  bool pravoNovy_ = false;
  bool pravoOprava_ = false;
};

class TFakNajemPrehled : public TFakNajemPrehledZaklad {
  Q_OBJECT
 public:
  explicit TFakNajemPrehled(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TFakNajemFormZaklad> dialog() override;
  std::unique_ptr<TFakHle> hledani() override;
};

class TFakNajemIntPrehled : public TFakNajemPrehledZaklad {
  Q_OBJECT
 public:
  explicit TFakNajemIntPrehled(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TFakNajemFormZaklad> dialog() override;
  std::unique_ptr<TFakHle> hledani() override;
};

// The overview of the kind opened by the main window's command, placed 50,
// 20 from it.
void OtevriPrehledFakturNajmu(QWidget* hlavni, bool interni);
