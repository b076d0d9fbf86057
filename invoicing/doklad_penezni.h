#pragma once
// The document windows of the money documents (the sale-from-rental
// invoice TDokladFakOdpro, the credit note) over the current header row of
// the kind's table, which the overview has put into insert (new document)
// or edit state (correction) and which stays so while the window is open,
// and over Data->DokladObsah, the document's lines. What they share lives
// here; a kind adds its item commands, its print and the hooks where its
// header differs:
//
//   - the header panel: customer HLA_ODB and site HLA_ODP with their
//     buttons and the labels of name, street, town and post code; HLA_DO2
//     and a date of the kind (Popis); the due date HLA_DSP;
//   - the second panel: price list HLA_CEN, header percentage HLA_SLE,
//     payment form HLA_FUH and transport form HLA_FDO with their buttons;
//   - the line grid with its navigator, the footer with the number HLA_DO1
//     and the total HLA_CUH, the buttons "F2 Nová", "F4 Oprava", "F8 Tisk"
//     (Shift+F8 too), "Ukončení" (Esc too); F9 the notes once the document
//     has its number;
//   - the checks of the header fields when they are left (customer, site,
//     payment and transport form, price list, header percentage): none runs
//     while "Ukončení" has the focus, except the price list's;
//   - the number: drawn, the counter written back and the header stored in
//     one transaction (TDataPujc::PridelCisloDokladu);
//   - the store of one user step: the postings of an item and the header
//     totals they change in one transaction (ZapisKroku);
//   - finishing (the total in whole crowns, soucty::Dokonci), closing and
//     printing.
//
// Pickers stand relative to the overview that opened the window: customer
// 0, 50 (from the field) or 0, 90 (from its button), site 0, 50, price
// list 120, 130, payment form 280, 130, transport form 280, 150.

#include <QString>
#include <functional>

#include "catalogs/okna.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TDBEditLumeta;
class TDataSestavy;
enum class VysledekTisku;
class THolbekDBDateEdit;

class TDokladPenezni : public TOknoDokladu {
  Q_OBJECT
 public:
  // What a kind gives its window.
  struct Popis {
    const char* titulek;      // the window's caption
    const char* popisCisla;   // footer label before the number ("Faktura číslo")
    const char* citac;        // counter field of CIS0001 ("CIS_FAO")
    const char* popisDo2;     // caption of HLA_DO2 ("Objednávka")
    const char* poleDatumu;   // the date of the header panel ("HLA_DZP")
    const char* popisDatumu;  // its caption ("Datum DZP")
    // Why a document without its number cannot be printed yet (none: it can).
    const char* bezCislaTisk = nullptr;
    // The print of the kind's documents (the print dialog and the runs).
    VysledekTisku (TDataSestavy::*tisk)(QWidget* opener, QString* duvod) = nullptr;
    // What a closing whose store failed says before the reason.
    const char* nelzeUlozit = "Hlavičku dokladu nelze uložit";
  };

  db::Table& hlavicka() const { return h_; }
  const Popis& popis() const { return popis_; }

  // A new document until its number is drawn.
  bool NovyDoklad = true;
  // Set when the number is drawn and for a correction: only then does
  // closing finish the header and close with OK.
  bool Ukoncit = false;
  // The customer's calculation type EXT_KAL: "A" prices by discounts of
  // list prices, any other by markups of purchase prices.
  QString TypKalkulace;

  TDBEditLumeta* DBEditLumeta1 = nullptr;        // HLA_ODB
  TDBEditLumeta* DBEditLumeta2 = nullptr;        // HLA_ODP
  QLabel* LabelNazev = nullptr;
  QLabel* LabelUlice = nullptr;
  QLabel* LabelMesto = nullptr;
  QLabel* LabelPsc = nullptr;
  TDBEditLumeta* DBEditLumeta3 = nullptr;        // HLA_DO2
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;  // the kind's date (Popis::poleDatumu)
  THolbekDBDateEdit* HolbekDBDateEdit2 = nullptr;  // HLA_DSP "Datum splatn."
  QLabel* LabelCenik = nullptr;                  // caption of the price list
  TDBEditLumeta* DBEditLumeta4 = nullptr;        // HLA_CEN
  QLabel* LabelSleva = nullptr;                  // caption of the header percentage
  TDBEditLumeta* DBEditLumeta5 = nullptr;        // HLA_SLE
  TDBEditLumeta* DBEditLumeta6 = nullptr;        // HLA_FUH "Forma úhrady"
  TDBEditLumeta* DBEditLumeta7 = nullptr;        // HLA_FDO "Forma dopravy"
  QLabel* LabelCelkem = nullptr;                 // HLA_CUH "Celkem v PC s DPH"

  virtual void Button1Click() = 0;  // F2: new line
  virtual void Button2Click() = 0;  // F4: correction of the current line
  void Button3Click();              // F8: finish, print, close
  void Button4Click();              // Esc: finish and close
  void Poznamky();                  // F9: the notes of a numbered document

