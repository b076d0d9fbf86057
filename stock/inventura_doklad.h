#pragma once
// The stocktaking document window (TDokladInventura) over the current
// header row of ffInveHlav, which stays in edit (or, before the number is
// drawn, insert) state while the window is open, and over its lines in
// ffInvePol, restricted to the document. Lines are added and counted (F2),
// counted anew (F4) and imported (F3); F8 prints, F10 closes the
// stocktaking; Space in the line grid shows the states of the line's
// variants. The number is drawn, and the header stored with it, by the
// first F2 or F3.

#include <QString>

#include "platform/ui/form.h"
#include "stock/inventura_radek.h"
#include "platform/ui/fwd.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;

class TDokladInventura : public ui::Form {
  Q_OBJECT
 public:
  // prehled: the overview that opened the window (placement of pickers).
  TDokladInventura(bool novy, QWidget* prehled = nullptr);
  ~TDokladInventura() override;

  // True for a new document until its number is drawn.
  bool NovyDoklad = true;
  // True once the number was drawn and the header stored in this window.
  bool DokladUlozen = false;

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // "Komentář" HLA_POP
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // "Typ inventury" HLA_TYP
  QLabel* LabelCislo = nullptr;            // "Doklad" HLA_DO1
  QLabel* LabelDiference = nullptr;        // "Diference v PC" HLA_PCA
  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
  QPushButton* Button1 = nullptr;  // "F2 Nový"
  QPushButton* Button2 = nullptr;  // "F4 Oprava"
  QPushButton* Button3 = nullptr;  // "F3 Import"
  QPushButton* Button4 = nullptr;  // "F8 Tisk"
  QPushButton* Button5 = nullptr;  // "F10 Uzavření"

  void Button1Click();  // F2: add counted pieces
  void Button2Click();  // F4: set the count of the current line
  void Button3Click();  // F3: import of lines
  void Button4Click();  // F8: print, then close
  void Button5Click();  // F10: refresh or close the stocktaking
  void Varianty();      // Space in the line grid

  // Draws the number and stores the header with it in one transaction, then
  // restricts the lines to the document; a failure is shown and leaves the
  // document without a number. True when the document has its number.
  bool PrideleniCisla();

  // The card's line of the document: true with ffInvePol standing on it.
  bool NajdiRadek(const QString& karta);

  // The five command buttons, enabled while no command runs and, for all
  // but printing, only while the document is open.
  void PovolTlacitka(bool zapnout);
  // The header field being typed in writes its text (the focus goes to the
  // grid); false when it refused the text and kept the focus.
  bool ZapisPole();
  // Reads the line grid again after changes through other cursors.
  void ObnovMrizku();
  // The document's number (HLA_DO1).
  QString Cislo() const;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  void done(int result) override;

 private:
  void typValid(QString& text, bool& valid);
  void typTlacitko();
  bool vyberTypu(QString* kod);
  void zmenaPoctu(bool oprava);
  bool uzavreno() const;

  QWidget* prehled_;
  // The lines as the line editor reaches them.
  RadkyDokladuInventury radky_;
  bool zavira_ = false;
};
