#pragma once
// The document window of a stock document over the current row of the
// kind's header table, which stays in edit (or insert) state while the
// window is open, and over Data->DokladObsah, its lines. A document has no
// save step: every line is posted the moment its editor is confirmed (a
// correction posts the difference), the number is drawn and the header
// stored when the first line is started, and closing keeps the header once
// it is numbered.
//
// TSklDoklad is the common part, with the partner block every kind has;
// the kinds say who the partner is: TDokladDodavatel the supplier
// (TDokladDodavka, TDokladVratka), TDokladPobocka the other branch and the
// issue or receipt type (TDokladVydejka, TDokladPrijemka).

#include <QString>
#include <functional>
#include <initializer_list>

#include "catalogs/okna.h"
#include "core/pohyby.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TDBEditLumeta;
class THolbekDBDateEdit;
class TSklPolEdit;
struct TDruhSklDokladu;

class TSklDoklad : public TOknoDokladu {
  Q_OBJECT
 public:
  const TDruhSklDokladu& druh() const { return druh_; }

  // True for a new document until its number is drawn.
  bool Necislovany = true;
  // True once the header must be kept when the window closes (a number has
  // been drawn, or an existing document was opened).
  bool Zmeneno = false;

  QLabel* LabelNca = nullptr;  // HLA_NCA "Celkem v NC"

  // The partner block: the partner's code (HLA_ODB of a supplier, HLA_ORG
  // of a branch) with its picker button, its name and address, the date and
  // the other side's document number (HLA_DO2).
  TDBEditLumeta* DBEditLumeta1 = nullptr;
  QLabel* LabelNazev = nullptr;
  QLabel* LabelUlice = nullptr;
  QLabel* LabelPsc = nullptr;
  QLabel* LabelMesto = nullptr;
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;
  TDBEditLumeta* DBEditLumeta2 = nullptr;

  void Button1Click();  // F2: new line
  void Button2Click();  // F4: correction of the current line
  void Button3Click();  // F8: print, then close
  void Button4Click();  // Esc, "Ukončení": close

  // An existing document opened from the overview: the stored partner is
  // checked (a cancelled pick keeps it), the flags say that the document is
  // numbered and kept, and the line grid takes the focus.
  void PripravOpravu();
  // The result of closing: OK (keep the header) when Zmeneno.
  int VysledekZavreni() const { return Zmeneno ? ui::mrOk : ui::mrCancel; }
  // False while the window may not close or print (an import runs).
  virtual bool MuzeZavrit() const { return true; }

  void reject() override;

 protected:
  TSklDoklad(const TDruhSklDokladu& druh, QWidget* prehled);
  // Lays out the window: the kind's header part Hlava above the lines; Tab
  // goes from the partner to the date, the document number, the fields of
  // dalsi and the lines; the focus starts at the partner.
  void sestav(std::initializer_list<QWidget*> dalsi);

  // The partner step: the accepted code (a code that is not found opens
  // the picker), empty when none was chosen. oprava: the check of a stored
  // code when an existing document is opened.
  virtual QString PartnerValid(const QString& kod, bool oprava) = 0;
  // Why a partner code that is not found (and none was picked) is refused.
  virtual QString NeniPartner(const QString& kod) const = 0;
  // Builds the partner block into Hlava, laid out in the first rows of
  // HlavaMrizka (the kinds add their fields below the date): the code in
  // the field polePartnera with the label popisPartnera, checked by
  // PartnerValid when it is left and picked by vyber from its button, the
  // date in poleDatumu.
  void sestavPartnera(const char* polePartnera, const char* popisPartnera,
                      const char* poleDatumu, const char* popisDatumu, const char* popisDokladu,
                      const std::function<void()>& vyber);
  // The check of a header code when its field is left: text becomes what
  // kontrola accepts; an empty answer refuses it, the typed text kept and
  // odmitnuti saying why; nothing is checked while the window is being left.
  void kontrolaPole(QString& text, bool& valid,
                    const std::function<QString(const QString&)>& kontrola,
                    const std::function<QString(const QString&)>& odmitnuti);
  // The end of the partner step: a partner nalezen is shown by ukaz and
  // its code (kodPole of t) given back; else its name and street are
  // cleared and the code is empty.
  QString vysledekPartnera(bool nalezen, db::Table& t, const char* kodPole,
                           const std::function<void()>& ukaz);
  // The chosen partner's name (into HLA_NAC as well) and address.
  void ukazPartnera(const QString& nazev, const QString& ulice, const QString& psc,
                    const QString& mesto);
  QWidget* partnerPole() const;
  QGroupBox* Hlava = nullptr;
  QGridLayout* HlavaMrizka = nullptr;
  // After the print of the document window.
  virtual void poTisku() {}
  QWidget* prehled() const { return prehled_; }

