#pragma once
// The accounting batch file: the invoices of a period handed to the
// accounting system as fixed-width records of 458 characters (code page
// 1250, CR LF between records, none after the last), in the order internal
// rental invoices (FAI0001), internal job invoices (FMI0001), rental
// invoices (FAN0001), job invoices (FMA0001), each table in the order of its
// invoice numbers. An internal invoice gives one record (its total), an
// invoice to a customer two (the standard-rate base with its VAT, then the
// VAT alone). The file is written whole or not at all.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TData;
namespace db {
class Database;
}

namespace ucto {

inline constexpr int DelkaZaznamu = 458;
inline constexpr int NejvyssiDavka = 9999;     // the batch number's 4 columns
inline constexpr int NejvicZaznamu = 999999;   // the record number's 6 columns
inline constexpr int DelkaKodu = 8;            // the accounting codes' columns

// One invoice as the records take it.
struct Faktura {
  bool interni = false;  // FAI, FMI: one record
  bool zakazka = false;  // FMA, FMI (job invoices): the VAT account "342102"
  QString cislo;         // HLA_DO1
  QDate vystaveno;       // HLA_DVS
  QDate splatnost;       // HLA_DSP (no date: the day zero 30.12.1899)
  double celkem = 0;     // HLA_CUH
  double zaklad = 0;     // HLA_Z22
  double dph = 0;        // HLA_D22
  QString zakazkaMista;  // POS_ZAK of the site
  QString uctMista;      // POS_PO1 of the site
  QString ico;           // EXT_ICO of the customer
};

// The settings the records carry.
struct Nastaveni {
  int davka = 1;
  QString kodInt;     // UctKodInt
  QString kodExt;     // UctKodExt
  QString orgPrvek;   // UctOrgPrvek
};

inline constexpr int SirkaCastky = 17;

// An amount as the records write it: two decimals, a full stop whatever the
// run's separator, a minus sign when negative, never "-0.00".
QString Castka(double v);
// The records of one invoice, numbered from cislo (one for an internal
// invoice, two for a customer's), each exactly DelkaZaznamu bytes.
std::vector<QByteArray> Zaznamy(const Faktura& f, const Nastaveni& n, int cislo);
// The whole file: the records joined by CR LF.
QByteArray Soubor(const std::vector<QByteArray>& zaznamy);

// The batch of a period over the store: the file's bytes, the records
// written, and the invoices it left out (no customer or site in the store)
// or carries only in part (amounts at other rates). Each invoice table's
// period is read as a range of its issue-date index and taken in number
// order; only the sites and customers those invoices name are read,
// each table's by the list of their keys in one statement. Throws
// db::Error for a failed read or an amount or a record count that does not
// fit its columns. prubeh is called now and then to keep the program alive.
struct Davka {
  QByteArray soubor;
  int zaznamu = 0;
  QStringList vynechane, jineSazby;
};
Davka Sestav(db::Database& db, const Nastaveni& n, const QDate& od, const QDate& do_,
             const std::function<void()>& prubeh = {});

}  // namespace ucto
