#pragma once
// The tables a card's loan history reads, and the headers of its documents:
// found one by one, or, for a report over many cards, read once.

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "core/zpravy.h"
#include "platform/db/table.h"
#include "rental/radky_klicu.h"

class ZdrojHistorie {
 public:
  // What the history takes of a document's header.
  struct Hlavicka {
    QDate datum;
    QString odberatel, pobocka, cenik;
  };
  enum Druh { Zapujcka, Vratka, Odprodej };

  explicit ZdrojHistorie(db::Database& db);
  // Each table on its index; the first one that cannot be opened stops,
  // with why in zpravy when hlasit.
  bool otevri(bool hlasit, Zpravy* zpravy = nullptr);
  // Every header of the three kinds in one pass of each table. Until one of
  // them is written, hlavicka() answers from what was read.
  void nactiHlavicky();
  // The header of document dok of that kind (by its number, as the index
  // "DO1" finds it); false when there is none.
  bool hlavicka(Druh druh, const QString& dok, Hlavicka& h);

  // A batch walking the cards in their order reads ahead: the cards and
  // their journal rows come in runs of many cards, each group's handling
  // price is searched once (until the groups are written).
  void ctiPredem();
  bool predem() const { return karty_ != nullptr; }
  // The card's group (SOR_SKU) and weight (SOR_HMO); false when it is missing.
  bool karta(const QString& kav, QString& sku, double& hmo);
  double cenaSkupiny(const QString& sku);
  // The card's journal rows on the index "KAO": ZAP_OPE, ZAP_DOK, ZAP_KUS.
  const std::vector<QVariantList>& denik(const QString& kav);

  db::Table sor, ssk, zap;

 private:
  db::Table& tabulka(Druh druh);
  bool nacteno(Druh druh) const;

  std::unique_ptr<RadkyKlicu> karty_, denik_;
  QHash<QString, double> skupiny_;
  quint64 stavSkupin_ = 0;

  db::Table puj_, vra_, fao_;
  QHash<QString, Hlavicka> hlavicky_[3];
  quint64 stav_[3] = {0, 0, 0};
  bool nacteno_ = false;
};