 private:
  bool partnerVyplnen() const;
  // After a line command: the line being typed is dropped, the header edited again.
  void poRadku();
  void novaPolozka();
  void opravaPolozky();
  // "Zapiš" of the line editor: posts the line being typed (nova: a new
  // one), changed from stare to nove pieces, with the header totals; ncc is
  // the line's purchase value before the change. The document's stock check
  // is made by the posting inside its transaction; its refusal is given
  // back in the result, any other failure is shown.
  pohyby::ZapisPolozky zapisRadku(bool nova, double stare, double nove, double ncc);
  void pridelCislo();

  const TDruhSklDokladu& druh_;
  QWidget* prehled_;
};

// The supplier part of the receipt from a supplier and of the return.
class TDokladDodavatel : public TSklDoklad {
  Q_OBJECT
 public:
  // DBEditLumeta1: HLA_ODB "Kód dodavatele"; HolbekDBDateEdit1: HLA_DDO.

  // The supplier check (on leaving the field) and the picker button.
  QString PartnerValid(const QString& kod, bool oprava) override;
  QString NeniPartner(const QString& kod) const override;
  void DodavateleShow();

 protected:
  // pamatovat: the chosen supplier is remembered and the picker opens on
  // the last one (the receipt; the return does neither).
  TDokladDodavatel(const TDruhSklDokladu& druh, bool pamatovat, const char* popisDatumu,
                   const char* popisDokladu, QWidget* prehled);

 private:
  void ukazDodavatele();
  bool vyberDodavatele();
  bool pamatovat_;
};

class TDokladDodavka : public TDokladDodavatel {
  Q_OBJECT
 public:
  explicit TDokladDodavka(QWidget* prehled = nullptr);
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // HLA_FAC "Celk.částka"
  // F9: the lines of a prepared delivery from the delivery file.
  void Podklady();
  bool MuzeZavrit() const override;

 protected:
  void poTisku() override;
};

class TDokladVratka : public TDokladDodavatel {
  Q_OBJECT
 public:
  explicit TDokladVratka(QWidget* prehled = nullptr);
};

// The branch part of the issue note to another branch and of the receipt
// from another branch: the branch (ORG0000) with its address, the date of
// issue or receipt, the other side's document number and the type of the
// issue or receipt (TYP0000 rows whose TYP_SEL is the kind's: "0" issues,
// "1" receipts). F9 edits the notes of a numbered document.
class TDokladPobocka : public TSklDoklad {
  Q_OBJECT
 public:
  // DBEditLumeta1: HLA_ORG "Číslo pobočky"; HolbekDBDateEdit1: HLA_DVY.
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // HLA_TYP "Typ výdeje"

  // The branch check (on leaving the field, and for a stored document):
  // the code when the branch exists, else the branch picker.
  QString PartnerValid(const QString& kod, bool oprava) override;
  QString NeniPartner(const QString& kod) const override;
  // The type check: the code when it is a type of the kind, else the
  // type picker; HLA_TYP takes the accepted code.
  QString TypValid(const QString& kod);
  // The picker buttons: always the picker, on the typed code if it exists.
  void PobockyShow();
  void TypyShow();
  // F9: the notes of the document once it has its number.
  void Poznamky();

 protected:
  TDokladPobocka(const TDruhSklDokladu& druh, const char* typSel, const char* popisDatumu,
                 const char* popisDokladu, QWidget* prehled);

 private:
  void ukazPobocku();
  bool vyberPobocky();
  bool vyberTypu();
  QString typSel_;
};

class TDokladVydejka : public TDokladPobocka {
  Q_OBJECT
 public:
  explicit TDokladVydejka(QWidget* prehled = nullptr);
};

class TDokladPrijemka : public TDokladPobocka {
  Q_OBJECT
 public:
  explicit TDokladPrijemka(QWidget* prehled = nullptr);
};
