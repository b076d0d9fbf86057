#pragma once
// The terms of a rental invoice before the overview computes it
// (TFakNajemForm for an invoice to a customer, TFakNajemIntForm for an
// internal one): customer and site, the invoiced period, the dates, the
// payment form, price list, discount, order number and whether handling
// costs are charged. The dialog edits the current header row, which the
// overview has put into insert (new invoice) or edit state; the overview
// stores or drops it.
//
// In new mode the customer and site checks copy their terms (days to pay,
// payment and transport form, price list, discount, for a site its
// contract as the order number) into the header; in edit mode they only
// refresh the name. "Zapiš" refuses an invoice the computation could not
// take: no customer or site, no period, a period ending before it starts,
// a payment form that is not listed.

#include <QString>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TDBEditLumeta;
class THolbekDBDateEdit;
struct TDruhFakturyNajem;

class TFakNajemFormZaklad : public ui::Form {
  Q_OBJECT
 public:
  const TDruhFakturyNajem& druh() const { return druh_; }

  // New mode (F2) or edit mode (F4), set by the opener before it shows
  // the dialog.
  bool NovyRezim = true;

  TDBEditLumeta* DBEditLumeta1 = nullptr;        // HLA_ODB "Odběratel"
  TDBEditLumeta* DBEditLumeta2 = nullptr;        // HLA_ODP
  QLabel* LabelNazev = nullptr;                  // the customer's or site's name
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;  // HLA_ODD "Fakturovat nájem od"
  THolbekDBDateEdit* HolbekDBDateEdit2 = nullptr;  // HLA_DOD "Fakturovat nájem do"
  THolbekDBDateEdit* HolbekDBDateEdit3 = nullptr;  // HLA_DVS "Datum vystavení faktury"
  THolbekDBDateEdit* HolbekDBDateEdit4 = nullptr;  // HLA_DZP (external only)
  THolbekDBDateEdit* HolbekDBDateEdit5 = nullptr;  // HLA_DSP (external only)
  TDBEditLumeta* DBEditLumeta3 = nullptr;        // HLA_FUH "Forma úhrady faktury"
  TDBEditLumeta* DBEditLumeta4 = nullptr;        // HLA_CEN "Ceník"
  TDBEditLumeta* DBEditLumeta5 = nullptr;        // HLA_SLE "Sleva v %"
  TDBEditLumeta* DBEditLumeta6 = nullptr;        // HLA_DO2 "Objednávka"
  QCheckBox* CheckBox1 = nullptr;                // HLA_MAN
  QPushButton* Button1 = nullptr;                // "Zapiš"
  QPushButton* Button2 = nullptr;                // "Storno"

  // The customer check: the accepted code, empty when none (a code that
  // is not found opens the customer picker; its cancel clears the name).
  QString OdberatelValid(const QString& kod);
  // The site check of the customer in HLA_ODB, the same way.
  QString PobockaValid(const QString& kod);
  void PobockaShow();     // the site button
  void CenikShow();       // the price-list button
  void FormaUhradyShow();  // the payment-form button

  // Edit mode: the customer and site checked again (the name refreshed, a
  // picker for a code no longer found) and the codes stored.
  void Revaliduj();
  // "Zapiš": the field being typed in writes its text, then the header is
  // checked; a refusal shows its message and moves to the field.
  void Zapis();
  // Why the header cannot be computed; "" when it can.
  QString Kontrola(QWidget** pole = nullptr) const;

 protected:
  TFakNajemFormZaklad(const TDruhFakturyNajem& druh, QWidget* parent);
  void showEvent(QShowEvent* e) override;

 private:
  void odberatel();
  void pobocka(bool objednavka);
  bool vyberPobocku();
  QWidget* prehled();

  const TDruhFakturyNajem& druh_;
};

class TFakNajemForm : public TFakNajemFormZaklad {
  Q_OBJECT
 public:
  explicit TFakNajemForm(QWidget* parent = nullptr);
};

class TFakNajemIntForm : public TFakNajemFormZaklad {
  Q_OBJECT
 public:
  explicit TFakNajemIntForm(QWidget* parent = nullptr);
};
