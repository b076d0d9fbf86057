#pragma once
// The overview of stocktaking documents (TPrehledInventur): the headers,
// newest last; F2 starts a new stocktaking, F4 opens the current one, F8
// prints it without showing its window. No right is checked.

#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QMenuBar;
class QPushButton;
class TDokladInventura;

class TPrehledInventur : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledInventur(QWidget* parent = nullptr);
  ~TPrehledInventur() override;

  void Button1Click();  // F2: new stocktaking
  void Button2Click();  // F4: the current stocktaking
  void Tisk();          // F8: print of the current stocktaking

  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
  ui::StatusBar* StatusBar = nullptr;
  QMenuBar* Menu = nullptr;
  QPushButton* Button1 = nullptr;  // "F2 Nový"
  QPushButton* Button2 = nullptr;  // "F4 Oprava"

 protected:
  bool event(QEvent* e) override;

 private:
  bool maRadek() const;
  // Opens the tables of the document window for the document cislo (a new
  // one: "0000000000") and runs fn; puts them back afterwards.
  void sTabulkami(const QString& cislo, const std::function<void()>& fn);
  // The document window over a new header (novy) or the current one; the
  // header is stored on OK.
  void otevriDoklad(bool novy);
};
