#pragma once
// Small pieces of the report dialogs of the sales and profitability
// reports: their edits, the checks before "Start" and the Enter keys.

#include <QString>
#include <initializer_list>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QWidget;
class TEditLumeta;
class THolbekDateEdit;
namespace db {
class Table;
}
namespace ui {
class Form;
}
enum class Ciselnik;

namespace sespole {

// A whole-number edit with its value.
TEditLumeta* CeleCislo(const char* jmeno, int hodnota);
// A text edit of at most delka characters with its picker button.
TEditLumeta* PoleSTlacitkem(const char* jmeno, int delka);

// A button of a dialog: Enter and Space press it when it has the focus,
// it is never pressed by Enter elsewhere.
QPushButton* Tlacitko(const char* jmeno, const QString& text);
// "Start" and "Storno" ("ButtonStart", "ButtonStorno"); "Storno" closes
// the window with Cancel.
void Tlacitka(ui::Form* okno, QPushButton** start, QPushButton** storno);
// The row of the closing buttons, on the right.
QHBoxLayout* RadaTlacitek(QPushButton* prvni, QPushButton* druhe);

// The dates before "Start": a text that is no date keeps the dialog open
// with the focus in it (it said so when the focus tried to leave); an
// empty field says so now.
bool DatumyPlatne(std::initializer_list<THolbekDateEdit*> pole);
// A whole-number edit before "Start": otherwise " Chybný formát dat " and
// the focus in it.
bool CeleCisloPlatne(TEditLumeta* e);

// Enter in one of the export boxes moves to "Storno"; true when it did.
bool EnterNaStorno(QWidget* fokus, std::initializer_list<QCheckBox*> boxy, QPushButton* storno);

// A shared table of a dialog's check opened (when closed) on the index;
// false after "Tabulku X nelze otevřít: reason".
bool Otevri(db::Table& t, const QString& index);

// True when the code is a row of the code list (its table opened for the
// look-up when closed, closed again).
bool KodExistuje(Ciselnik c, const QString& kod);

}  // namespace sespole
