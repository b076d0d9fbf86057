#pragma once
// The main window of the run (a minimal one): caption with the owner's
// branch, the logged-in user in the status bar, the users list in the menu.

#include <QMainWindow>

class TData;
namespace ui {
class StatusBar;
}

class THlavniOkno : public QMainWindow {
  Q_OBJECT
 public:
  explicit THlavniOkno(TData& data, QWidget* parent = nullptr);

  // "Dravix 1.01 - " and VLA_NAC of the owner row.
  static QString Titulek(TData& data);
  void PrehledUzivatelu();

  ui::StatusBar* Status = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  TData& data_;
};
