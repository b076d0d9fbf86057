#pragma once
// The totals of the money documents (sale-from-rental invoice, credit note,
// quotation) and of the lists that show them: one place for the arithmetic,
// so that a total a window stores, a total rebuilt from the journal and a
// total a list or a print shows are the same figure.
//
//   soucty::Sazby sazby = soucty::Sazby::Z(*Data);
//   soucty::Soucty s = soucty::Soucty::Z(h);         // the header's totals
//   s.pridej(sazby, Data->TypCenDph, kusy * cena, kusy * nakupni, dan);
//   s.zapis(h);
//   soucty::Dokonci(h);                               // HLA_CUH in whole crowns
//
// A value "as entered" is quantity × unit price in the price mode of the
// document: without VAT (TypCenDph 1) or with VAT (TypCenDph 2). Its VAT
// group comes from the configured rates: the standard, the reduced and the
// zero rate, each the current or the previous one; the rate is rounded to a
// whole number first (halves to the even number). A rate of no group adds
// to no VAT bucket; the windows refuse such rates when they are typed
// (Sazby::nastavena), and a rebuild lists the lines it met (nezarazene).
//
// Self-contained: no window, no message, no table of its own. The header
// routines read and write the shared header fields (HLA_Z00, HLA_Z05,
// HLA_Z22, HLA_D05, HLA_D22, HLA_PCA, HLA_NCA, HLA_CUH, HLA_FHV) of the
// dataset they are given, which must be in edit or insert state to write.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Config;
namespace db {
class Dataset;
}

namespace soucty {

enum class Skupina { Zakladni, Snizena, Nulova, Zadna };

// How a line falls into the VAT groups.
enum class Trideni {
  // The three groups, each by its current or previous rate (Sazby::skupina).
  Skupiny,
  // A plain receipt or issue of the stock journal: the standard group as
  // above, the reduced and the zero group only at their current rates
  // exactly (a previous reduced rate falls into no group).
  Prijemka,
  // A supplier delivery: the groups as Skupiny, but the base of a line is
  // its purchase value and its VAT that value's VAT.
  Nakup,
};

// A rate rounded to a whole number (halves to the even number), as the
// groups compare it.
int CelaSazba(double sazba);

// The VAT rates of the run (Config: Dan22, Dan05, Dan00 and DanOld22,
// DanOld05, DanOld00).
struct Sazby {
  int zakladni = 19, snizena = 5, nulova = 0;
  int zakladniStara = 22, snizenaStara = 5, nulovaStara = 0;

  static Sazby Z(const Config& c);
  // Puts the rates into a configuration (the inverse of Z).
  void zapis(Config& c) const;
  // The group of a rate: standard, reduced, zero in this order, each by
  // its current or previous rate; the first that matches decides.
  Skupina skupina(double sazba) const;
  Skupina skupina(double sazba, Trideni t) const;
  // Every configured rate once, ascending: the rates an item editor takes.
  QList<int> nabidka() const;
  // The same as text, "0,5,19,22" with the defaults.
  QString seznam() const;
  // The rate is one of nabidka() exactly (19 yes, 19.5 no).
  bool nastavena(double sazba) const;
  // Why a rate cannot be posted (it is not one of nabidka()), or empty:
  // "Daň může nabývat pouze hodnot 0,5,19,22 %".
  QString chyba(double sazba) const;
};

// The VAT split: a value with VAT less its VAT at a rate in percent,
// sDph / (1 + sazba / 100).
double BezDph(double sDph, double sazba);
// The VAT of a value without VAT: bezDph * sazba / 100.
double Dph(double bezDph, double sazba);

// A value as entered split into base, VAT and gross by the price mode.
struct Castka {
  double zaklad = 0, dan = 0, celkem = 0;
};
Castka RozdelCastku(double hodnota, double sazba, int typCen);
// A unit price as entered, without VAT (what the journals store).
double CenaBezDph(double cena, double sazba, int typCen);

// The roundings of the money documents: up to the next tenth (a VAT part
// of a discount), up to the next whole crown, to the nearest half crown
// (a cash receipt). A value a hair beyond a step, as sums of binary
// fractions give it, stays on the step.
double NahoruNaDesetiny(double x);
double NahoruNaCele(double x);
double NaPolovinu(double x);

// A discount row of an invoice or a credit note (FAS0001).
struct Sleva {
  double castka = 0;    // FAS_SLE, as entered in the price mode
  double sazba = 0;     // FAS_DAN
  bool sDph = false;    // FAS_DPH: the discount lowers the VAT bases
  bool rozpis = false;  // FAS_ROZ: it is split into the lines already
  QString nazev;        // FAS_NAZ, names it among the rows of no group
};
// How a discount row comes off the totals: while the document's content is
// gathered (a row split into the lines counts nowhere, the VAT part as the
// rate gives it), or when the header totals are rebuilt (a row not part of
// the VAT is a financial discount whatever else it says, the VAT part
// rounded up to tenths).
enum class Odpocet { PriNacteni, PriRekonstrukci };

// The totals of a header: the VAT buckets, the running totals of the item
// postings and the lines of no group.
struct Soucty {
  double z00 = 0, z05 = 0, z22 = 0, d05 = 0, d22 = 0;
  double pca = 0;  // posted values, VAT included
  double nca = 0;  // posted values at purchase prices
  double cuh = 0;  // running total with VAT (Dokonci replaces it)
  double financni = 0;  // financial discounts (HLA_SBD)
  double nezarazeno = 0;  // gross of the lines of no group
  QStringList nezarazene;  // "co: sazba d %, částka x" of those lines
  QList<double> sazbyMimo;  // the rates of no group, each once

