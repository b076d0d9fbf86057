/*
 * Builds the editor of a customer's site and moves its one check box to and from the record. The
 * constructor makes the fields in the order of the POS_ columns they show, hands them to the base
 * class for layout in three pages, and then sets the focus order, the page changes and the code
 * checks. The row itself is the current one of Data->ffOdbPob, which the opener must have put into
 * insert or edit state.
 */
#include "catalogs/pos_edit.h"

#include <QCheckBox>
#include <QPushButton>

#include "catalogs/odb_kod.h"
#include "catalogs/popis_ciselniku.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"

// The base gets the table together with two pairs of a field name and a Czech message, one for the
// delivery place and one for the discount.
TOdbPobForm::TOdbPobForm(QWidget* parent)
    : TEditorOdberatele(Data->ffOdbPob,
                        {"POS_FIR", QStringLiteral("Dodací místo zboží není vyplněno !!!"),
                         "POS_SLE", QStringLiteral("Pobočku nelze uložit")},
                        parent) {
  setObjectName(QStringLiteral("OdbPobForm"));
  setWindowTitle(QStringLiteral("Editace pobočky odběratele"));

  EditNazev = pole("POS_FIR", "EditNazev");
  EditUlice = pole("POS_ULI", "EditUlice");
  EditPsc = pole("POS_PSC", "EditPsc");
  EditMesto = pole("POS_MES", "EditMesto");
  EditKontakt = pole("POS_KO1", "EditKontakt");
  EditTelefon = pole("POS_TE1", "EditTelefon");
  EditEmail = pole("POS_EM1", "EditEmail");
  EditFax = pole("POS_FA1", "EditFax");
  EditSplatnost = pole("POS_SPL", "EditSplatnost");
  EditFormaUhrady = pole("POS_FUH", "EditFormaUhrady");
  EditFormaDopravy = pole("POS_FDO", "EditFormaDopravy");
  EditTyp1 = pole("POS_TY1", "EditTyp1");
  EditTyp2 = pole("POS_TY2", "EditTyp2");
  EditStredisko = pole("POS_STR", "EditStredisko");
  EditStavba = pole("POS_ZAK", "EditStavba");
  EditUcetNajmu = pole("POS_PO1", "EditUcetNajmu");
  EditSmlouva = pole("POS_SML", "EditSmlouva");
  // Made by hand, not with pole, so it has no column of its own: NactiVolby and zapisVolby carry
  // its state.
  CheckStara = new QCheckBox(QStringLiteral("Stará pobočka - nepoužívat"));
  CheckStara->setObjectName(QStringLiteral("CheckStara"));
  EditCenik = pole("POS_CEN", "EditCenik");
  EditCenikNajem = pole("POS_CEP", "EditCenikNajem");
  EditSleva = pole("POS_SLE", "EditSleva");
  EditSleva->setEnterIsTab(false);  // Enter stays in the discount
  // The terms copied from the customer show a button but have no list here.
  ZobrazTlacitko(
      {EditFormaUhrady, EditFormaDopravy, EditTyp1, EditTyp2, EditCenik, EditCenikNajem});

  setPoleMesta(EditMesto);
  sestav({{QStringLiteral("Dodací místo zboží"), EditNazev},
          {QStringLiteral("Ulice"), EditUlice},
          {QStringLiteral("PSČ - město"), Dvojice(EditPsc, EditMesto)},
          {QStringLiteral("Kontaktní osoba"), EditKontakt},
          {QStringLiteral("Telefon"), EditTelefon},
          {QStringLiteral("E Mail"), EditEmail},
          {QStringLiteral("Fax"), EditFax}},
         {{QStringLiteral("Splatnost faktur ve dnech"), EditSplatnost},
          {QStringLiteral("Nejčastější forma úhrady faktur"), EditFormaUhrady},
          {QStringLiteral("Nejčastější forma dopravy zboží"), EditFormaDopravy},
          {QStringLiteral("Typ odběratele "), EditTyp1},
          {QStringLiteral("Typ odběratele pro určení slev"), EditTyp2},
          {QStringLiteral("Středisko v účetní evidenci"), EditStredisko},
          {QStringLiteral("Číslo stavby"), EditStavba},
          {QStringLiteral("Kód účtu pro pronájem"), EditUcetNajmu},
          {QStringLiteral("Číslo smlouvy o pronájmu"), EditSmlouva},
          {QString(), CheckStara}},
         {{QStringLiteral("Základní prodejní ceny dle ceníku"), EditCenik},
          {QStringLiteral("Základní ceny pronájmu dle ceníku"), EditCenikNajem},
          {QStringLiteral("Poskytnuté slevy v % od zákl. ceníku"), EditSleva}},
         QStringLiteral("Cena"), EditNazev, EditSleva, EditNazev);
  // Taken over once sestav has run, and before the second DalsiStranka call below, which is given
  // this page.
  StrankaCena = strankaCen_;

  PoradiFokusu({EditNazev,     EditUlice,       EditPsc,          EditMesto,
                EditKontakt,   EditTelefon,     EditEmail,        EditFax,
                EditSplatnost, EditFormaUhrady, EditFormaDopravy, EditTyp1,
                EditTyp2,      EditStredisko,   EditStavba,       EditUcetNajmu,
                EditSmlouva,   CheckStara,      EditCenik,        EditCenikNajem,
                EditSleva,     ButtonStorno,    ButtonZapis});
  // Each call pairs the last field of one page with the first field of the next: the fax leads to
  // the due days, the check box to the price list.
  DalsiStranka(EditFax, Stranky, StrankaObchodni, EditSplatnost, ButtonZapis);
  DalsiStranka(CheckStara, Stranky, StrankaCena, EditCenik, ButtonZapis);

  // The price lists are always checked; the other terms are not.
  kodovePole(EditCenik, "POS_CEN", Ciselnik::Ceniky, 120, 130, false);
  // Sale and rental prices draw on the same code list, so a code valid in one field is valid in
  // the other.
  kodovePole(EditCenikNajem, "POS_CEP", Ciselnik::Ceniky, 120, 130, false);
}

// The price list is captured by value, so the function handed on stays usable after this call has
// returned and gives the same list each time.
void TOdbPobForm::ZobrazSlevy(const QString& ext, const QString& pos, const QString& cenik) {
  zobrazSlevy(ext, pos, [cenik] { return cenik; });
}

// Only "A" ticks the box; "N", an empty field or anything else leaves it clear. Whoever puts the
// row into edit state must call this, also after the row was read again, or the box shows an old
// state.
void TOdbPobForm::NactiVolby() {
  CheckStara->setChecked(Data->ffOdbPob["POS_OLD"].asString() == QLatin1String("A"));
}

void TOdbPobForm::zapisVolby() {
  // A clear box is stored as "N", not left empty. The row must be in insert or edit state here.
  Data->ffOdbPob["POS_OLD"] = CheckStara->isChecked() ? QStringLiteral("A") : QStringLiteral("N");
}