  // The customer check: the customer's code, empty when refused (a code
  // not found opens the customer picker). Fills the name, the labels and
  // the calculation type; a new document also takes the customer's terms.
  QString OdberateleValid(const QString& kod);
  // The site of the header's customer, the same way.
  QString OdbPobValid(const QString& kod);
  // The buttons of the two fields: the picker, and the chosen code put into
  // the field (checked when the field is left). Empty when none was chosen.
  QString OdberateleShow(const QString& kod);
  QString OdbPobShow(const QString& kod);
  // The price list kod: TypCenDph of the run (2 when its prices include
  // VAT) and the caption sDph or bezDph; false, changing nothing, when kod
  // is not one letter listed in CEN0000.
  bool NastavCenik(const QString& kod, const QString& sDph, const QString& bezDph);
  // The price mode of a price list: TypCenDph of the run set from kod (2
  // when its prices include VAT); false, changing nothing, when kod is not
  // one letter listed in CEN0000. *sDph tells which it was.
  static bool TypCenCeniku(const QString& kod, bool* sDph = nullptr);
  // Finishing: HLA_CUH the VAT buckets in whole crowns, HLA_FHV the
  // difference; an empty HLA_DZP takes HLA_DVS.
  void Ukonceni();

  // A document opened for correction: no longer new, finished on closing,
  // the fields zamkniPriOprave names disabled, the stored customer and site
  // checked again (labels, name and calculation type; no terms copied) and
  // written back.
  void PripravOpravu();
  // What Esc, "Ukončení" and the print close with: OK when the document
  // has its customer and site and is to be finished.
  int VysledekZavreni() const;

 protected:
  TDokladPenezni(db::Table& hlavicka, const Popis& popis, bool novy, QWidget* prehled);

  // Lays the window out; the kind calls it at the end of its constructor.
  void sestav();

  // ---- hooks of the kind
  // The terms of a new document taken from its customer (ffOdberatele on
  // the row) after the shared ones (site of a one-site customer, due date,
  // payment and transport form).
  virtual void vychoziOdberatele(db::Table& odb) {}
  // After every accepted customer, new or not; zPole: from the field's
  // check (not from its button).
  virtual void poOdberateli(db::Table& odb, bool zPole) {}
  // The terms of a new document taken from its site (ffOdbPob on the row).
  virtual void vychoziPobocky(db::Table& pob) {}
  // Whether the header percentage may be stored; a refusal has told why.
  virtual bool kontrolaSlevy(double sleva) { return true; }
  // Why the document cannot be printed now ("" when it can); by default the
  // kind's bezCislaTisk while the document has no number.
  virtual QString chybaTisku() const;
  // The print of the kind's documents; false when the print went wrong (it
  // has said why). By default the kind's tisk with the lines as the window
  // holds them and the header as it stands.
  virtual bool tiskni();
  // The fields a correction disables; by default customer, site, price
  // list and header percentage.
  virtual void zamkniPriOprave();
  // The overview window the pickers stand by (the opener by default).
  virtual QWidget* prehled() const;

  // HLA_ODB and HLA_ODP (and HLA_CEN when sCenikem) are not empty.
  bool hlavickaVyplnena(bool sCenikem) const;
  // A line can be corrected: Data->DokladObsah stands on a line with its
  // card and the header has its customer and site.
  bool radekKOprave() const;
  // Draws the number for a new document: in one transaction the counter of
  // the kind goes up by 1 (past numbers another header holds), HLA_DO1 gets
  // it filled to 10 characters, HLA_DAT today (and an empty HLA_DZP the
  // date HLA_DVS), and the header is stored; it stays in edit state. Then
  // the price mode and caption follow the price list, customer and site are
  // locked. False after the message "Číslo dokladu nelze přidělit: ..." and
  // the store's reason; nothing is stored and the header keeps what was
  // typed.
  bool PridelCislo();
  // One user step stored whole: in one transaction zapis posts what the
  // step posts and sets the header fields it changes (false with *chyba the
  // reason, or an empty *chyba for a refusal that said its own), then the
  // header is stored. True when committed; the header is in edit state
  // again. On failure everything is rolled back, the header holds what it
  // held before the step (what was typed into it included) and chyba the
  // reason; no message is shown.
  bool ZapisKroku(const std::function<bool(QString& chyba)>& zapis, QString* chyba = nullptr);

 public:
  // The same for any header row h in edit state (what a window or a routine
  // without one stores).
  static bool ZapisKroku(db::Table& h, const std::function<bool(QString& chyba)>& zapis,
                         QString* chyba = nullptr);

 protected:

  QGroupBox* PanelHlavicky = nullptr;  // customer, site, HLA_DO2, dates
  QGroupBox* PanelPodminek = nullptr;  // price list, percentage, forms

 private:
  void odberatelValid(QString& text, bool& valid);
  void pobockaValid(QString& text, bool& valid);
  void cenikValid(QString& text, bool& valid);
  void slevaValid(QString& text, bool& valid);
  void ukazOdberatele(bool zPole);
  void ukazPobocku();
  void vymazPopisy();
  bool vyberPobocku();
  // Closing with OK (Esc, "Ukončení", the close box, the print): the
  // header finished and stored; false when that failed (it has said why).
  bool ulozZavreni();
  void zavri(int vysledek);

  db::Table& h_;
  const Popis& popis_;
  QWidget* prehled_;
};