  // One posting: hodnota as entered (negative lowers the header), nakup
  // the purchase value; the gross goes to pca and cuh, the base and VAT
  // to the bucket of the rate. co names the line in nezarazene.
  Castka pridej(const Sazby& sazby, int typCen, double hodnota, double nakup, double sazba,
                const QString& co = QString(), Trideni t = Trideni::Skupiny);
  // A discount row taken off the totals (cuh and the buckets, or the
  // financial discounts).
  void odecti(const Sazby& sazby, int typCen, const Sleva& sleva, Odpocet o);
  // Base and VAT into the bucket of a group (the zero rate keeps no VAT).
  void doSkupiny(Skupina g, double zaklad, double dan);
  // The buckets: Z00 + Z05 + Z22 + D05 + D22.
  double skupiny() const { return z00 + z05 + z22 + d05 + d22; }
  // The warning naming the lines of no group; empty when there are none.
  QString varovani(const QString& doklad) const;

  static Soucty Z(db::Dataset& h);
  // Writes the buckets, HLA_PCA, HLA_NCA and HLA_CUH.
  void zapis(db::Dataset& h) const;
};

// Writes the VAT buckets of a header: HLA_Z00, HLA_Z05, HLA_Z22, HLA_D05, HLA_D22.
void ZapisSkupiny(db::Dataset& h, double z00, double z05, double z22, double d05, double d22);

// The finished total: the buckets rounded to whole crowns, a value exactly
// halfway going to the even crown (1234.50 -> 1234, 1235.50 -> 1236), and
// the rounding difference rounded minus unrounded.
struct Zaokrouhleni {
  double celkem = 0, rozdil = 0;
};
Zaokrouhleni Dokonci(double soucet);
// The header finished: HLA_CUH and HLA_FHV from its buckets.
void Dokonci(db::Dataset& h);

// The totals of a document rebuilt from its content rows (DokladObsah
// filled from the journal): every row added as one posting of its value
// DOK_PCC at its rate DOK_DAN with its purchase value DOK_NCC.
Soucty ZObsahu(db::Dataset& obsah, const Sazby& sazby, int typCen,
               Trideni t = Trideni::Skupiny);

// The documents whose header totals are rebuilt from their journal rows
// (the overviews' Ctrl+F12, the document lists, the store check), by the
// kinds the header routines are asked for.
enum class Druh {
  Prijemka = 1,  // receipt (from another branch)
  Vydejka = 2,   // issue (to another branch)
  Dodavka = 3,   // supplier delivery
  Faktura = 5,   // invoice (sale from rental)
  Uctenka = 6,   // cash receipt
  Dobropis = 7,  // credit note
};
// The kind of a number; none for a number of no kind.
std::optional<Druh> DruhDokladu(int cislo);

// How a rebuilt document's total is finished.
enum class Dokonceni {
  Zadne,       // the total as summed, no rounding difference
  Cele,        // the difference to whole crowns (halves to even) of the
               // total; the total stays unrounded
  CeleSoucet,  // the same difference, and the total is the sum plus it
  NaPolovinu,  // the total to half crowns, the difference to the buckets
  // The discount rows taken off first (Odpocet::PriRekonstrukci), then the
  // buckets less the financial discounts up to whole crowns ...
  NahoruSeSlevami,
  // ... or to whole crowns, halves to even, as the credit note finishes.
  CeleSeSlevami,
};
bool SeSlevami(Dokonceni d);

// What a kind's rebuild does: how its lines fall into the groups and how
// its total is finished. pujc: the rental-store journal's header routine
// (HlaHodPujc), else the stock journal's (HlaHod).
struct Pravidla {
  Trideni trideni = Trideni::Skupiny;
  Dokonceni dokonceni = Dokonceni::Cele;
};
Pravidla PravidlaDruhu(bool pujc, Druh druh);

// The finished total of rebuilt totals: celkem the document total,
// rozdil the rounding difference.
Zaokrouhleni Dokonci(Dokonceni d, const Soucty& s);

// The line of a printed document: its value without VAT (DOK_PCC, less
// its VAT DOK_DPH when the prices include it), the unit price that value
// divided by the quantity (the value itself for a line of no quantity),
// and whether the line prints at all (a quantity or a value not zero).
double HodnotaRadku(double pcc, double dph, int typCen);
// Writes a content row's quantity and unit prices (DOK_KUS, DOK_PC1,
// DOK_NC1) and its values, the unit prices times the quantity (DOK_PCC and
// DOK_PCS at the price, DOK_NCC at the purchase price).
void ZapisHodnotyRadku(db::Dataset& o, double kusy, double cena, double nakupni);
double CenaZaKus(double hodnota, double kusy);
bool TiskneSe(double kusy, double hodnota);

}  // namespace soucty
