#pragma once
// Building blocks shared by the catalog editors: a data edit of a text or
// date field, rows of labelled fields, the button bar, the focus order, the
// wiring of "Zapiš", "Storno" and Esc, and leaving the typed field before
// storing.

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QObject;
class QPushButton;
class QWidget;
class TDBEditLumeta;
class THolbekDBDateEdit;
namespace db {
class Dataset;
}
namespace ui {
class Form;
}

// A data edit of the field, named, Enter moving on like Tab.
TDBEditLumeta* PoleDat(db::Dataset& ds, const char* field, const char* name);
// A code field with its list button: valid checks the text being left,
// tlacitko runs on a click of the button (okno owns the connection).
void PoleSTlacitkem(TDBEditLumeta* pole, QObject* okno,
                    std::function<void(QString& text, bool& valid)> valid,
                    std::function<void()> tlacitko);
// A date edit of the field, named.
THolbekDBDateEdit* PoleDatumu(db::Dataset& ds, const char* field, const char* name);

// The list buttons of code fields (21 pixels wide).
void ZobrazTlacitko(std::initializer_list<TDBEditLumeta*> pole);

// Rows of label and field; a row with an empty label puts its field across
// both columns.
using RadkyPoli = std::vector<std::pair<QString, QWidget*>>;
// Adds the rows from row prvni on; returns the row after the last.
int PridejRadky(QGridLayout* g, const RadkyPoli& radky, int prvni = 0);
// A page of the rows; the space below them stays empty.
QWidget* StrankaPoli(const RadkyPoli& radky);
// Two fields side by side, the second taking the rest of the width.
QWidget* Dvojice(QWidget* a, QWidget* b);

// The buttons at the right end of a row.
QHBoxLayout* RadaTlacitek(std::initializer_list<QPushButton*> tlacitka);
// Tab goes through the widgets in this order.
void PoradiFokusu(std::initializer_list<QWidget*> poradi);
void PoradiFokusu(const QList<QWidget*>& poradi);

// "Zapiš" closes the window with OK when zapis returns true; "Storno" and
// Esc close it with Cancel, Esc and the close box over what was typed only
// after asking (HlidejPolozku).
void ZapisStorno(ui::Form* okno, QPushButton* zapis, QPushButton* storno,
                 std::function<bool()> ulozit);
// The named "Zapiš" and "Storno" of the item editors. A click does not give
// "Zapiš" the focus: storing runs the check of the field being left itself,
// once (PotvrdVstup).
void TlacitkaPolozky(QPushButton** zapis, QPushButton** storno);
// "Zapiš" of an item editor runs zapsat, "Storno" and Esc run zrusit; Esc
// and the close box with something typed ask first (HlidejPolozku); a click
// on "Storno" leaves also from a field that refuses its text.
void TlacitkaEditoru(ui::Form* okno, QPushButton* zapis, QPushButton* storno,
                     std::function<void()> zapsat, std::function<void()> zrusit);
// A whole number of pieces, not negative, as typed or as a field shows it;
// *proc says why not.
bool CeleKusy(const QString& text, int* kusy, QString* proc = nullptr);
// Esc and the close box of an item editor with something typed ask whether
// to drop it ("Ne" keeps the editor as it was); an untouched one closes.
void HlidejPolozku(ui::Form* okno);
// The same for a document: novy tells that closing now drops the header
// (no item written yet, so nothing of it is stored).
void HlidejDoklad(ui::Form* okno, std::function<bool()> novy);
// The field of the window being typed in writes its text when the focus
// moves to zapis; false when it refused the text and kept the focus.
bool PotvrdVstup(QWidget* okno, QPushButton* zapis);
