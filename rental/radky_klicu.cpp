/*
 * Serves a key's rows from memory and moves the cursor when the key lies outside the run held.
 * radky asks vBehu, lets nacti read a new run if need be, then looks in radky_; a key inside the
 * run that has no rows costs no read.
 */
#include "rental/radky_klicu.h"

#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/table.h"

RadkyKlicu::RadkyKlicu(db::Table& t, const QStringList& fields, int beh) : t_(t), beh_(beh) {
  for (const QString& f : fields) pole_.push_back(t.fieldIndex(f));
  const QStringList ix = t.indexFields();
  if (!ix.isEmpty()) prvni_ = t.fieldIndex(ix.first());
  const db::IndexDef* d = t.def().index(t.indexName());
  // Only a binary order lets the keys of a run be told by comparing texts.
  if (!d || d->fields.empty() || d->fields.front().collation != db::Collation::Binary || prvni_ < 0)
    throw db::Error(QStringLiteral("Tabulka %1 nemá index vhodný pro čtení po klíčích").arg(t.tableName()));
}

bool RadkyKlicu::vBehu(const QString& klic) const {
  if (!precteno_ || t_.database().generation(t_.tableName()) != stav_) return false;
  if (db::compareTexts(klic, od_, db::Collation::Binary) < 0) return false;
  return doKonce_ || db::compareTexts(klic, do_, db::Collation::Binary) <= 0;
}

// The reference can point into radky_, which the next load clears: finish with one key's rows
// before asking for another.
const std::vector<QVariantList>& RadkyKlicu::radky(const QString& klic) {
  if (!vBehu(klic)) nacti(klic);
  const auto it = radky_.constFind(klic);
  return it == radky_.constEnd() ? zadne_ : *it;
}

void RadkyKlicu::nacti(const QString& klic) {
  // Stays false until the rows are in, so an exception halfway leaves no run to use. The
  // generation is taken before reading, so a later write makes vBehu reject the run.
  precteno_ = false;
  radky_.clear();
  stav_ = t_.database().generation(t_.tableName());
  od_ = klic;
  doKonce_ = false;
  int n = 0;
  QString posledni;
  if (t_.findNearest({klic})) {
    for (; !t_.eof(); t_.next()) {
      // With beh_ 3 and keys A, A, B, B, C the fourth row is still read; C ends the run and do_ is
      // B.
      const QString k = t_.value(prvni_).toString();
      // The run ends at a key's edge, its last key whole.
      if (n >= beh_ && k != posledni) {
        do_ = posledni;
        precteno_ = true;
        return;
      }
      QVariantList v;
      v.reserve(qsizetype(pole_.size()));
      for (int f : pole_) v.append(t_.value(f));
      radky_[k].push_back(std::move(v));
      posledni = k;
      ++n;
    }
  }
  doKonce_ = true;  // no key after the last one read
  precteno_ = true;
}
