#pragma once
// Shared pieces of the partner catalogs (customers, sites, discounts,
// suppliers): the code check of an editor's code field with its picker,
// key buttons, and the saved edit buffer of a row whose storing failed.

#include <QString>
#include <QVariantList>
#include <functional>

class QPushButton;
class QWidget;
namespace db {
class Dataset;
class Table;
}  // namespace db

// The small code lists an editor of these catalogs checks its codes against.
enum class TKodSeznam {
  Ceniky,         // CEN0000, CEN_KOD, width 1
  FormaUhrady,    // FUH0000, FUH_FUH, width 1
  FormaDopravy,   // FDO0000, FDO_FDO, width 1
  TypOdb,         // ESK0000, ESK_SKU, width 3
  TypSlevOdb,     // ESL0000, ESL_TYP, width 3
  SkupinySortimentu,  // SSK0000, SSK_SKU, width 3
};

struct TKodSeznamDef {
  db::Table* tabulka;  // the table component of Data
  QString kodPole;     // the code field
  int sirka;           // width of a valid code
};
TKodSeznamDef KodSeznamDef(TKodSeznam s);

// Shows the list's picker over its table (already open and positioned),
// placed dx, dy from the opener's corner, in selection mode; true on OK
// with the table on the chosen row. The pickers belong to the code-list
// windows; tests may put a script in their place.
using VyberKoduFn = std::function<bool(TKodSeznam s, QWidget* opener, int dx, int dy)>;
bool VyberKodu(TKodSeznam s, QWidget* opener, int dx, int dy);
void SetVyberKodu(VyberKoduFn fn);  // empty: the code-list windows

// The check of a code field when it is left: skipped while storno has the
// focus (pass nullptr for the fields that are always checked); a trimmed
// text of the code's width that exists exactly is accepted; otherwise the
// picker opens on the first row: a pick replaces the text, a cancel empties
// it and refuses it.
void KodValid(TKodSeznam s, QWidget* opener, int dx, int dy, const QPushButton* storno,
              QString& text, bool& valid);
// The field's button: the picker on the first row; true with the code picked.
bool KodTlacitko(TKodSeznam s, QWidget* opener, int dx, int dy, QString* kod);

// A button of a list or editor that shows its key and leaves the focus where
// it is.
QPushButton* KlavesoveTlacitko(const QString& text);

// True while storno is the focused control (the user is leaving the editor).
bool MaFokus(const QPushButton* storno);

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

// The message of a store that failed: text, then the reason when there is one.
QString ChybaZapisu(const QString& text, const QString& duvod);
