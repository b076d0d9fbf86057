#pragma once
// The daily rental price of a card for a customer site: the card price that
// a price-list letter selects and the discount row that applies to it. The
// rental charge reads it for every card it computes; the catalogs' price
// model (catalogs/sleva.h) builds on it. The routines read on cursors of
// their own, so the shared tables stay where their windows left them.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TData;
class RadkyKlicu;

namespace db {
class Table;
}

namespace sleva {

// Where the applying discount row was found, in the order of the search.
enum class TUroven {
  Zadna,              // no row: the base price applies
  KartaPobocky,       // SLK0000 (customer, site, card, letter)
  SkupinaPobocky,     // SLS0000 (customer, site, group, letter)
  KartaOdberatele,    // SLK0000 (customer, "000", card, letter)
  SkupinaOdberatele,  // SLS0000 (customer, "000", group, letter)
};

struct TNalez {
  TUroven uroven = TUroven::Zadna;
  double procento = 0;  // the row's SLK_SLE / SLS_SLE
  bool nalezena() const { return uroven != TUroven::Zadna; }
};

// The site code of the rows that hold a customer-wide discount.
inline QString CeleOdberatel() { return QStringLiteral("000"); }

// base less percent: base - base / 100 * percent.
double CenaSeSlevou(double zaklad, double procento);

// What the price takes of an item card.
struct TKarta {
  bool nalezena = false;
  QString kav, nazev, skupina;
  double hmotnost = 0;
  double ceny[5] = {0, 0, 0, 0, 0};  // SOR_PC1 .. SOR_PC5
  // The price of a letter "A".."E" (exact, upper case); any other gives 0.
  double cena(const QString& cenik) const;
};

// The daily price of a card at a site and how it came about.
struct TCena {
  double zaklad = 0;             // list price of the letter
  double procento = 0;           // the discount applied: the row's, or the customer's
  TNalez nalez;                  // the discount row found, if any
  bool slevaOdberatele = false;  // the customer's own discount applied
  double cena = 0;               // price per piece and day
};

// The price lookups of one computation: the cards are read on a cursor kept
// open, and the discount rows of a customer (all its sites and the
// customer-wide rows, usually a handful) are read once, at its first
// lookup, so that a walk over many cards and sites does not search the
// discount tables again for each. The rows found are those an exact search
// on the index "KOD" finds: on equal keys the first in index order. Reads
// throw db::Error when the store fails.
class THledaniCen {
 public:
  explicit THledaniCen(TData& d);
  ~THledaniCen();
  THledaniCen(const THledaniCen&) = delete;
  THledaniCen& operator=(const THledaniCen&) = delete;

  TKarta Karta(const QString& kav);
  // A walk over many cards in their order: the cards are read ahead in runs.
  void ctiPredem();
  // The first row of: card of the site, group of the site, card of the
  // customer, group of the customer, for the price-list letter. Validity
  // dates are not compared.
  TNalez Sleva(const QString& ext, const QString& pos, const QString& kav, const QString& skupina,
               const QString& cenik);
  // The daily price: the list price of the letter less the first discount
  // row found. With slevaOdberatele (the customer's EXT_SLE) that discount
  // applies when no row is found; without it the list price does.
  TCena Cena(const TKarta& karta, const QString& ext, const QString& pos, const QString& cenik,
             std::optional<double> slevaOdberatele = std::nullopt);

 private:
  // A discount row's key: site, card or group, letter (exactly as stored).
  struct TKlic {
    QString pos, kod, cenik;
    bool operator==(const TKlic&) const = default;
  };
  friend size_t qHash(const TKlic& k, size_t seed) noexcept;
  // The discount rows of one customer by site, card or group, and letter.
  struct TSlevy {
    QHash<TKlic, double> karty, skupiny;
  };
  db::Table& cursor(std::unique_ptr<db::Table>& t, const char* key, const char* index,
                    const QStringList& fields = {});
  db::Table& karty();  // the catalogue on its card index, reading what a price takes
  const TSlevy& slevy(const QString& ext);
  void nacti(std::unique_ptr<db::Table>& t, const char* key, const char* prefix, const QString& ext,
             QHash<TKlic, double>& out);

  TData& d_;
  std::unique_ptr<db::Table> sor_, slk_, sls_;
  std::vector<int> poleKarty_;  // the fields of sor_ a price takes
  std::unique_ptr<RadkyKlicu> karty_;  // reading ahead
  QHash<QString, TSlevy> slevy_;  // by customer
};

// The routines below open their cursors for one lookup. A store that cannot
// be read throws db::Error: a discount that cannot be read is no "no
// discount", and the step that asked shows why and does not go on.
//
// The first discount row for the card (its group read from SOR_SKU).
TNalez NajdiSlevu(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik);
// The same with the item group given (no card lookup).
TNalez NajdiSlevuSkupiny(TData& d, const QString& ext, const QString& pos, const QString& kav,
                         const QString& skupina, const QString& cenik);
// The card's price for a price-list letter: SOR_PC1..SOR_PC5 for "A".."E"
// (exact, upper case); any other letter or a missing card gives 0.
double ZakladniCena(TData& d, const QString& kav, const QString& cenik,
                    bool* kartaNalezena = nullptr);
// The daily rent of a card for a customer site: the base price of the
// letter less the first discount found. nalez receives the row applied.
double DenniNajem(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik, TNalez* nalez = nullptr);

}  // namespace sleva
