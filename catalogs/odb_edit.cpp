/*
 * Edits one customer row of Data->ffOdberatele on three pages: identification, business terms and
 * prices. The constructor creates the fields, hands them to the base class to be laid out, and
 * then sets the tab order, the steps between pages and the checks. Most fields are created by pole
 * with the name of their column, but the price model and the mark of an old customer are plain
 * buttons. Those are filled from the row by NactiVolby and written back by zapisVolby, so a new
 * choice of this kind needs a line in both.
 */
#include "catalogs/odb_edit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "catalogs/odb_kod.h"
#include "catalogs/popis_ciselniku.h"
#include "catalogs/sleva.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"

TOdberateleForm::TOdberateleForm(QWidget* parent)
    : TEditorOdberatele(Data->ffOdberatele,
                        {"EXT_NAC", QStringLiteral("Název firmy je prázdný !!!"), "EXT_SLE",
                         QStringLiteral("Odběratele nelze uložit")},
                        parent) {
  setObjectName(QStringLiteral("OdberateleForm"));
  setWindowTitle(QStringLiteral("Editace odběratele"));

  EditIco = pole("EXT_ICO", "EditIco");
  EditDic = pole("EXT_DIC", "EditDic");
  EditNazev = pole("EXT_NAC", "EditNazev");
  EditUlice = pole("EXT_ULI", "EditUlice");
  EditPsc = pole("EXT_PSC", "EditPsc");
  EditMesto = pole("EXT_MES", "EditMesto");
  EditAlias = pole("EXT_ALI", "EditAlias");
  EditKontakt = pole("EXT_KO1", "EditKontakt");
  EditTelefon = pole("EXT_TEL", "EditTelefon");
  EditEmail = pole("EXT_EML", "EditEmail");
  EditFax = pole("EXT_FAX", "EditFax");
  EditUcet = pole("EXT_UCE", "EditUcet");
  EditBanka = pole("EXT_BAN", "EditBanka");
  EditWww = pole("EXT_WWW", "EditWww");
  EditSplatnost = pole("EXT_SPL", "EditSplatnost");
  EditFormaUhrady = pole("EXT_FUH", "EditFormaUhrady");
  EditFormaDopravy = pole("EXT_FDO", "EditFormaDopravy");
  EditTyp1 = pole("EXT_TY1", "EditTyp1");
  EditTyp2 = pole("EXT_TY2", "EditTyp2");
  EditStredisko = pole("EXT_STR", "EditStredisko");
  CheckStary = new QCheckBox(QStringLiteral("Starý odběratel - nepoužívat"));
  CheckStary->setObjectName(QStringLiteral("CheckStary"));
  // The long choice stands on two lines, whole in the page's width.
  RadioNakupni = new QRadioButton(QStringLiteral(
      "Prodejní ceny jsou odvozeny od nákupní ceny a udaje o poskytnoté slevě a udaje v tabulce\n"
      "slevy na kartu a skupinu jsou akceptovány jako % přirážky k nákupní ceně "));
  RadioCenik = new QRadioButton(QStringLiteral(
      "Prodejní ceny jsou dány ceníkem a od nej jsou poskytovány slevy na určitou skupinu zboží "
      "nebo konkrétní kartu zboží v %"));
  RadioNakupni->setObjectName(QStringLiteral("RadioNakupni"));
  RadioCenik->setObjectName(QStringLiteral("RadioCenik"));
  // The price list is the choice until NactiVolby reads the row. Qt clears one radio button when
  // the other is checked only while both have the same parent, so the two must stay on one page.
  RadioCenik->setChecked(true);
  EditCenik = pole("EXT_CEN", "EditCenik");
  EditCenikNajem = pole("EXT_CEP", "EditCenikNajem");
  EditSleva = pole("EXT_SLE", "EditSleva");
  EditSleva->setEnterIsTab(false);  // Enter stays in the discount
  // These are the six fields that kodovePole ties to a code list below; a further code field
  // belongs in both places.
  ZobrazTlacitko(
      {EditFormaUhrady, EditFormaDopravy, EditTyp1, EditTyp2, EditCenik, EditCenikNajem});

  setPoleMesta(EditMesto);
  // The rows come in three groups, one for each page. An empty label puts the check box or the
  // radio button across both columns.
  sestav({{QStringLiteral("IČO"), EditIco},
          {QStringLiteral("DIČ"), EditDic},
          {QStringLiteral("Oficiální název firmy"), EditNazev},
          {QStringLiteral("Ulice"), EditUlice},
          {QStringLiteral("PSČ - město"), Dvojice(EditPsc, EditMesto)},
          {QStringLiteral("Alias firmy pro hledání"), EditAlias},
          {QStringLiteral("Kontaktní osoba"), EditKontakt},
          {QStringLiteral("Telefon"), EditTelefon},
          {QStringLiteral("E Mail"), EditEmail},
          {QStringLiteral("Fax"), EditFax}},
         {{QStringLiteral("Bankovní účet"), EditUcet},
          {QStringLiteral("Veden u banky"), EditBanka},
          {QStringLiteral("Odkaz WWW"), EditWww},
          {QStringLiteral("Splatnost faktur ve dnech"), EditSplatnost},
          {QStringLiteral("Nejčastější forma úhrady faktur"), EditFormaUhrady},
          {QStringLiteral("Nejčastější forma dopravy zboží"), EditFormaDopravy},
          {QStringLiteral("Typ odběratele "), EditTyp1},
          {QStringLiteral("Typ odběratele pro určení mn. slev"), EditTyp2},
          {QStringLiteral("Středisko v účetní evidenci"), EditStredisko},
          {QString(), CheckStary}},
         {{QString(), RadioNakupni},
          {QString(), RadioCenik},
          {QStringLiteral("Základní prodejní ceny dle ceníku"), EditCenik},
          {QStringLiteral("Základní ceny pronájmu dle ceníku"), EditCenikNajem},
          {QStringLiteral("Poskytnuté slevy v % od zákl. ceníku"), EditSleva}},
         QStringLiteral("Ceny"), EditNazev, EditSleva, EditIco);
  StrankaCeny = strankaCen_;
  RadioNakupni->setMinimumWidth(420);

  // Set after sestav has been given the fields, as Qt links only widgets of the same window.
  // "Storno" comes before "Zapiš", so Tab from the discount reaches "Storno" first.
  PoradiFokusu({EditIco,         EditDic,          EditNazev,   EditUlice,     EditPsc,
                EditMesto,       EditAlias,        EditKontakt, EditTelefon,   EditEmail,
                EditFax,         EditUcet,         EditBanka,   EditWww,       EditSplatnost,
                EditFormaUhrady, EditFormaDopravy, EditTyp1,    EditTyp2,      EditStredisko,
                CheckStary,      RadioNakupni,     RadioCenik,  EditCenik,     EditCenikNajem,
                EditSleva,       ButtonStorno,     ButtonZapis});
  // EditFax is the last field of the first page and EditUcet the first of the second; when the
  // rows in sestav change, this pair has to follow.
  DalsiStranka(EditFax, Stranky, StrankaObchodni, EditUcet, ButtonZapis);
  // The price model is one choice of two: the focus goes to the chosen one
  // (arrows change it).
  DalsiStranka(CheckStary, Stranky, StrankaCeny, RadioCenik, ButtonZapis);

  EditNazev->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    // Leaving for "Storno" is free, otherwise an empty name would hold the user in the field. A
    // name of spaces alone counts as empty.
    if (MaFokus(ButtonStorno)) return;
    if (text.trimmed().isEmpty()) {
      ui::Messages::show(QStringLiteral("Název firmy je prázdný !!!"));
      valid = false;
    }
  });
  // The customer's usual forms and types may stay empty; its price lists may not.
  kodovePole(EditFormaUhrady, "EXT_FUH", Ciselnik::FormaUhrady, 180, 180, true, true);
  kodovePole(EditFormaDopravy, "EXT_FDO", Ciselnik::FormaDopravy, 180, 205, true, true);
  kodovePole(EditTyp1, "EXT_TY1", Ciselnik::TypOdb, 180, 235, true, true);
  kodovePole(EditTyp2, "EXT_TY2", Ciselnik::TypSlevOdb, 180, 255, true, true);
  // Both price fields choose from the same list, Ceniky, but store the code in different columns:
  // EXT_CEN for sales and EXT_CEP for rentals.
  kodovePole(EditCenik, "EXT_CEN", Ciselnik::Ceniky, 120, 130, false);
  kodovePole(EditCenikNajem, "EXT_CEP", Ciselnik::Ceniky, 120, 130, false);
}

