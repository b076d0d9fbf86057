#pragma once
// The code lists' windows and the code check of an editor's code field: a
// code that exists exactly passes; any other opens the list's picker.

#include <QString>
#include <functional>
#include <memory>

#include "catalogs/picker.h"
#include "catalogs/popis_ciselniku.h"

class QWidget;
class TEditLumeta;

// Why a code that is not in the list, and none was picked, is refused:
// "Kód Z není v číselníku Ceníky !" ("Kód číselníku Ceníky není zadán !"
// for a blank code).
QString NeniVCiselniku(Ciselnik c, const QString& kod);

// Creates the list's window (not shown).
std::unique_ptr<TPicker> VytvorCiselnik(Ciselnik c, QWidget* parent = nullptr);

// Shows the list's window over its table, which the opener has opened and
// positioned, placed dx, dy from the opener's corner. vyber: select mode.
// True on OK, with the table on the chosen row.
bool ZobrazCiselnik(Ciselnik c, QWidget* opener, int dx, int dy, bool vyber = true);

// The code check of a field when it is left (a TDBEditLumeta OnValid):
// skipped while storno has the focus (nullptr: always checked); a trimmed
// text of the code's width that exists exactly passes unchanged; otherwise
// the picker opens on the first row: a pick replaces the text, a cancel
// refuses it, kept as typed, naming the code and the list. prazdnyPlati:
// the field may stay empty, so an empty text passes without the picker. The table is opened for the check
// when closed and closed again.
void KontrolaKodu(Ciselnik c, QWidget* editor, int dx, int dy, const QWidget* storno,
                  QString& text, bool& valid, bool prazdnyPlati = false);
// The field's button: the picker on the first row; true with the code in *kod.
bool TlacitkoKodu(Ciselnik c, QWidget* editor, int dx, int dy, QString* kod);
// A code edit of a dialog (three characters, with its picker button) in
// okno: kontrola runs with false from the button and with true when the
// edit is left forward.
TEditLumeta* PoleKodu(const char* jmeno, QWidget* okno,
                      const std::function<void(TEditLumeta*, bool poOpusteni)>& kontrola);
// The code of an edit that is not bound to a field, from the list c: kod
// found in the list passes when the edit is left (poOpusteni); otherwise,
// and always from the edit's button, the picker opens by opener at dx, dy
// on kod's row (else the first): a pick writes its code into pole (true),
// a cancel when the edit is left keeps the focus in it. The table is
// opened on "KOD" when closed and closed again.
bool VyberKoduDoPole(Ciselnik c, TEditLumeta* pole, const QString& kod, bool poOpusteni,
                     QWidget* opener, int dx, int dy);

// Opens a list from the main menu for browsing: opens its table when it is
// closed, shows the list dx, dy from the opener, closes the table again.
void ProhlizejCiselnik(Ciselnik c, QWidget* opener, int dx, int dy);
