#pragma once
// The pickers of a customer and of its site for the headers of the rental
// store's documents and invoices.

#include <functional>

class QString;
class QWidget;
class TDBEditLumeta;
namespace db {
class Table;
}

// The customer list over okno in choice mode, placed at x, y from kde;
// true when a row of ffOdberatele was picked (it is the current one).
bool VyberOdberatele(QWidget* okno, QWidget* kde, int x, int y);

// The customer kod in ffOdberatele (open on "KOD"); a code not found (or
// none typed) is picked by VyberOdberatele, the list standing on the last
// customer chosen. True when ffOdberatele stands on the customer.
bool NajdiOdberatele(const QString& kod, QWidget* okno, QWidget* kde, int x, int y);

// The list of the sites of the customer ext over okno in choice mode,
// titled with the name nazev and placed at x, y from kde; ffOdbPob is
// restricted to ext (the restriction stays). True when a row was picked
// (it is the current one).
bool VyberPobocky(QWidget* okno, const QString& ext, const QString& nazev, QWidget* kde, int x,
                  int y);

// The site button of the header h: the focus to pole and, for a customer
// code of seven characters, ffOdbPob opened on "KOD" for the picker vyber
// (its range, index and row put back afterwards); when a site was picked,
// vybrano runs and pole shows the site's code.
void TlacitkoPobocky(db::Table& h, TDBEditLumeta* pole, const std::function<bool()>& vyber,
                     const std::function<void()>& vybrano);

// The site kod of the customer of the header h, checked in ffOdbPob (open
// on "KOD" without a range; its range, index and row put back afterwards):
// a code not found is picked by vyber. Found or picked, nalezena runs and
// the site's code comes back; else nenalezena runs and the text is empty.
QString PlatnaPobocka(db::Table& h, const QString& kod, const std::function<bool()>& vyber,
                      const std::function<void()>& nalezena,
                      const std::function<void()>& nenalezena);