// The rental price list is passed as a function, so it is read from the row when it is asked for
// and follows a change made in the editor meanwhile.
void TOdberateleForm::ZobrazSlevy(const QString& ext) {
  zobrazSlevy(ext, sleva::CeleOdberatel(), [] { return Data->ffOdberatele["EXT_CEP"].asString(); });
}

void TOdberateleForm::NactiVolby() {
  db::Table& odb = Data->ffOdberatele;
  const QString kal = odb["EXT_KAL"].asString();
  // Anything but "B", an empty field included, counts as the price list model.
  if (kal == QLatin1String("B")) RadioNakupni->setChecked(true);
  else RadioCenik->setChecked(true);
  // Only "A" marks an old customer; an empty field leaves the box unchecked.
  CheckStary->setChecked(odb["EXT_OLD"].asString() == QLatin1String("A"));
}

// Writes both columns in full, whatever they held: a row with an empty EXT_KAL loads as the price
// list model and gets "A" here. The letter "A" differs in sense between the two, price list in
// EXT_KAL and yes in EXT_OLD.
void TOdberateleForm::zapisVolby() {
  db::Table& odb = Data->ffOdberatele;
  odb["EXT_KAL"] = RadioNakupni->isChecked() ? QStringLiteral("B") : QStringLiteral("A");
  odb["EXT_OLD"] = CheckStary->isChecked() ? QStringLiteral("A") : QStringLiteral("N");
}
