#pragma once
// The import of an XML transfer file of any kind: the whole file is read
// and checked, then the documents are stored in parts (kroky::DoKonce),
// each part whole or not at all.
// TDataImport::ImportSouboru runs it, one at a time.

#include <QString>
#include <QStringList>
#include <vector>

class Ohlasovna;
class TData;
class TDataPujc;

// The messages of the import (TDataImport carries them as its own).
struct ZpravyImportuPrenosu {
  static QString ZpravaPoskozen();     // "Soubor poškozen, nebo špatný formát."
  static QString ZpravaVerze();        // "Neplatný formát dat nebo jiná verze exportu ;"
  static QString ZpravaNeznamyTyp(const QString& typ);
  static QString ZpravaCiziPobocka(const QString& doklad, const QString& cil,
                                   const QString& vlastni);
  static QString ZpravaPobockaNenalezena(const QString& kod);
  static QString ZpravaIcoNenalezeno(const QString& ico);
  static QString ZpravaOdberatelNenalezen(const QString& odberatel, const QString& pobocka);
  static QString ZpravaBezCeniku(const QString& odberatel, const QString& pobocka);
  static QString ZpravaKonecDokladu(const QString& odberatel, const QString& pobocka);
  static QString ZpravaNeniVSortimentu(const QString& karta);
  static QString ZpravaNeniVeSkladu(const QString& karta, const QString& varianta);
  // The questions before an issue note or a delivery received before is
  // received again.
  static QString ZpravaVydejkaPrijata(const QString& vydejka, const QString& pobocka,
                                      const QString& prijemka);
  static QString ZpravaDodavkaPrijata(const QString& faktura, const QString& dodavatel,
                                      const QString& nazev, const QString& prijemka);
  // The note (or delivery) was received by another station between the
  // question and the receipt; a receipt another station finished meanwhile.
  static QString ZpravaPrijataMezitim(bool dodavka, const QString& doklad, const QString& partner);
  static QString ZpravaDoplnenaJinde(const QString& prijemka);
  // A file above prenos::NejvetsiSoubor, refused before it is read.
  static QString ZpravaPrilisVelky(const QString& soubor, qint64 velikost);
  // The end of a fault message: what the import stored before it (the
  // first few documents, then how many more).
  static QString ZpravaUlozeno(const QStringList& ulozeno);
  // The open loans of a file chosen again (the same bytes): hotovo of its
  // celkem loan documents were done by an earlier import, which broke off
  // (the rest are stored now) or ended (nothing is stored again).
  static QString ZpravaZapujckyZcasti(const QString& soubor, qint64 hotovo, qint64 celkem);
  static QString ZpravaZapujckyUlozeny(const QString& soubor, qint64 celkem);
  // The record of the loans done cannot be read or is not in the store:
  // no loan of the file is stored.
  static QString ZpravaZapujckyBezZaznamu(const QString& duvod);
};

namespace prenos {

// A receipt the import stored: its header table (catalogue key "PPD" for
// a receipt from a supplier, "PPU" from another branch) and its number.
struct PrijatyDoklad {
  QString tabulka;
  QString cislo;
};

// Imports the transfer file. False when the file was refused or the import
// stopped. What it leaves out and why it stops it tells o at that moment,
// and o answers whether a document received before is received again. The
// receipts it stored go to prijate (when given), in their order.
bool ImportujSoubor(TData& data, TDataPujc& pujc, const QString& soubor, Ohlasovna& o,
                    std::vector<PrijatyDoklad>* prijate = nullptr);

}  // namespace prenos
