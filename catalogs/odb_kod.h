#pragma once
// Small shared pieces of the partner catalogs (customers, sites, discounts,
// suppliers, internal units): key buttons, leaving a field before storing,
// the page change of an editor, and the saved edit buffer of a row whose
// storing failed.

#include <QString>
#include <QVariantList>
#include <functional>

#include "core/hlaseni.h"
#include "platform/db/database.h"
#include "platform/db/fault.h"

class QKeySequence;
class QPushButton;
class QTabWidget;
class QWidget;
namespace ui {
class Form;
}  // namespace ui
namespace db {
class Database;
class Dataset;
class Table;
}  // namespace db

// A button of a list that shows its key and leaves the focus where it is.
QPushButton* KlavesoveTlacitko(const QString& text);
// The same, run by a click and by its key of the window okno alike.
QPushButton* KlavesoveTlacitko(ui::Form& okno, const QString& text, const QKeySequence& klavesa,
                               const std::function<void()>& akce);

// The buttons of a document window, run by a click and by their key alike:
// "F2 Nová" (nova), "F4 Oprava" (oprava), "F8 Tisk" (tisk, Shift+F8 too)
// and "Ukončení" (ukonceni, Esc too; it takes the focus like any button).
struct TlacitkaDokladu {
  QPushButton* nova = nullptr;
  QPushButton* oprava = nullptr;
  QPushButton* tisk = nullptr;
  QPushButton* ukonceni = nullptr;
};
TlacitkaDokladu PridejTlacitkaDokladu(ui::Form& okno, const std::function<void()>& nova,
                                      const std::function<void()>& oprava,
                                      const std::function<void()>& tisk,
                                      const std::function<void()>& ukonceni);
// The same for a document window with the buttons Button1 to Button4 and
// their commands Button1Click to Button4Click.
template <class Okno>
void PridejTlacitkaDokladu(Okno& okno) {
  const TlacitkaDokladu t = PridejTlacitkaDokladu(
      okno, [&okno] { okno.Button1Click(); }, [&okno] { okno.Button2Click(); },
      [&okno] { okno.Button3Click(); }, [&okno] { okno.Button4Click(); });
  okno.Button1 = t.nova;
  okno.Button2 = t.oprava;
  okno.Button3 = t.tisk;
  okno.Button4 = t.ukonceni;
}

// True while storno is the focused control (the user is leaving the editor).
bool MaFokus(const QPushButton* storno);
// Moves the focus to the button, so that the field being left writes its
// text or refuses it; true when the focus got there.
bool OpustPole(QPushButton* b);
// Leaving pole with Tab or Enter shows the page and puts the focus on cil
// (the field is left through mezikrok first, so that it writes its text).
void DalsiStranka(QWidget* pole, QTabWidget* stranky, QWidget* stranka, QWidget* cil,
                  QWidget* mezikrok);
// Buttons of an editor that Enter never presses on its own.
void BezVychozihoTlacitka(QWidget* okno);


// The edit buffer of a row being inserted, kept so that a failed store can
// put it back after the transaction was rolled back.
class TUlozenyRadek {
 public:
  void zachovej(db::Dataset& ds);
  // Puts the dataset back into insert state with the kept values when a
  // rollback took the posted row away.
  void obnov(db::Dataset& ds);

 private:
  QVariantList hodnoty_;
};

// The message of every failed new or edit command of the customer and
// supplier windows: "Zákazník uzamčen jinou stanicí", and the store's reason
// on a second line unless it is the lock or the change of another station
// (druh, the kind of the refusal).
QString UzamcenoJinouStanici(const QString& duvod, db::Fault druh = db::Fault::Other);
// A customer's or supplier's edit the store refused (t's last post): the
// edit is dropped, the row shown as stored when the store can be read, and
// "Zákazník uzamčen jinou stanicí" said with the reason.
void KonecUpravyPartnera(db::Table& t);
// Posts the header of a document its window has closed with OK; a store
// that refuses says why ("Hlavičku dokladu nelze uložit"). False then.
bool UlozHlavickuDokladu(db::Table& h);
// Stores the header of a document window that is to close with OK, before
// it closes (what is being typed into its focused field taken first): a
// store that refuses keeps the window open with what was typed and shows
// text with the reason, or, when another station changed a field of it
// meanwhile, shows the header as stored with the message of that; false
// then. A header neither edited nor inserted has nothing to store.
bool UlozPredZavrenim(ui::Form& okno, db::Table& h,
                      const QString& text = QString::fromUtf8("Hlavičku dokladu nelze uložit"));

// Stores the row of t being inserted in one transaction with what zapis
// writes there (a db::Error refuses). On failure nothing is stored: the
// typed row comes back in insert state, poChybe clears what zapis drew, and
// text is shown with the reason.
bool UlozVTransakci(db::Table& t, const QString& text,
                    const std::function<void(db::Database&)>& zapis,
                    const std::function<void()>& poChybe);

// One user step of a document stored whole: in one transaction zapis posts
// what the step posts and sets the header fields of h (edit state) it
// changes (false with why the reason, or empty for a refusal that said its
// own), then h is stored. True when committed, with h in edit state again.
// On failure everything is rolled back, h holds what it held before the
// step (what was typed into it included) and *chyba the reason; no message.
// zamek: when the step takes the writer lock (Lock::WithFirstStatement for
// a zapis whose first statement is a read that tells its failure as it is).
bool UlozKrokDokladu(db::Table& h, const std::function<bool(QString& why)>& zapis,
                     QString* chyba = nullptr,
                     db::Database::Lock zamek = db::Database::Lock::AtStart);

// The next partner number inside the caller's transaction: CIS_ODB (shared
// by customers and suppliers) goes up by 1, past every number that a row of
// the table (physical key "EXT" or "DOD") already holds as its code filled
// with "0" to sirka characters (data brought in from elsewhere). A
// db::Error when the counter cannot be stored.
qint64 DalsiCisloPartnera(db::Database& db, const QString& tabulka, int sirka);
