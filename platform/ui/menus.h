#pragma once
// The keyboard ways into a window's menu: every item carries an Alt letter
// of its own within its menu, and F10 opens the first menu of the bar.

#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace ui {

// Gives every item of the bar and of its menus and submenus that has no
// Alt letter one: the first free letter of its text, a word's initial
// first (plain letters whose underline shows before those with a tail,
// then accented ones, then digits), distinct within its menu. Letters the items carry already are kept where they are free.
void giveMenuLetters(QMenuBar* bar);
void giveMenuLetters(QMenu* menu);

// The text with an Alt letter that none of taken holds (lower case); taken
// gets it. A text that has one keeps it when it is free.
QString withMenuLetter(const QString& text, QString& taken);

// F10 in the window opens the first menu of the bar, and with a menu open
// closes it again; the items get their letters (giveMenuLetters), those
// added later when the window shows; and the bar's own commands run by
// Enter and Space (barCommandKeys).
void menuKeys(QWidget* window, QMenuBar* bar);
// Enter or Space on a command of the bar itself (an item without a menu,
// reached by the arrows) runs it, as on a menu's item.
void barCommandKeys(QMenuBar* bar);
// F10's work alone, for a window that binds the key itself.
void openFirstMenu(QMenuBar* bar);

}  // namespace ui
