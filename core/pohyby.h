#pragma once
// Movement codes of the three journals. The same digits mean different
// movements in different journals ("001" is a supplier receipt in the
// rental-store journal and a loan in the loan journal), so each code is
// named after its meaning. A code list is a comma-separated text
// ("104,305,306"); a code belongs to it when it occurs in that text.

#include <QString>
#include <QStringList>

namespace pohyby {

// Stock journal (DEN0001): the stock SKL_STA / SOR_STA.
inline const QString OpeDobropis = QStringLiteral("008");        // credit-note item, as entered
inline const QString OpeDobropisSleva = QStringLiteral("208");   // credit-note price reduction, value only
inline const QString OpeInventura = QStringLiteral("010");       // stocktaking difference; repricing value row
inline const QString OpeDodavka = QStringLiteral("001");         // receipt from a supplier (+)
inline const QString OpeVydej = QStringLiteral("002");           // issue (-)
inline const QString OpePrijem = QStringLiteral("003");          // receipt from another branch (+)
inline const QString OpeProdej = QStringLiteral("004");          // sale (-)
inline const QString OpeUctenka = QStringLiteral("005");         // sale on a cash receipt
inline const QString OpeSlevaObchodni = QStringLiteral("300");   // commercial discount, value only
inline const QString OpeSlevaMnozstevni = QStringLiteral("204"); // quantity discount, value only
// Special discounts of an invoice line, value only; a cash receipt knows
// the first of them only.
inline const QString OpeSlevaSpecialniUctenky = QStringLiteral("104");
inline const QString OpeSlevaSpecialni =
    QStringLiteral("104,305,306,307,308,309,310,311,312,313,314");
inline const QString OpeDobropisSlevaSpecialni = QStringLiteral("108");  // value only

// Rental-store journal (DEP0001): the property stock SKL_STP / SOR_MAJ.
// OpeDodavka "001" (+), OpeVydej "002" issue to another branch (-),
// OpePrijem "003" (+) and OpeProdej "004" sale of rented items (-) as above.
inline const QString OpeVratkaDodavateli = QStringLiteral("009");  // return to a supplier (-)

// Loan journal (ZAP0001): the rental account SKP SKL_STA and SOR_PUJ.
inline const QString OpeZapujcka = QStringLiteral("001");      // loan (+), correction new - old
inline const QString OpeVratka = QStringLiteral("002");        // return (-)
inline const QString OpeOdprodej = QStringLiteral("003");      // sale of rented items (-)
inline const QString OpeOpravaVratky = QStringLiteral("004");  // return correction -(new - old)

// A return of lent items or the correction of one: a return's movement
// wherever the loan journal is read by kind.
inline bool VratkaZapujcky(const QString& ope) {
  return ope == OpeVratka || ope == OpeOpravaVratky;
}

// The journals.
enum class Denik {
  Sklad,     // stock journal DEN0001
  Pujcovna,  // rental-store journal DEP0001
  Zapujcky,  // loan journal ZAP0001
};

// True when code occurs in the comma-separated list.
inline bool KodVSeznamu(const QString& code, const QString& list) {
  // Views of the texts: a check made at every posting copies nothing.
  const QStringView c = QStringView(code).trimmed();
  if (c.isEmpty()) return false;
  for (const QStringView part : QStringView(list).tokenize(QLatin1Char(',')))
    if (part.trimmed() == c) return true;
  return false;
}

// The movement codes of a journal (a list stands for each of its codes).
struct Pohyb {
  Denik denik;
  const QString& kody;
  bool jenHodnota;  // a value-only row: no pieces
};

inline const Pohyb kPohyby[] = {
    {Denik::Sklad, OpeDobropis, false},
    {Denik::Sklad, OpeDobropisSleva, true},
    {Denik::Sklad, OpeInventura, false},
    {Denik::Sklad, OpeDodavka, false},
    {Denik::Sklad, OpeVydej, false},
    {Denik::Sklad, OpePrijem, false},
    {Denik::Sklad, OpeProdej, false},
    {Denik::Sklad, OpeUctenka, false},
    {Denik::Sklad, OpeSlevaObchodni, true},
    {Denik::Sklad, OpeSlevaMnozstevni, true},
    {Denik::Sklad, OpeSlevaSpecialni, true},
    {Denik::Sklad, OpeDobropisSlevaSpecialni, true},
    {Denik::Pujcovna, OpeDodavka, false},
    {Denik::Pujcovna, OpeVydej, false},
    {Denik::Pujcovna, OpePrijem, false},
    {Denik::Pujcovna, OpeProdej, false},
    {Denik::Pujcovna, OpeVratkaDodavateli, false},
    {Denik::Zapujcky, OpeZapujcka, false},
    {Denik::Zapujcky, OpeVratka, false},
    {Denik::Zapujcky, OpeOdprodej, false},
    {Denik::Zapujcky, OpeOpravaVratky, false},
};

// The movement of a code in a journal; nullptr for a code it does not know.
inline const Pohyb* NajdiPohyb(Denik denik, const QString& kod) {
  for (const Pohyb& p : kPohyby)
    if (p.denik == denik && KodVSeznamu(kod, p.kody)) return &p;
  return nullptr;
}

// The code lists a document's rows are gathered by (TData::GetDoklad,
// GetDobropis): its priced rows, its special, quantity and commercial
// discounts.
struct KodyDokladu {
  QString cenik, specialni, mnozstevni, obchodni;
};
inline const KodyDokladu KodyFaktury{OpeProdej, OpeSlevaSpecialni, OpeSlevaMnozstevni,
                                     OpeSlevaObchodni};
inline const KodyDokladu KodyUctenky{OpeProdej, OpeSlevaSpecialniUctenky, OpeSlevaMnozstevni,
                                     OpeSlevaObchodni};
inline const KodyDokladu KodyDobropisu{OpeDobropis, OpeDobropisSlevaSpecialni, OpeDobropisSleva,
                                       OpeSlevaObchodni};

// What a posting makes sure of before it writes, inside its transaction
// (the store's writer lock held), against the figures as they are at that
// moment: another station may have taken the pieces since a window checked
// them. A posting that finds a figure short writes nothing, returns false
// and gives its refusal (odmitnuti) with the figure of that moment, in
// the words of the check made before the posting. drzeno is what the
// document line holds already, added back in the message as those checks
// add it. Only stock-tracked cards are guarded by Zasoba (the others keep
// no stock).
struct Hlidani {
  enum : unsigned {
    // ZapisPohybuVar / ZapisPohybuVarPuj taking pieces out: the variant's
    // stock SKL_STA / SKL_STP stays at or above 0 ("Na skladě je pouze
    // ...", "Na skladě půjčovny je pouze ...").
    Zasoba = 1,
    // ZapisPohybuZap lending more pieces: the card's free pieces SOR_VOL
    // stay at or above 0 (hlaseni::VolnychPouze) ...
    VolneKarty = 2,
    // ... and do not exceed the property stock of the card's variants
    // less its reserved pieces ("Na skladě půjčovny je pouze volných...").
    SkladKarty = 4,
    // ZapisPohybuZap taking pieces back from a site (a return, a sale):
    // the site's balance of the card stays at or above 0
    // (hlaseni::NaStavbePouze).
    Stavba = 8,
  };
  unsigned co = 0;
  double drzeno = 0;
};

// The posting of a document line from its editor's "Zapiš", once the
// editor's own checks have passed.
struct ZapisPolozky {
  bool zapsano = false;  // posted: the editor closes with OK
  // Refused by the figures of the moment of the posting: the editor stays
  // open with what was typed, shows the figures anew and tells this. Empty
  // and not posted: the editor closes with Cancel (what there was to say
  // has been said).
  QString odmitnuti;
  // Not posted because the store failed (its reason has been told): the
  // editor stays open with what was typed, to try again or to leave.
  bool selhalo = false;
};

}  // namespace pohyby
