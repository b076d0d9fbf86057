#pragma once
// What the overviews of a journal have in common: the rows in the order of
// the journal's current index, a navigator and "F5 Hledej", the height
// remembered as "PohHeight"; the search "Hledej položku databáze" by
// document, date or card; the opening on the whole journal.

#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/datasetmodel.h"
#include "catalogs/okna.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TEditLumeta;

class TPrehledDeniku : public TOknoSeznamu {
  Q_OBJECT
 public:
  QPushButton* ButtonHledej = nullptr;  // "F5 Hledej"

  // F5 and "F5 Hledej": the search, then the grid on the row found.
  virtual void Hledej() = 0;

  void done(int result) override;

 protected:
  // The grid shows sloupce of denik when the journal is open; "F5 Hledej"
  // stands next to the navigator, or at the right edge with hledejVpravo.
  TPrehledDeniku(QWidget* parent, db::Table& denik, const std::vector<ui::GridColumn>& sloupce,
                 bool hledejVpravo);
};

// Moves the journal to the nearest row at or after the typed value on the
// index of the chosen option ("DOK", "DAT" or the card index); the index
// stays on the journal.
class TDenikHledej : public ui::Form {
  Q_OBJECT
 public:
  enum Volba { PodleDokladu = 0, PodleData = 1, PodleKarty = 2 };

  QRadioButton* RadioDoklad = nullptr;  // "Hledej dle čísla dokladu"
  QRadioButton* RadioDatum = nullptr;   // "Hledej datum skladového pohybu"
  QRadioButton* RadioKarta = nullptr;   // "Hledej číslo karty"
  QLabel* LabelText = nullptr;          // "Hledej tento text"
  TEditLumeta* EditText = nullptr;
  QPushButton* ButtonHledej = nullptr;  // "&Hledej"
  QPushButton* ButtonStorno = nullptr;  // "Storno"

  int volba() const;
  // "&Hledej": searches and closes with OK; a date that cannot be read
  // keeps the dialog open with the focus in the text.
  void Hledej();

 protected:
  // Without orezat the document or card is searched exactly as typed (no
  // trimming, no change of case); with it trimmed, and an empty text goes
  // to the first row.
  TDenikHledej(QWidget* parent, db::Table& denik, const QString& indexKarty, bool orezat);

  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void typPodleVolby();
  void enter();

  db::Table& denik_;
  QString indexKarty_;
  bool orezat_;
};

// Opens the journal by otevri (false: it could not be opened, nothing is
// shown), cancels its range, goes to its first row and runs ukaz; the
// journal is given back as it was (closed again when it was closed).
void UkazCelyDenik(db::Table& denik, const std::function<bool()>& otevri,
                   const std::function<void()>& ukaz);
