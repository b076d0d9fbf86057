#pragma once
// The main window: a small fixed window with the main menu, the toolbar at
// the bottom and one status pane, no working area. Every command opens a
// modal window, a dialog or runs a routine; closing the window ends the
// program. Each activation puts the window back at MainX, MainY and starts
// the daily reservation expiry.
//
// Commands have stable ids (commandIds()). The other modules install their
// commands under those ids (or the captions of the menu items) with
// setCommand(): the installed function does the whole command (tables,
// window placed from the opener, dialogs) with the main window as the
// opener. A command with nothing installed tells the user that its window
// is not there yet (TextNehotovo). The built-in commands (store choice,
// users, groups, owner firm, device settings, number series, Konec) give way
// to an installed function, Konec excepted.
//
// F10 opens the main menu; Alt and the underlined letter opens a menu.
//
// The window is fixed and not resizable, as wide as its whole menu bar and
// its toolbar labels need in the platform's font (at least 320 pixels).

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QFrame;
class QToolButton;
class TData;
class TDenniZpracovani;
namespace ui {
class StatusBar;
}

class TZakladniForm : public QMainWindow {
  Q_OBJECT
 public:
  using Prikaz = std::function<void(QWidget* opener)>;

  explicit TZakladniForm(TData& data, QWidget* parent = nullptr);
  ~TZakladniForm() override;

  // Installs the function of a command id or menu caption for every main
  // window of the run (an empty function removes it). False for an unknown
  // id and for Konec.
  static bool setCommand(const QString& id, Prikaz fn);
  static bool hasCommand(const QString& id);
  static void clearCommands();
  // Every command id, in menu order, then those without a menu entry.
  static QStringList commandIds();
  // The ids whose command does something now (built in or installed).
  static QStringList activeCommandIds();

  // Runs a command as its menu item or button does; false for an unknown id.
  bool runCommand(const QString& id);
  QAction* action(const QString& id) const;
  QToolButton* button(const QString& name) const;  // "BtnSklad", ...

  // "Dravix 1.01 - " and VLA_NAC of the owner row.
  static QString Titulek(TData& data);
  // The message of a command whose window is not built yet.
  static QString TextNehotovo(const QString& caption);
  // The caption of a command id (empty for an unknown id).
  static QString caption(const QString& id);
  // The text of a menu title with its Alt letter ("&Přehledy"); the title
  // itself when it has none.
  static QString Mnemonic(const QString& title);
  // F10: opens the first menu of the menu bar; with a menu open, closes it.
  void openMenu();

  ui::StatusBar* StatusPane = nullptr;
  QFrame* Toolbar = nullptr;  // the toolbar panel at the bottom, above the status pane
  QAction* VzdyNahore = nullptr;  // "Always on top"
  TDenniZpracovani* Worker = nullptr;

  // The window's context menu: a separator and "Always on top".
  QMenu* createPopupMenu() override;

  // Edge snapping to the screen's work area, within this many pixels.
  static constexpr int MagnetDistance = 8;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  struct Def;
  static const std::vector<Def>& defs();
  static const Def* def(const QString& id);
  void buildMenu();
  void buildToolbar();
  void run(const Def& d);
  bool call(const QString& id);  // the installed function of id; false when none
  void setTopmost(bool on);
  void snapToEdges();
  void fitHeight();
  int neededWidth();
  void nehotovo(const QString& id);

  TData& data_;
  QHash<QString, QAction*> actions_;
  bool snapping_ = false;
};
