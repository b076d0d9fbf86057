// Card maintenance: renumbering a card everywhere (in short parts), deleting a card without
// movements, repricing a card's variants.

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ceniky.h"
#include "core/dlouhe_kroky.h"
#include "core/pohyby.h"
#include "core/precislovani.h"
#include "core/tdata.h"
#include "platform/text/clock.h"

namespace {

using precislovani::kZnacka;
using precislovani::odlozeneCislo;
using precislovani::textZnacky;
using precislovani::Znacka;

// Tables that carry a card number, with its field, in the order they are
// worked through.
struct CardField {
  const char* key;
  const char* field;
};

const CardField kRenumbered[] = {
    {"DEN", "DEN_KAV"}, {"DEP", "DEN_KAV"}, {"ZAP", "ZAP_KAV"}, {"SKL", "SKL_KAV"},
    {"SKP", "SKL_KAV"}, {"NAP", "NAP_KAV"}, {"OBP", "BLO_KAV"}, {"BLO", "BLO_KAV"},
    {"IPL", "IPO_KAV"}, {"IPS", "IPS_KAV"}, {"PRP", "PRP_KAV"},
};

// Every table of the store whose rows carry a card number: those above in
// their order, then every other declared table with a card field (a text
// field "..._KAV" of a card number's width), in the order of the schema,
// so that a table declared later (reservation lines, customers' card
// discounts, delivery lines) is never left under the old number.
struct TableField {
  QString key, field;
};
std::vector<TableField> renumbered(const db::Database& db) {
  std::vector<TableField> r;
  for (const CardField& cf : kRenumbered) r.push_back({QString::fromLatin1(cf.key), QString::fromLatin1(cf.field)});
  for (const db::TableDef* def : db.tables()) {
    if (def->key == QLatin1String("SOR")) continue;  // the card's own row
    for (const db::FieldDef& f : def->fields) {
      if (!f.isStored() || f.type != db::FieldType::Text || f.size < 6 || !f.name.endsWith(QLatin1String("_KAV")))
        continue;
      const bool known = std::any_of(r.cbegin(), r.cend(), [&](const TableField& t) {
        return t.key == def->key && t.field == f.name;
      });
      if (!known) r.push_back({def->key, f.name});
    }
  }
  return r;
}

const CardField kDeleted[] = {
    {"SKL", "SKL_KAV"}, {"SKP", "SKL_KAV"}, {"NAP", "NAP_KAV"}, {"OBP", "BLO_KAV"},
    {"BLO", "BLO_KAV"}, {"IPL", "IPO_KAV"}, {"IPS", "IPS_KAV"}, {"PRP", "PRP_KAV"},
};

// Raised inside a card routine to stop it; the transaction rolls back.
struct Stop {
  QString reason;
};

void open(db::Table& t, const QString& index = QString()) {
  bool ok = false;
  // The index set first: the open reads its first row on it, and no
  // other read follows (a cursor of the part already on it stays as it is).
  if (!index.isEmpty() && t.indexName() != index) t.setIndex(index);
  try {
    ok = t.open();
  } catch (const db::Error& e) {
    throw Stop{QStringLiteral("tabulku %1 nelze otevřít (%2)").arg(t.tableName(), e.message())};
  }
  if (!ok)
    throw Stop{QStringLiteral("tabulku %1 nelze otevřít (%2)").arg(t.tableName(), t.lastError())};
}

void post(db::Dataset& t) {
  if (!t.post()) throw Stop{t.lastError()};
}

// The rows of one table that carry the old number get the new one, at
// most cap of them (a part's share); whether rows under the old number are
// left. On an index that leads with the card's field that is a statement
// over a run of the old number's key range that holds no more than cap
// rows (the store is asked for the first rows of the range only, never to
// count it all: a statement of a large card costs what its rows cost); a
// table without such an index is searched row by row.
qint64 poRadcich(db::Table& t, const QString& field, const QString& stare, const QString& nove,
                 qint64 cap) {
  qint64 n = 0;
  while (n < cap && t.locate(field, stare)) {
    t.edit();
    t[field] = nove;
    post(t);
    ++n;
  }
  return n;
}

// The rows of the range prefix (which leads with the old number) of the
// index of fields f: all of them when they are no more than cap, else at
// most kolik (1 to cap). Its rows from the second to the cap + 1st are
// read (a read that skips a row is planned for its values on the server:
// a card of many rows is read along its index, not as a card of a few),
// and the rows up to the last change of the next field among the first
// kolik go in one statement; where they all share its value, the rows of
// that value are taken so. left: more rows than cap stood in the range.
// A statement starts at the key of the range's first row: the server
// walks the index entries of the rows moved before until it has cleared
// them away, and a range of a card of many rows begins with them.
// precteno: the range's rows from the second on as read before (the
// cursor stands on its first), so they are not read again.
qint64 presunRozsah(db::Table& t, const QStringList& f, const QVariantList& prefix,
                    const QString& stare, const QString& nove, qint64 cap, qint64 kolik,
                    bool& left, const std::vector<QVariantList>* precteno = nullptr) {
  const QString& card = f.front();
  auto poJednom = [&] {
    t.cancelRange();
    const qint64 n = poRadcich(t, card, stare, nove, kolik);
    left = n >= kolik;  // fewer: none was found under the old number
    return n;
  };
  if (prefix.size() >= f.size()) return poJednom();
  std::vector<QVariantList> cteni;
  if (!precteno) {
    t.setRange(prefix, prefix);
    left = false;
    if (t.eof() && t.bof()) return 0;  // none under the old number: no statement
    cteni = t.readRows(1, int(cap));  // rows 1 to cap
  }
  const std::vector<QVariantList>& r = precteno ? *precteno : cteni;
  // The first row's value of field d (the cursor stands on it).
  auto prvni = [&](qsizetype d) { return t.value(t.fieldIndex(f[d])); };
  left = qint64(r.size()) >= cap;
  const int k = t.fieldIndex(f[prefix.size()]);
  if (!left) {
    // Every row of the range read: from the first on, within the fields
    // they all share (an empty value bounds no range).
    QVariantList spolecne = prefix;
    for (qsizetype d = prefix.size(); d + 1 < f.size(); ++d) {
      const QVariant v = prvni(d);
      const int x = t.fieldIndex(f[d]);
      if (v.isNull() ||
          !std::all_of(r.cbegin(), r.cend(), [&](const QVariantList& row) { return row.at(x) == v; }))
        break;
      spolecne << v;
    }
    QVariantList od = spolecne;
    if (const QVariant v = prvni(spolecne.size()); !v.isNull()) od << v;
    return t.replaceInRange(od, spolecne, card, nove);
  }
  QVariantList od = prefix;
  if (const QVariant v = prvni(prefix.size()); !v.isNull()) od << v;
  // Rows 0 to i + 1 hold no more than kolik rows up to value v (an empty
  // value bounds no range).
  for (size_t i = size_t(std::clamp<qint64>(kolik, 1, qint64(r.size()))) - 1; i-- > 0;) {
    const QVariant& v = r[i].at(k);
    if (!v.isNull() && v != r[i + 1].at(k)) {
      QVariantList b = prefix;
      b << v;
      return t.replaceInRange(od, b, card, nove);
    }
  }
  if (r.front().at(k).isNull()) return poJednom();  // its rows go one by one
  QVariantList q = prefix;
  q << r.front().at(k);
  // The rows of that value lead the range when its first row has it too:
  // then they are those read, up to the first of another value.
  std::vector<QVariantList> tez;
  const bool vedou = prvni(prefix.size()) == r.front().at(k);
  if (vedou)
    for (const QVariantList& row : r) {
      if (row.at(k) != r.front().at(k)) break;
      tez.push_back(row);
    }
  const qint64 n = presunRozsah(t, f, q, stare, nove, cap, kolik, left, vedou ? &tez : nullptr);
  left = true;  // this range held more rows than cap, the run of that value at most all
  return n;
}

// The index of t that leads with the card's field (by the bytes of the
// number), if any.
const db::IndexDef* indexKarty(const db::Table& t, const QString& field) {
  for (const db::IndexDef& ix : t.def().indexes)
    if (!ix.fields.empty() && ix.fields.front().field == field &&
        ix.fields.front().collation == db::Collation::Binary)
      return &ix;
  return nullptr;
}

// radku: the rows under the old number the store counted in this
// transaction (below 0: not counted).
// kurzory: the renumbering's cursors, one a table, made by the count
// before the writer lock (or at the table's first statement).
using Kurzory = QHash<QString, std::shared_ptr<db::Table>>;
db::Table& kurzor(db::Database& db, Kurzory& kurzory, const QString& key) {
  std::shared_ptr<db::Table>& t = kurzory[key];
  if (!t) t = std::make_shared<db::Table>(db, key);
  return *t;
}

qint64 precislujTabulku(db::Database& db, Kurzory& kurzory, const TableField& cf, const QString& stare,
                        const QString& nove, qint64 cap, qint64 kolik, bool& zbylo,
                        qint64 radku = -1) {
  zbylo = false;
  if (radku == 0) return 0;
  db::Table& t = kurzor(db, kurzory, cf.key);
  const QString& field = cf.field;
  const db::IndexDef* index = indexKarty(t, field);
  if (!index) {
    open(t);
    const qint64 n = poRadcich(t, field, stare, nove, cap);
    zbylo = n >= cap && t.locate(field, stare);
    return n;
  }
  open(t, index->name);
  if (radku > 0 && radku <= cap) return t.replaceInRange({stare}, {stare}, field, nove);
  QStringList f;
  for (const db::IndexField& x : index->fields) f << x.field;
  return presunRozsah(t, f, {stare}, stare, nove, cap, kolik, zbylo);
}

// What a renumbering reads of the store at once (the server answers in one
// round trip, every table's cursor opened with it, on its card index where
// it has one): the rows under the old number of each table (of one without
// such an index, found by its field), and, when asked, the marks standing
// and the cards under either number.
struct Cteni {
  std::vector<qint64> radku;
  std::vector<Znacka> znacky;
  qint64 stara = 0, nova = 0;  // cards under the old and the new number
  qint64 celkem() const {
    qint64 n = 0;
    for (qint64 r : radku) n += r;
    return n;
  }
};
Cteni precti(db::Database& db, Kurzory& kurzory, const std::vector<TableField>& tabulky,
             const QString& stare, const QString& nove, bool karta) {
  std::vector<db::Table::RangeRead> cteni;
  std::vector<db::Table*> otevrit;
  auto naIndexu = [&](db::Table& x, const QString& index) {
    if (x.active()) return;
    if (!index.isEmpty()) x.setIndex(index);
    otevrit.push_back(&x);
  };
  for (const TableField& tf : tabulky) {
    db::Table& x = kurzor(db, kurzory, tf.key);
    const db::IndexDef* index = indexKarty(x, tf.field);
    naIndexu(x, index ? index->name : QString());
    if (index) cteni.push_back({x, {stare}, {stare}, {}, {}});
    else cteni.push_back({x, {}, {}, {}, {}, {{tf.field, stare}}});
  }
  db::Table* sor = nullptr;
  db::Table* sys = nullptr;
  if (karta) {
    sor = &kurzor(db, kurzory, QStringLiteral("SOR"));
    sys = &kurzor(db, kurzory, QStringLiteral("SYS"));
    naIndexu(*sor, QStringLiteral("KAV"));
    naIndexu(*sys, QStringLiteral("KOD"));
    cteni.push_back({*sor, {stare}, {stare}, {}, {}});
    cteni.push_back({*sor, {nove}, {nove}, {}, {}});
    db::Table::RangeRead z{*sys, {kZnacka}, {kZnacka}, {QStringLiteral("SYS_IDU"), QStringLiteral("SYS_KLI")},
                           {QStringLiteral("SYS_KOD")}};
    z.lines = true;
    cteni.push_back(z);
  }
  std::vector<db::Table::RangeAnswer> a;
  db::Table::findKeys({}, cteni, a, otevrit);
  for (db::Table* x : otevrit)
    if (!x->active()) throw Stop{QStringLiteral("tabulku %1 nelze otevřít (%2)").arg(x->tableName(), x->lastError())};
  auto pocet = [&](size_t j) { return a[j].groups.empty() ? qint64(0) : a[j].groups.front().rows; };
  Cteni c;
  for (size_t i = 0; i < tabulky.size(); ++i) c.radku.push_back(pocet(i));
  if (karta) {
    const size_t j = tabulky.size();
    c.stara = pocet(j);
    c.nova = pocet(j + 1);
    const db::Table::Lines& l = a[j + 2].lines;
    QString idu, kli;
    for (int r = 0; r < l.size(); ++r) {
      l.textAt(r, 0, idu);
      l.textAt(r, 1, kli);
      c.znacky.push_back({qint64(l.numberAt(r, 0)), idu.trimmed(), kli.trimmed()});
    }
    // In the order of their rows, as the marks are read elsewhere.
    std::sort(c.znacky.begin(), c.znacky.end(), [](const Znacka& x, const Znacka& y) { return x.kod < y.kod; });
  }
  return c;
}

void refreshCursor(db::Table& t) {
  try {
    if (t.active() && t.state() == db::Dataset::State::Browse) t.refresh();
  } catch (const db::Error&) {
    // The change is stored; a window's cursor that cannot read its row
    // again shows what it read, and the stored row at its next move.
  }
}

// A renumbering that failed: nothing changed, or a mark left that its
// rerun finishes.
QString nedokonceno(const QString& stare, const QString& nove, const QString& duvod,
                    bool rozpracovano) {
  if (!rozpracovano)
    return QStringLiteral("Kartu %1 nelze přečíslovat: %2. Nic nebylo změněno.").arg(stare, duvod);
  return QStringLiteral("Kartu %1 nelze přečíslovat: %2. Přečíslování na %3 není dokončeno: "
                        "pohyby karty pod oběma čísly čekají, dokud ho nové spuštění "
                        "přečíslování nedokončí.")
      .arg(stare, duvod, nove);
}


// A renumbering under way: what its parts share.
struct Precislovani {
  Precislovani(db::Database& d, const QString& s, const QString& n) : db(d), stare(s), nove(n) {}
  db::Database& db;
  QString stare, nove;
  qint64 kod = 0;             // the mark's row
  bool rozpracovano = false;  // a mark stands in the store
  QString odmitnuti;          // why it was refused, said after the transaction
  // Per table, its last statement over more rows than a statement takes:
  // the rows it moved and the milliseconds it took.
  QHash<QString, std::pair<qint64, double>> tempo;
  // The table the last part ended in: the next begins there (those
  // before it hold no row under the old number any more).
  size_t od = 0;
};

// A statement writes the rows of a table when they are no more than this
// (the card's rows lie apart in the journals, a page each).
constexpr qint64 kPrikaz = 100;

// The rows a card may hold to be renumbered whole by its first part: it is
// then never seen half done, and it leaves no mark.
qint64 celaKarta() { return std::min<qint64>(kPrikaz, kroky::MiraCasti::nejvic()); }

// Every row of the table under the old number gets the new one (rows: as
// counted in this transaction).
void presunVse(Precislovani& p, Kurzory& kurzory, const TableField& tf, qint64 rows) {
  db::Table& t = kurzor(p.db, kurzory, tf.key);
  if (const db::IndexDef* index = indexKarty(t, tf.field)) {
    open(t, index->name);
    t.replaceInRange({p.stare}, {p.stare}, tf.field, p.nove);
  } else {
    open(t);
    poRadcich(t, tf.field, p.stare, p.nove, rows);
  }
}

bool presunCast(Precislovani& p, const std::vector<TableField>& tabulky, Kurzory& kurzory,
                const std::vector<qint64>& radku);

// The first part checks the numbers under the writer lock. A card of few
// rows (mala: as many were counted before the lock) it renumbers whole, if
// it has no more rows now; one of more it marks and moves its first rows;
// a run broken off it goes on with (its mark found). True when the
// renumbering has ended: refused (odmitnuti), nothing to do, or done.
bool prvniCast(Precislovani& p, const std::vector<TableField>& tabulky, Kurzory& kurzory,
               const QString& inicialy, bool mala) {
  // A card of many rows is not counted: that would read all of them.
  const Cteni c = precti(p.db, kurzory, mala ? tabulky : std::vector<TableField>(), p.stare, p.nove, true);
  for (const Znacka& z : c.znacky) {
    if (z.stare == p.stare && z.nove == p.nove) {
      p.kod = z.kod;
      p.rozpracovano = true;
      return presunCast(p, tabulky, kurzory, c.radku);
    }
    if (z.stare == p.stare || z.nove == p.stare || z.stare == p.nove || z.nove == p.nove) {
      p.odmitnuti = textZnacky(z.stare == p.stare || z.nove == p.stare ? p.stare : p.nove, z);
      return true;
    }
  }
  if (c.nova > 0) {
    p.odmitnuti = QStringLiteral("Nelze - nové číslo již existuje");
    return true;
  }
  if (p.nove == p.stare) return true;
  db::Table& sor = kurzor(p.db, kurzory, QStringLiteral("SOR"));
  if (mala && c.celkem() <= celaKarta()) {
    for (size_t i = 0; i < tabulky.size(); ++i)
      if (c.radku[i] > 0) presunVse(p, kurzory, tabulky[i], c.radku[i]);
    if (c.stara > 0) sor.replaceInRange({p.stare}, {p.stare}, QStringLiteral("SOR_KAV"), p.nove);
    return true;
  }
  db::Table& sys = kurzor(p.db, kurzory, QStringLiteral("SYS"));
  sys.append();
  sys["SYS_TAB"] = kZnacka;
  sys["SYS_IDU"] = p.stare;
  sys["SYS_KLI"] = p.nove;
  sys["SYS_USR"] = inicialy;
  sys["SYS_DAT"] = text::Clock::now();
  post(sys);
  p.kod = sys["SYS_KOD"].asLargeInt();
  if (c.stara > 0) sor.replaceInRange({p.stare}, {p.stare}, QStringLiteral("SOR_KAV"), odlozeneCislo(p.kod));
  return presunCast(p, tabulky, kurzory, c.radku);
}

// Each part moves rows still under the old number, as many as a part
// takes; the part that finds none left gives the card its new number and
// clears the mark (true). A card of few rows is renumbered by the first
// part alone: the mark is never seen.
// radku: the rows under the old number of each table counted in this
// part (empty: not counted); kurzory: the renumbering's cursors.
bool presunCast(Precislovani& p, const std::vector<TableField>& tabulky, Kurzory& kurzory,
                const std::vector<qint64>& radku) {
  kroky::MiraCasti mira;
  qint64 moved = 0;
  // A statement writes the rows of a table when they are no more than
  // kPrikaz, and the part takes statements until it is full by its rows
  // or its time.
  // In the first part its clock counts only once it has moved a
  // statement's worth or met a table of more rows: a card of fewer rows
  // is renumbered in one part however slow the machine, so it is never
  // seen half done. Of a card of more rows a statement takes as many rows
  // as fit kPrikazMs at the pace of the table's last one (the first
  // kPrvni), at most kVelke: it reads no more rows than it takes, and
  // few enough that the server reads them along the index even where it
  // takes the card for one of the usual size.
  constexpr qint64 kPrvni = 25;   // rows of a table's first statement of a card of many
  constexpr qint64 kNejmene = 10;
  constexpr qint64 kVelke = 30;
  constexpr double kPrikazMs = 8;
  const bool prvni = !p.rozpracovano;
  bool vic = false;  // a table held more rows than a statement takes
  auto plna = [&] {
    return moved >= (prvni && !vic ? celaKarta() : 1) && mira.plna(moved);
  };
  auto kolik = [&](const QString& key, qint64 n) {
    if (kroky::MiraCasti::nejdele() <= 0) return n;  // parts by rows only
    const auto it = p.tempo.constFind(key);
    if (it == p.tempo.constEnd()) return std::min(n, kPrvni);
    const auto [r, ms] = *it;
    return std::clamp(qint64(double(r) * kPrikazMs / std::max(ms, 0.1)), std::min(n, kNejmene),
                      std::min(n, kVelke));
  };
  // From the table the last part ended in to the last, then those before
  // it again: the part that ends the renumbering has looked at every one.
  for (size_t j = 0; j < tabulky.size(); ++j) {
    const size_t i = (p.od + j) % tabulky.size();
    const TableField& cf = tabulky[i];
    bool zbylo = true;
    for (bool prvniPrikaz = true; zbylo; prvniPrikaz = false) {
      if (plna()) {
        p.od = i;
        return false;
      }
      QElapsedTimer t;
      t.start();
      const qint64 n = std::min(kPrikaz, kroky::MiraCasti::nejvic() - moved);
      // What was counted holds until the table's first statement.
      const qint64 pocet = radku.empty() || !prvniPrikaz ? -1 : radku[i];
      // A table counted to no more rows than a statement writes goes whole;
      // any other is read no further than a statement of a card of many
      // rows takes, in the first part too: a read of more rows than the
      // server expects a card to have it plans as a read of the whole
      // card, sorted.
      const qint64 k = prvni && !vic && pocet >= 0 && pocet <= n ? n : kolik(cf.key, n);
      const qint64 hotovo = precislujTabulku(p.db, kurzory, cf, p.stare, p.nove, k, kolik(cf.key, k), zbylo, pocet);
      if (zbylo && hotovo > 0) p.tempo[cf.key] = {hotovo, double(t.nsecsElapsed()) / 1e6};
      moved += hotovo;
      vic = vic || zbylo;
    }
  }
  if (plna()) return false;
  // Nothing left under the old number: the card takes the new one.
  db::Table& sor = kurzor(p.db, kurzory, QStringLiteral("SOR"));
  open(sor, QStringLiteral("KAV"));
  const QString odlozene = odlozeneCislo(p.kod);
  sor.replaceInRange({odlozene}, {odlozene}, QStringLiteral("SOR_KAV"), p.nove);
  db::Table& sys = kurzor(p.db, kurzory, QStringLiteral("SYS"));
  open(sys, QStringLiteral("KOD"));
  if (!sys.findKey({kZnacka, p.nove, p.stare}) || !sys.remove()) throw Stop{sys.lastError()};
  return true;
}

}  // namespace


