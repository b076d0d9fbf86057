#pragma once
// The payments of one document ("Přehled úhrad") over the payments table
// as the caller leaves it (index "Do1", restricted to the document's
// number), and the payment dialog ("Uhrada dokladu"). F2 records a new
// payment, F4 corrects the current one, Ctrl+Del deletes it after asking,
// Esc closes. A new payment starts with the statement number, type and
// statement date of the opener's last payment (TPametUhrad) and today as
// its date of entry.
//
// When the document is a sale invoice (the caller passes its header
// table, standing on the invoice), every new payment, correction and
// deletion sets the invoice's paid flag HLA_PLA to whether its payments
// cover its total HLA_CUH (in hundredths), in one transaction with the
// payment; a lowered or deleted payment can make it unpaid again.
// Payments of a loan or a loan return touch no invoice.
//
// A payment the store cannot take keeps the dialog open with what was
// typed and says why.

#include <QDate>
#include <QString>
#include <functional>

#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QPushButton;
class QWidget;
class TDBEditLumeta;
class THolbekDBDateEdit;

// What the opener remembers of its last payment: statement number (at most
// 10 characters), payment type (3) and statement date.
struct TPametUhrad {
  QString Vypis = QString(10, QLatin1Char(' '));
  QString Typ = QString(3, QLatin1Char(' '));
  QDate Datum;  // null: today
};

class TUhradaForm : public ui::Form {
  Q_OBJECT
 public:
  // vypisy: the payments table in insert or edit state on the payment.
  TUhradaForm(db::Dataset& vypisy, QWidget* parent = nullptr);

  TDBEditLumeta* DBEditLumeta1 = nullptr;          // VYP_TYP "Typ úhrady"
  TDBEditLumeta* DBEditLumeta2 = nullptr;          // VYP_DO2 "Číslo dokladu"
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;  // VYP_DVS "Vystaven dne"
  TDBEditLumeta* DBEditLumeta3 = nullptr;          // VYP_HOD "Hrazená částka"
  QPushButton* Button1 = nullptr;                  // "Zapiš"
  QPushButton* Button2 = nullptr;                  // "Storno"

  // What "Zapiš" runs after the field being typed in is taken in: true
  // closes the dialog with OK, false keeps it open.
  std::function<bool()> Zapis;
};

class TPrehledUhrad : public ui::Form {
  Q_OBJECT
 public:
  // vypisy: the payments table, opened and positioned by the caller on the
  // payments of doklad. pamet: the opener's remembered values (nullptr:
  // blanks and today). faktura: the header table of a sale invoice
  // standing on it, or nullptr.
  TPrehledUhrad(db::Table& vypisy, const QString& doklad, TPametUhrad* pamet = nullptr,
                db::Table* faktura = nullptr, QWidget* parent = nullptr);

  ui::Grid* DBGrid1 = nullptr;
  QPushButton* Button1 = nullptr;  // "F2 Nový"
  QPushButton* Button2 = nullptr;  // "F4 Oprava"

  void Novy();    // F2
  void Oprava();  // F4
  void Smazat();  // Ctrl+Del

  // The whole use of an overview: the payments of doklad from ffVypisy of
  // TData, shown modally at left + 250, top + 30 of the opener; the table
  // is put back as it was (closed again when it was closed). False with a
  // message when the payments cannot be read.
  static bool UkazUhrady(const QString& doklad, QWidget* opener, TPametUhrad* pamet = nullptr,
                         db::Table* faktura = nullptr);
  // The sum of the payments of doklad (TData::GetPlacenoFaktura over a
  // cursor of the caller's store).
  static double Zaplaceno(db::Database& db, const QString& doklad);
  // The paid rule: the payments cover the total, compared in hundredths.
  static bool JeZaplaceno(double zaplaceno, double celkem);

 private:
  // Stores what krok changed (a post or a removal of the payment) and the
  // invoice's paid flag in one transaction; false with the reason.
  bool ulozit(const std::function<bool(QString& why)>& krok, QString* chyba);
  void ukazUhradu(bool nova);

  db::Table& vyp_;
  QString doklad_;
  TPametUhrad* pamet_;
  TPametUhrad vlastni_;
  db::Table* faktura_;
};
