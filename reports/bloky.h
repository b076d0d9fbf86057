#pragma once
// The heading and footer blocks shared by the printed documents (loan,
// return, reservation, invoices, delivery note, credit note): each block is
// one function that draws on the run's canvas. A document calls them in its
// order with its own texts; every block clears the tab stops it needs first
// and leaves its own behind.
//
//   bloky::Vlastnik v;  bloky::Partner p;
//   if (!bloky::NactiVlastnika(t, v) || !bloky::NajdiPartnera(t, odb, odp, p)) return;
//   bloky::Titulek(t, bloky::DruhTitulku::Text, title + v.KRA, 1);
//   bloky::VlastnikBox(t, v, "Vlastník:", "Doklad číslo", cislo);
//   bloky::PartnerBox(t, p, "Vypůjčitel");
//   bloky::DatoveRadky(t, {...});
//   bloky::HlavickaSloupcu(t, sloupce, heading, 12);
//   for each item: c.println(line); bloky::ZlomPolozek(t, continuation, [&]{ heading in 11 pt });
//   bloky::Poznamky(t, cislo, noteContinuation);
//   bloky::StandardniText(t, "003", continuation);
//   bloky::Podpisy(t, left, right, continuation);
//   bloky::Paticka(t, "\tKestrin v 1.05 Vytištěno dne ", 19.0);
//
// Tables are read through cursors of the blocks' own; a table that cannot
// be opened stops the run with a message naming it (nothing is printed).

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/page.h"
#include "reports/sestava.h"

namespace db {
class Dataset;
class Table;
class TableState;
}

namespace bloky {

// The fonts, cell margin, border sides, the empty seven-column row and the
// continuation line the printed documents share (a layout takes them with
// `using namespace bloky::styl;`).
namespace styl {
inline const QString kArial = QStringLiteral("Arial CE");
inline const QString kAriel = QStringLiteral("Ariel CE");
inline constexpr double kOkraj = 5;  // inner margin of the cells, hundredths of an inch
inline constexpr unsigned L = report::BorderLeft;
inline constexpr unsigned R = report::BorderRight;
inline constexpr unsigned T = report::BorderTop;
inline constexpr unsigned B = report::BorderBottom;
inline const QString kSedm = QStringLiteral("\t\t\t\t\t\t\t");
inline const QString kPokracovani = QString::fromUtf8("\tPokračování na další staně\t\t\t\t\t\t");
}  // namespace styl

// The number and date forms of the prints (a layout takes them with
// `using namespace bloky::tvar;`): the run's date form and printf forms
// "%8.2f", "%8.3f", "%10.2f", "%12.2f".
namespace tvar {
QString datum(const QDate& d);
QString f82(double v);
QString f83(double v);
QString f102(double v);
QString f122(double v);
}  // namespace tvar

// A column of an item table.
struct Sloupec {
  double sirka;
  report::Align zarovnani;
  bool orez = false;  // a name longer than the column is cut to it
};
using Sloupce = std::vector<Sloupec>;

// The owner-firm record (VLA0000, its one row).
struct Vlastnik {
  QString JME, TEL;  // contact name and telephone
  QString KRA, FIR, NAC, ICO, DIC, ULI, PSC, MES, BAN, UCE, ZAP, KOS, FAX, EML;
  QString JED;  // own branch code
  QString UNA, UUL, UME, UPS;  // the accounting office: name, street, town, post code
};
// The customer and the site of a document.
struct Partner {
  QString KOD, ICO, DIC, NAC, ULI, PSC, MES;   // EXT_
  QString FIR, POS_ULI, POS_PSC, POS_MES;      // POS_ of the site
  QString KO1, TE1, FA1, EM1, ZAK, PO1;        // the site's contact and order
};

// Opens a table of the print on a cursor of its own with the index; a
// failure stops the run with "Tabulku ... nelze otevřít: reason".
bool Otevri(TiskSestavy& t, db::Table& tabulka, const QString& index);

// The lines of a printed document: the shared line table as its caller
// limited it (given back as it was after the print) or, when it is closed,
// a cursor of the print's own on the table klic with the index "DO1",
// limited to the document cislo.
class RadkyDokladu {
 public:
  RadkyDokladu(TiskSestavy& t, db::Table& sdilena, const QString& klic, const QString& cislo);
  ~RadkyDokladu();
  // False when the own cursor could not be opened (the run is stopped).
  bool ok() const { return pol_ != nullptr; }
  db::Table& operator*() const { return *pol_; }
  db::Table* operator->() const { return pol_; }