bool TData::ZmenaCisla(const QString& noveCislo, const QString& stareCislo, Zpravy* zpravy) {
  Precislovani p(db_, stareCislo.trimmed(), noveCislo.trimmed());
  const QString &nove = p.nove, &stare = p.stare;
  if (nove.isEmpty() || nove.size() > 6) {
    Ohlas(zpravy, Zpravy::Druh::Chyba,
          QStringLiteral("Nelze - nové číslo karty musí mít 1 až 6 znaků"));
    return false;
  }
  // What is said is said after the transaction has ended, so that no other
  // station waits on a message box.
  bool hotovo = false;
  const std::vector<TableField> tabulky = renumbered(db_);
  bool prvni = true;
  try {
    // The card's rows counted before the writer lock is taken: a card of
    // few is counted again under it and renumbered whole, one of many is
    // not counted under it (that would read every row).
    // The cursors opened by that count serve every part (a part opens
    // none, each statement reads its range anew).
    Kurzory kurzory;
    const bool mala = precti(db_, kurzory, tabulky, stare, nove, false).celkem() <= celaKarta();
    while (!hotovo) {
      kroky::Cast(db_, [&] {
        if (prvni) {
          hotovo = prvniCast(p, tabulky, kurzory, UzivatelInicialy, mala);
          return;
        }
        hotovo = presunCast(p, tabulky, kurzory, {});
      });
      if (prvni && !hotovo) p.rozpracovano = true;
      prvni = false;
    }
  } catch (const Stop& s) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, nedokonceno(stare, nove, s.reason, p.rozpracovano));
    return false;
  } catch (const db::Error& e) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, nedokonceno(stare, nove, e.message(), p.rozpracovano));
    return false;
  }
  if (!p.odmitnuti.isEmpty()) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, p.odmitnuti);
    return false;
  }
  refreshCursor(ffSortiment);
  refreshCursor(ffSklad);
  return true;
}

