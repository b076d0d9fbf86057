#pragma once
// "F10 Uzavření" of a stocktaking: the choice (TInveVyberUkon) and its
// work. The refresh brings the recorded quantities of the lines and their
// variant states up to the current stock; the closing posts every line's
// difference between counted and recorded pieces into the stock journal
// with the code "010", spread over the card's variants, adds the parts to
// the header's totals and marks the document closed. The work is stored in
// short parts, each one transaction that holds the writer lock briefly (the
// other stations post between them): a part stores its lines, the states
// of their variants, their postings and the header totals together, and a
// closing marks each line it posted (IPO_EDT) with them. A run broken off
// anywhere (a refused posting, a failure, the program or the server gone)
// leaves the document open and as its stored parts made it; running the
// mode again does what is left, never posting a line twice. Only the last
// part of a closing marks the document closed; a closed document is never
// closed again.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ui/form.h"

class QPushButton;
class QRadioButton;

class TInveVyberUkon : public ui::Form {
  Q_OBJECT
 public:
  explicit TInveVyberUkon(QWidget* parent = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // refresh only
  QRadioButton* RadioButton2 = nullptr;  // refresh, then close
  QRadioButton* RadioButton3 = nullptr;  // close as counted against the recorded states
  QPushButton* ButtonProved = nullptr;   // "Prověď"
  QPushButton* ButtonStorno = nullptr;   // "Storno"

  int Rezim() const;  // 1, 2 or 3
};

namespace db {
class Table;
}

namespace inventura {

// What a run tells while it works (each may be left empty).
struct PrubehUzaverky {
  // Lines worked out of the lines to do, before anything is stored.
  std::function<void(qint64 hotovo, qint64 vsech)> postup;
  // The differences no variant can take, a line a card ("U karty ..."),
  // before the first part; true goes on, false stores nothing.
  std::function<bool(const QString& zbytky)> pokracovat;
  // Lines done of the lines to do, after each stored part (outside its
  // transaction).
  std::function<void(qint64 hotovo, qint64 vsech)> postupCasti;
};

struct VysledekUzaverky {
  enum class Stav { Ulozeno, Zruseno, Odmitnuto, Chyba };
  Stav stav = Stav::Chyba;
  QString text;          // a refusal or a failure, the whole message
  QStringList prepocty;  // what the postings of the stored parts rebuilt
  int casti = 0;         // parts stored by this run
};

// The work of mode rezim on the stocktaking cislo whose header stands on
// hlavicka in edit state (the header is stored with each part and is in
// edit state again afterwards). Shows nothing.
VysledekUzaverky Uzavri(db::Table& hlavicka, const QString& cislo, int rezim,
                        const PrubehUzaverky& prubeh);

// Runs mode 1 (refresh), 2 (refresh and close) or 3 (close) on the
// document cislo (one with its number) shown in the window doklad. Before anything is posted, the differences that the variants
// cannot take are listed per card and the user decides whether to go on.
// A failure is shown; the parts stored before it stay, the document stays
// open and a new run does the rest. True when the mode's work was stored
// whole.
bool UkonceniInventury(QWidget& doklad, const QString& cislo, int rezim);

}  // namespace inventura
