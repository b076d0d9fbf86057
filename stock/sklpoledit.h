#pragma once
// The line editor of the stock documents over the current row of
// Data->DokladObsah: card, variant and quantity of one line, with the
// quantity rules and stock checks of the document's kind. A new line takes
// any card and variant; a correction changes only the quantity.

#include <QString>
#include <functional>

#include "core/pohyby.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;
struct TDruhSklDokladu;

class TSklPolEdit : public ui::Form {
  Q_OBJECT
 public:
  ~TSklPolEdit() override;

  const TDruhSklDokladu& druh() const { return druh_; }
  bool Nova() const { return nova_; }
  double StaraKusy() const { return stare_; }

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // DOK_KAV
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // DOK_IND
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // DOK_KUS
  QLabel* LabelNazev = nullptr;            // DOK_NAZ
  QLabel* LabelCena = nullptr;             // DOK_PC1 "Prodejní cena "
  QLabel* LabelNakup = nullptr;            // DOK_NC1 "Nákupní cena"
  QLabel* LabelDan = nullptr;              // DOK_DAN "Sazba DPH"
  QLabel* LabelStav = nullptr;             // "Zásoba na skladě" (kinds that show it)
  QPushButton* Button1 = nullptr;          // "Zapiš"
  QPushButton* Button2 = nullptr;          // "Storno"

  void Zapis();   // "Zapiš"
  void Storno();  // "Storno", Esc
  // The variant picker button and a double click in the variant field.
  void variantaTlacitko();

  // The posting of the line, run by "Zapiš" once the editor's checks have
  // passed (without it "Zapiš" only closes with OK).
  std::function<pohyby::ZapisPolozky()> Zapsat;

 protected:
  // nova: a new line; stare: the line's quantity before a correction. For a
  // correction the document stands Data->ffSklad on the line's variant.
  TSklPolEdit(const TDruhSklDokladu& druh, bool nova, double stare, QWidget* parent);
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void kartaValid(QString& text, bool& valid);
  void kartaTlacitko();
  void variantaValid(QString& text, bool& valid);
  void kusyValid(QString& text, bool& valid);
  bool kontrolaKusu(const QString& text, bool zprava);
  void prevezmiKartu();
  void prevezmiVariantu();
  void ukazStav(double stp);

  const TDruhSklDokladu& druh_;
  bool nova_;
  double stare_;
  // The quantity text last checked and how the check ended, so that
  // "Zapiš" neither lets an unchecked text pass nor repeats a message.
  QString zkouseno_;
  bool zkousenoOk_ = false;
};

class TDodavPolEdit : public TSklPolEdit {
  Q_OBJECT
 public:
  TDodavPolEdit(bool nova, double stare, QWidget* parent = nullptr);
};

class TVratkaPolEdit : public TSklPolEdit {
  Q_OBJECT
 public:
  TVratkaPolEdit(bool nova, double stare, QWidget* parent = nullptr);
};

class TVydPolEdit : public TSklPolEdit {
  Q_OBJECT
 public:
  TVydPolEdit(bool nova, double stare, QWidget* parent = nullptr);
};

class TPrijemPolEdit : public TSklPolEdit {
  Q_OBJECT
 public:
  TPrijemPolEdit(bool nova, double stare, QWidget* parent = nullptr);
};

// The kind's line editor.
TSklPolEdit* NovyEditorRadku(const TDruhSklDokladu& druh, bool nova, double stare,
                             QWidget* parent);