bool TData::KartaDelete(const QString& kartaIn, Zpravy* zpravy) {
  const QString karta = kartaIn.trimmed();
  QString kav, nazev, odmitnuti;
  bool nalezena = false;
  try {
    // The movement checks run in the transaction too, so that no movement
    // posted meanwhile is left without its card.
    db::Transaction tx(db_);
    if (!tx.ok()) throw Stop{db_.lastError()};
    db::Table sor(db_, QStringLiteral("SOR"));
    open(sor, QStringLiteral("KAV"));
    nalezena = sor.findKey({karta});
    if (nalezena) {
      kav = sor["SOR_KAV"].asString();
      nazev = sor["SOR_NAC"].asString();

      struct Journal {
        const char* key;
        const char* index;
        const char* doc;
      };
      const Journal journals[] = {{"DEN", "KAV", "DEN_DOK"},
                                  {"DEP", "KAV", "DEN_DOK"},
                                  {"ZAP", "KAO", "ZAP_DOK"}};
      for (const Journal& j : journals) {
        db::Table t(db_, QString::fromLatin1(j.key));
        open(t, QString::fromLatin1(j.index));
        if (t.findKey({karta})) {
          odmitnuti = QStringLiteral("Kartu ") + karta +
                      QStringLiteral(" nelze odstranit, protože má pohyb na dokladu ") +
                      t[j.doc].asString();
          break;
        }
      }
    }
    if (nalezena && odmitnuti.isEmpty()) {
      QStringList nabidky;  // quotations that lose lines of the card
      for (const CardField& cf : kDeleted) {
        db::Table t(db_, QString::fromLatin1(cf.key));
        open(t);
        const QString field = QString::fromLatin1(cf.field);
        const bool nap = QLatin1String(cf.key) == QLatin1String("NAP");
        while (t.locate(field, karta)) {
          if (nap && !nabidky.contains(t["NAP_DOK"].asString())) nabidky << t["NAP_DOK"].asString();
          if (!t.remove()) throw Stop{t.lastError()};
        }
      }
      // Their totals stay the sum of the lines they keep.
      if (!nabidky.isEmpty() && db_.table(QStringLiteral("NAH"))) {
        db::Table nah(db_, QStringLiteral("NAH"));
        open(nah, QStringLiteral("DO1"));
        for (const QString& cislo : nabidky) {
          if (!nah.findKey({cislo})) continue;
          nah.edit();
          nah["NAH_CUH"] = SoucetNabidky(cislo);
          post(nah);
        }
      }
      if (!sor.findKey({karta}) || !sor.remove()) throw Stop{sor.lastError()};
      if (!tx.commit()) throw Stop{db_.lastError()};
    }
  } catch (const Stop& s) {
    Ohlas(zpravy, Zpravy::Druh::Chyba,
          QStringLiteral("Kartu %1 nelze odstranit: %2. Nic nebylo smazáno.").arg(karta, s.reason));
    return false;
  } catch (const db::Error& e) {
    Ohlas(zpravy, Zpravy::Druh::Chyba,
          QStringLiteral("Kartu %1 nelze odstranit: %2. Nic nebylo smazáno.")
              .arg(karta, e.message()));
    return false;
  }
  if (!nalezena) return false;
  if (!odmitnuti.isEmpty()) {
    Ohlas(zpravy, Zpravy::Druh::Varovani, odmitnuti);
    return false;
  }
  Ohlas(zpravy, Zpravy::Druh::Informace,
        QStringLiteral("Karta ") + kav + QStringLiteral(" ") + nazev +
            QStringLiteral(" odstraněna "));
  refreshCursor(ffSortiment);
  refreshCursor(ffSklad);
  return true;
}

