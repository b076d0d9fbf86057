#pragma once
// The postings of one item of a sale-from-rental invoice, without a window:
// what TDokladFakOdpro runs after its item editor, each one user step
// stored whole in one transaction with the invoice header h (edit state,
// with its number) and its totals (TDokladPenezni::ZapisKroku). Nothing is
// shown: each returns true when the item is stored, with its lines in
// *casti; false with the item's own refusal in *odmitnuti ("Na skladě
// půjčovny je ...", a figure the item may not have), or, when the store
// refused, its reason in *duvod (may be empty for a posting refused by its
// routine). The window shows hlaseni::NezapsanaPolozka of the two.
//
//   - SlevovaPolozka (discount mode): q pieces the site holds are sold,
//     loan journal "003" for the whole quantity, rental-store journal "004"
//     from the card's variants in their order, each down to what it holds;
//     refused (nothing posted) when the variants or the site hold less;
//   - PrirazkovaPolozka (markup mode): q pieces of one variant, "004" only,
//     prices without VAT; refused when the variant holds less;
//   - OpravaPolozky: the change of a line from stare to nove pieces at the
//     line's unit price, from its own variant (and, in discount mode, the
//     site's account).
//
// The pieces are made sure of inside the transaction by the postings
// themselves (TData::Hlidani), and every part's purchase price is the one
// its journal row is valued with, read once inside the transaction (a
// nakupni argument is only checked as a figure): the header's HLA_NCA
// always agrees with the journal rows.

#include <QString>
#include <memory>
#include <vector>

#include "core/soucty_dokladu.h"

namespace db {
class Database;
class Table;
}

namespace fakodpro {

// One line posted: the variant, its pieces and purchase price, and the
// value split by the price mode.
struct Cast {
  QString ind;
  double kusy = 0, nakupni = 0;
  soucty::Castka castka;
};

// The cursors the routines read the variants and the site's account on,
// kept by a caller that posts many items (the document window); without
// them each routine opens its own.
class Kurzory {
 public:
  explicit Kurzory(db::Database& db);
  ~Kurzory();
  Kurzory(const Kurzory&) = delete;
  Kurzory& operator=(const Kurzory&) = delete;
  db::Table& varianty();  // SKL on "KAV", in browse state, reading SKL_IND and SKL_STP

 private:
  db::Database& db_;
  std::unique_ptr<db::Table> skl_;
};

bool SlevovaPolozka(db::Table& h, const QString& kav, double kusy, double cena, double dan,
                    int typCen, const soucty::Sazby& sazby, std::vector<Cast>* casti,
                    QString* duvod, QString* odmitnuti, Kurzory* k = nullptr);
bool PrirazkovaPolozka(db::Table& h, const QString& kav, const QString& ind, double kusy,
                       double cena, double dan, double nakupni, const soucty::Sazby& sazby,
                       std::vector<Cast>* casti, QString* duvod, QString* odmitnuti,
                       Kurzory* k = nullptr);
// sleva: discount mode (the site's account follows the change).
bool OpravaPolozky(db::Table& h, bool sleva, const QString& kav, const QString& ind,
                   double stare, double nove, double cena, double dan, double nakupni,
                   int typCen, const soucty::Sazby& sazby, std::vector<Cast>* casti,
                   QString* duvod, QString* odmitnuti, Kurzory* k = nullptr);

}  // namespace fakodpro