 private:
  std::unique_ptr<db::Table> vlastni_;
  std::unique_ptr<db::TableState> puvodni_;
  db::Table* pol_ = nullptr;
};

// Reads the owner record (an empty record when the table has no row).
bool NactiVlastnika(TiskSestavy& t, Vlastnik& v);
// Opening step of a document with a partner: the customer of the header
// (EXT, "KOD") and its site (EXP, "KOD"); when either is missing the run
// stops after "Nelzeleny údaje o plátci" / "Nelzeleny údaje o odběrateli".
bool NajdiPartnera(TiskSestavy& t, const QString& odberatel, const QString& pobocka, Partner& p);

// 1. Title line: "Arial CE" 16 pt, cursor to the top left. Text: radkyPred
// new lines, then the text in bold from 1.0 cm. Logo: the logo picture
// (when loaded) stretched into (1.0, 1.0)-(12.0, 2.0), "Arial CE" 12 pt
// (charset 238 when asked), one new line, the text (when not empty) in bold
// ending at 20.0 cm. Then tab stops cleared, "Arial CE" 12 pt and one new
// line. Zadny: nothing, and no line: what follows starts at the top.
enum class DruhTitulku { Zadny, Text, Logo };
// The logo picture of the run (TData::Logo decoded); a null image when none
// was read or the file holds no picture.
QImage LogoObrazek(const TData& data);
void Titulek(TiskSestavy& t, DruhTitulku druh, const QString& text, int radkyPred = 0,
             bool charset238 = false);

// The title line of the invoices (sale and rental) by UserRequestType:
// 0 "Daňový doklad - Faktura " and the owner's short name, 2 and 4 the
// fixed titles of the divisions, in bold two lines down; 3 the logo (when
// loaded) across the top and a line in 12 pt. Then tab stops cleared,
// "Arial CE" 12 pt and one new line. Any other value prints no title and,
// unless radekBezTitulku (the rental invoice keeps it), no line.
void TitulekFaktury(TiskSestavy& t, const Vlastnik& v, bool radekBezTitulku = false);

// 2. Owner-firm box: four rows of five cells (owner on the left, the
// document number and bank data on the right), the owner's own constant
// symbol VLA_KOS in the last row; with registrace a fifth row holds VLA_ZAP in 10 pt.
void VlastnikBox(TiskSestavy& t, const Vlastnik& v, const QString& role, const QString& popisCisla,
                 const QString& cislo, bool registrace = false);

// 3. Partner box, rows 1 to 4 (partner on the left half, the site on the
// right); the document-data rows follow with DatoveRadky.
void PartnerBox(TiskSestavy& t, const Partner& p, const QString& slovo);
// The document-data rows: four cells 2.5 right, 7.0, 5.0, 4.5 left; the
// last row closes the box (unless uzavrit is false: more rows follow).
void DatoveRadky(TiskSestavy& t, const QStringList& radky, bool uzavrit = true);
// The first three document-data rows of an invoice or a credit note: the
// partner's street, post code and town beside the dates of issue, of the
// taxable supply and of payment of the header h (HLA_DVS, HLA_DZP, HLA_DSP).
QStringList RadkyDatumuDokladu(db::Table& h, const Partner& p);

// Sets the columns at 1.0 cm without lines and margin.
void NastavSloupce(TiskSestavy& t, const Sloupce& sloupce, int stin = 0);
// 4. Column heading row: "Ariel CE" in the size, charset 238, the heading
// text in the columns shaded 10 %, then the same columns unshaded for the
// item lines.
void HlavickaSloupcu(TiskSestavy& t, const Sloupce& sloupce, const QString& text, double velikost);

// 5. Item page break, after each item line: when fewer than prah lines are
// left, the ruled closing row and "Pokračování na další staně", a new page
// with the continuation title at 1.0 cm, two new lines, then hlavicka()
// (the column heading of the continuation pages). True when it broke.
bool ZlomPolozek(TiskSestavy& t, const QString& titulek, const std::function<void()>& hlavicka,
                 int prah = 3);

// 6. Notes of the document (POZ, "DO1"), in the second item column; when
// fewer than 5 lines are left a new page with the continuation title, the
// further notes from the left margin.
void Poznamky(TiskSestavy& t, const QString& doklad, const QString& titulek);
// The same for a document with cells of its own: bunky sets the cells of
// the row that closes a page, pokracovani is the line printed in them.
void Poznamky(TiskSestavy& t, const QString& doklad, const QString& titulek,
              const std::function<void()>& bunky, const QString& pokracovani);

// 7. Standard text block: padding while more than 15 lines are left; the
// rows of text number cislo (MSG, "CIS") in their font size (a size of 0 or
// less keeps the current font), moved to a
// new page (with the continuation title) when they do not fit; the
// closing line in "Arial CE" 12 pt. An empty number prints the padding and
// the closing line only.
void StandardniText(TiskSestavy& t, const QString& cislo, const QString& titulek);

// 8. Signature boxes at the foot of the page: two boxes of 9.5 cm with the
// captions, "Dne :" and four rows; with the footer they need 7 lines, and
// on a page with fewer left they move to a new page (with the
// continuation title).
void Podpisy(TiskSestavy& t, const QString& vlevo, const QString& vpravo, const QString& titulek);
inline constexpr int kRadkuPodpisu = 7;

// 9. Print footer: "Times New Roman CE" 8 pt, one cell at 1.0 cm of the
// width: the product text (beginning with a tab), today's date, " v ", the
// time, ", vypracoval(a) " and the logged-in user's full name.
void Paticka(TiskSestavy& t, const QString& produkt, double sirka);

// A row of the totals of the invoices and the credit note (seven cells): the label in
// the first cell, the amount "%12.2f" in the fifth.
QString RadekSouctu(const QString& popis, double hodnota);
// The goods totals of a sale document under its lines: the empty row, the
// quantity discounts (when there are any) and the value of the goods.
void SouctyZbozi(TiskSestavy& t, double mnozstevni, double hodnota);

// ---- document lists and period reports

// Page setup and title of a list: "ArialCE" 13 pt, charset 238, margins
// 1.0 / 2.0 / 1.0 / 2.0 cm, the current line the top of the page section,
// tab stops cleared; at 1.0 cm the title followed by " od ", the report's
// DatumOd, " do ", DatumDo, " na skladu " and the owner's VLA_NAC; two new
// lines.
void ZahlaviSestavy(TiskSestavy& t, const QString& nazev);
// Before each row of a list: with fewer than 3 lines left a new page and
// two new lines, then hlavicka() when given. True when it broke.
bool ZlomSestavy(TiskSestavy& t, const std::function<void()>& hlavicka = {});
// After a row of a three-column table: with fewer than 5 lines left the
// closing row and "Pokračování na další staně", a new page three lines
// down. True when it broke.
bool ZlomTabulky(TiskSestavy& t);
// Page setup of a period report without the list title: "ArialCE" 13 pt,
// charset 238, margins 1.0 / 2.0 / 1.0 / 2.0 cm, the current line the top
// of the page section, the cursor home, tab stops cleared.
void StrankaSestavy(TiskSestavy& t);
// The font of a report's table: "ArialCE" in the size, charset 238.
void PismoSestavy(TiskSestavy& t, double velikost, const QString& jmeno = QStringLiteral("ArialCE"));
// A number field of a report's rows as the report prints it: with the
// fixed decimals of the field's display format right-aligned to sirka
// characters ("#,##0.00" and 8: "%8.2f"), else in the general form. The
// same declaration rounds the field in the report's text file and
// workbook, so the three show one figure.
QString Cislo(db::Dataset& radky, const QString& pole, int sirka = 8);

}  // namespace bloky
