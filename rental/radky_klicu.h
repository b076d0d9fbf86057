#pragma once
// The rows of a table for one key after another, when the keys are asked
// for in the order of the table's index (a report's walk over the cards):
// the rows of the keys that follow the one asked for are read with it, in
// one long run of the index, so that a key costs no statement of its own (on
// a server, no round trip of its own). A key's rows are those whose first
// index field equals it, in index order; a key before the run read last, or
// a write to the table since, starts a new run.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace db {
class Table;
}

class RadkyKlicu {
 public:
  // t: a cursor of the reader's own, open on an index whose first field is
  // a text in binary order; fields: what each row gives; beh: the rows of a
  // run at least (the run ends with its last key's rows).
  RadkyKlicu(db::Table& t, const QStringList& fields, int beh);

  // The values of the fields in each row of the key; empty when it has none.
  // Throws db::Error when the table cannot be read.
  const std::vector<QVariantList>& radky(const QString& klic);

 private:
  bool vBehu(const QString& klic) const;
  void nacti(const QString& klic);

  db::Table& t_;
  std::vector<int> pole_;
  int prvni_ = -1;  // the index's first field
  int beh_;
  bool precteno_ = false;
  bool doKonce_ = false;  // the run reached the end of the table
  QString od_, do_;       // the keys of the run, both included
  quint64 stav_ = 0;      // the table's generation when it was read
  QHash<QString, std::vector<QVariantList>> radky_;
  const std::vector<QVariantList> zadne_;
};
