#pragma once
// The data-transfer module: imports into the documents of the system. One
// instance lives for the whole run (created after TDataSestavy) and is
// reached through DataImport.
//
// The supplier-delivery lines: a price-calculation program leaves the lines
// of prepared deliveries in the dBase file "Pod0000.dbf" in the import
// folder (CestaImport), one row per card and variant with the number of its
// delivery (POD_PCD). The delivery document takes the rows of one number as
// its lines.

#include <QObject>
#include <QString>

#include "platform/dbf/dbftable.h"

class QWidget;
class TData;
class TDataPujc;

class TDataImport : public QObject {
  Q_OBJECT
 public:
  TDataImport(TData& data, TDataPujc& pujc, QObject* parent = nullptr);
  ~TDataImport() override;

  // Creation: the delivery file is closed and looked for in the import
  // folder of the configuration.
  void DataModuleCreate();

  // The DBF file of the delivery lines, read while an import runs.
  dbf::DbfTable Podklady;
  // The import folder (blanks removed) and the file in it.
  QString SlozkaPodkladu() const;
  QString SouborPodkladu() const;

  // Adds the lines of one prepared delivery to the delivery on which
  // ffDodavkyPujc of TDataPujc stands (in insert or edit state), as lines
  // of DokladObsah posted with the code "001". Asks for the delivery's
  // number in TFormPodkladyImport (centred on opener). necislovany: the
  // delivery has not drawn its number yet; the first line draws it from
  // CIS_PPD and clears the flag. Every row of the number is posted in one
  // transaction with the header totals; a row that cannot be posted is
  // reported and left out, and the import goes on with the next row.
  // While it runs TData::UlohaImportuBezi is set.
  void PodkladyImport(bool& necislovany, QWidget* opener = nullptr);

  // Messages of the import.
  static QString ZpravaBezi();                      // "Úloha importu spuštěna"
  static QString ZpravaNenalezeno(const QString& slozka);
  static QString ZpravaBezRadku(const QString& cislo);

 private:
  TData& data_;
  TDataPujc& pujc_;
};

extern TDataImport* DataImport;