bool TData::PrecenKartu(const QString& doklad, const QString& karta, double pc1, double pc2,
                        double pc3, double pc4, double pc5, Zpravy* zpravy) {
  const double nove[5] = {pc1, pc2, pc3, pc4, pc5};
  // The header may be in the caller's edit: on failure only our change of
  // it is taken back.
  const bool callerEditing = ffPrecHlav.active() && ffPrecHlav.state() != db::Dataset::State::Browse;
  double puvodniZpc = 0;
  bool headerEdited = false;
  auto undoHeader = [&] {
    if (headerEdited && ffPrecHlav.state() != db::Dataset::State::Browse) {
      if (callerEditing) ffPrecHlav["PRH_ZPC"] = puvodniZpc;
      else ffPrecHlav.cancel();
    }
    refreshCursor(ffPrecHlav);
  };
  try {
    if (!ffPrecHlav.active() || ffPrecHlav.isEmpty() ||
        ffPrecHlav["PRH_DO1"].asString().trimmed() != doklad.trimmed()) {
      Ohlas(zpravy, Zpravy::Druh::Chyba,
            QStringLiteral("Přecenění %1: hlavička dokladu není vybrána").arg(doklad));
      return false;
    }
    db::Transaction tx(db_);
    if (!tx.ok()) throw Stop{db_.lastError()};
    db::Table sor(db_, QStringLiteral("SOR"));
    db::Table skl(db_, QStringLiteral("SKL"));
    db::Table prp(db_, QStringLiteral("PRP"));
    open(sor, QStringLiteral("KAV"));
    open(skl, QStringLiteral("KAV"));
    open(prp);
    if (!sor.findKey({karta})) return false;
    double stare[5];
    for (int i = 0; i < ceniky::kPocet; ++i) stare[i] = sor[ceniky::PoleCeny(i)].asFloat();
    const double dan = sor["SOR_DAN"].asFloat();

    // The variants first: the value rows may touch the stock rows.
    struct Varianta {
      QString ind;
      double stav;
    };
    std::vector<Varianta> varianty;
    skl.setRange({karta}, {karta});
    for (skl.first(); !skl.eof(); skl.next())
      varianty.push_back({skl["SKL_IND"].asString(), skl["SKL_STA"].asFloat()});

    const QDateTime now = text::Clock::now();
    double zmenaCelkem = 0;
    for (const Varianta& v : varianty) {
      const double zmena = (nove[0] - stare[0]) * v.stav;
      QString duvod;
      if (!ZapisSleva(karta, v.ind, doklad, pohyby::OpeInventura, zmena, dan, &duvod))
        throw Stop{duvod.trimmed().isEmpty() ? QStringLiteral("zápis do deníku se nezdařil")
                                             : duvod};
      prp.append();
      prp["PRP_KAV"] = karta;
      prp["PRP_IND"] = v.ind;
      prp["PRP_DO1"] = doklad;
      prp["PRP_KUS"] = v.stav;
      prp["PRP_DAT"] = now.date();
      prp["PRP_KDY"] = now.time().toString(QStringLiteral("hh:mm"));
      prp["PRP_DPH"] = dan;
      for (int i = 0; i < 5; ++i) {
        prp[QStringLiteral("PRP_PS%1").arg(i + 1)] = stare[i];
        prp[QStringLiteral("PRP_PC%1").arg(i + 1)] = nove[i];
      }
      prp["PRP_ZPC"] = zmena;
      post(prp);
      zmenaCelkem += zmena;
    }
    if (!varianty.empty()) {
      puvodniZpc = ffPrecHlav["PRH_ZPC"].asFloat();
      ffPrecHlav.edit();
      headerEdited = true;
      ffPrecHlav["PRH_ZPC"] = puvodniZpc + zmenaCelkem;
      post(ffPrecHlav);
    }
    sor.edit();
    for (int i = 0; i < ceniky::kPocet; ++i) sor[ceniky::PoleCeny(i)] = nove[i];
    post(sor);
    if (!tx.commit()) throw Stop{db_.lastError()};
  } catch (const Stop& s) {
    undoHeader();
    Ohlas(zpravy, Zpravy::Druh::Chyba,
          QStringLiteral("Kartu %1 nelze přecenit: %2. Nic nebylo změněno.").arg(karta, s.reason));
    return false;
  } catch (const db::Error& e) {
    undoHeader();
    Ohlas(zpravy, Zpravy::Druh::Chyba,
          QStringLiteral("Kartu %1 nelze přecenit: %2. Nic nebylo změněno.")
              .arg(karta, e.message()));
    return false;
  }
  refreshCursor(ffSortiment);
  return true;
}
