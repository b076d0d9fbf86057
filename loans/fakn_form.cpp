/*
 * Edits the header of one rental invoice directly in the current row of the header table, for
 * external and internal invoices alike. Accepting a customer code copies the name and, in new
 * mode, the customer's terms into the header; accepting a site then replaces some of them with its
 * own. The customer therefore has to come before the site, which is looked up under HLA_ODB. Zapis
 * checks the whole header and closes the dialog with OK, but nothing here posts the row: that is
 * left to the caller.
 */
#include "loans/fakn_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/ciselniky.h"
#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/pos_prehled.h"
#include "catalogs/vyber_odb.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "loans/fakn_druh.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

// A code is listed in a code table (on its index "KOD").
bool naSeznamu(db::Table& t, const QString& kod) {
  const QString k = kod.trimmed();
  if (k.isEmpty()) return false;
  // A second cursor on the same table, so the shared one keeps its index and position.
  db::Table vlastni(t.database(), t.key());
  if (!hlaseni::Otevri(vlastni, QStringLiteral("KOD"))) return false;
  return vlastni.findKey({k});
}

}  // namespace

// Read whole: the window's controls laid out in their tab order.
TFakNajemFormZaklad::TFakNajemFormZaklad(const TDruhFakturyNajem& druh, QWidget* parent)
    : ui::Form(parent), druh_(druh) {
  setWindowTitle(QString::fromUtf8(druh.titulekDialogu));
  db::Table& h = druh.hlavicka();

  auto edit = [&h](const char* name, const char* field, bool tlacitko) {
    TDBEditLumeta* e = PoleDat(h, field, name);
    e->setButtonVisible(tlacitko);
    return e;
  };
  DBEditLumeta1 = edit("DBEditLumeta1", "HLA_ODB", true);  // its button has no command
  DBEditLumeta1->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    if (QApplication::focusWidget() == Button2) return;  // leaving the dialog
    const QString typed = text;
    // An error during the lookup is treated like a code not found: the text is emptied, and the
    // lines below refuse the exit.
    if (!ui::guarded([&] { text = OdberatelValid(text); })) text.clear();
    if (!text.trimmed().isEmpty()) return;
    // Nothing found or picked: the typed code stays, and the field says why.
    text = typed;
    controls::refuseExit(hlaseni::NeniOdberatel(typed));
    valid = false;
  });
  DBEditLumeta2 = edit("DBEditLumeta2", "HLA_ODP", true);
  DBEditLumeta2->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    if (QApplication::focusWidget() == Button2) return;
    const QString typed = text;
    if (!ui::guarded([&] { text = PobockaValid(text); })) text.clear();
    if (!text.trimmed().isEmpty()) return;
    text = typed;
    // The message names the customer as well, since a site code counts only together with its
    // customer.
    controls::refuseExit(hlaseni::NeniStavba(druh_.hlavicka()["HLA_ODB"].asString(), typed));
    valid = false;
  });
  connect(DBEditLumeta2, &TDBEditLumeta::clickButton, this, [this] { PobockaShow(); });
  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));

  HolbekDBDateEdit1 = PoleDatumu(h, "HLA_ODD", "HolbekDBDateEdit1");
  HolbekDBDateEdit2 = PoleDatumu(h, "HLA_DOD", "HolbekDBDateEdit2");
  HolbekDBDateEdit3 = PoleDatumu(h, "HLA_DVS", "HolbekDBDateEdit3");
  // Only an external invoice gets these two fields, so code that uses them must test interni
  // first, as the layout and the tab order below do.
  if (!druh.interni) {
    HolbekDBDateEdit4 = PoleDatumu(h, "HLA_DZP", "HolbekDBDateEdit4");
    HolbekDBDateEdit5 = PoleDatumu(h, "HLA_DSP", "HolbekDBDateEdit5");
  }

  Button1 = new QPushButton(QString::fromUtf8("Zapiš"));
  Button2 = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);

  DBEditLumeta3 = edit("DBEditLumeta3", "HLA_FUH", true);
  // The handlers read the buttons through this when they run, not when they are connected.
  DBEditLumeta3->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    KontrolaKodu(Ciselnik::FormaUhrady, this, 100, 180, Button1, text, valid);
  });
  connect(DBEditLumeta3, &TDBEditLumeta::clickButton, this, [this] { FormaUhradyShow(); });
  DBEditLumeta4 = edit("DBEditLumeta4", "HLA_CEN", true);
  DBEditLumeta4->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    KontrolaKodu(Ciselnik::Ceniky, prehled(), 120, 130, nullptr, text, valid);
  });
  connect(DBEditLumeta4, &TDBEditLumeta::clickButton, this, [this] { CenikShow(); });
  DBEditLumeta5 = edit("DBEditLumeta5", "HLA_SLE", false);
  DBEditLumeta5->setEmptyNumber(controls::EmptyNumber::Zero);  // no discount
  DBEditLumeta6 = edit("DBEditLumeta6", "HLA_DO2", false);
  CheckBox1 = new QCheckBox(QString::fromUtf8("Účtovat manipulační náklady"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  ui::FieldLink::bind(CheckBox1, h, QStringLiteral("HLA_MAN"));

  connect(Button1, &QPushButton::clicked, this, [this] { Zapis(); });
  connect(Button2, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  askBeforeDropping(QString::fromUtf8("Faktura nebyla zapsána. Zahodit, co bylo zadáno?"));

  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(new QLabel(QString::fromUtf8("Odběratel")), r, 0);
  auto* kody = new QHBoxLayout;
  kody->addWidget(DBEditLumeta1);
  kody->addWidget(DBEditLumeta2);
  g->addLayout(kody, r++, 1);
  g->addWidget(LabelNazev, r++, 0, 1, 2);
  // Label and field share a row, as r advances only with the second widget.
  auto radek = [&](const char* popis, QWidget* w) {
    g->addWidget(new QLabel(QString::fromUtf8(popis)), r, 0);
    g->addWidget(w, r++, 1);
  };
  radek("Fakturovat nájem od", HolbekDBDateEdit1);
  radek("Fakturovat nájem do", HolbekDBDateEdit2);
  radek("Datum vystavení faktury", HolbekDBDateEdit3);
  if (!druh.interni) {
    radek("Datum zdanitelného plnění", HolbekDBDateEdit4);
    radek("Datum splatnosti faktury", HolbekDBDateEdit5);
  }
  radek("Forma úhrady faktury", DBEditLumeta3);
  radek("Ceník", DBEditLumeta4);
  radek("Sleva v %", DBEditLumeta5);
  radek("Objednávka", DBEditLumeta6);
  g->addWidget(CheckBox1, r++, 0, 1, 2);
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(Button1);
  tlacitka->addWidget(Button2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(tlacitka);

  // The tab order follows the layout, with the two external dates slotted in after the date of
  // issue.
  QList<QWidget*> poradi{DBEditLumeta1,     DBEditLumeta2,     HolbekDBDateEdit1,
                         HolbekDBDateEdit2, HolbekDBDateEdit3};
  if (!druh.interni) poradi << HolbekDBDateEdit4 << HolbekDBDateEdit5;
  poradi << DBEditLumeta3 << DBEditLumeta4 << DBEditLumeta5 << DBEditLumeta6 << CheckBox1
         << Button1 << Button2;
  PoradiFokusu(poradi);
  // At least 420 wide, with the height taken from the layout.
  setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

// Never null: without an open overview the dialog itself serves as the window to place a picker
// by.
QWidget* TFakNajemFormZaklad::prehled() {
  if (druh_.otevreny) return druh_.otevreny;
  return this;
}

void TFakNajemFormZaklad::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. They must not move the focus back to the first field.
  if (e->spontaneous()) return;
  ui::guarded([this] {
    db::Table& h = druh_.hlavicka();
    const bool upravuje = h.state() == db::Dataset::State::Edit ||
                          h.state() == db::Dataset::State::Insert;
    // Only an empty start date is filled in, so one already entered survives. A row that is merely
    // browsed must not be written to.
    if (upravuje && h["HLA_ODD"].isNull()) h["HLA_ODD"] = text::Clock::today();
  });
  DBEditLumeta1->setFocus();
}

// ------------------------------------------------------- customer and site

void TFakNajemFormZaklad::odberatel() {
  // Expects ffOdberatele to stand on the customer found. The name is always taken over; the terms
  // below only in new mode, so a correction keeps those stored with the invoice.
  db::Table& h = druh_.hlavicka();
  db::Table& odb = Data->ffOdberatele;
  Data->SetLastOdb();
  h["HLA_NAC"] = odb["EXT_NAC"].asString();
  LabelNazev->setText(odb["EXT_NAC"].asString());
  if (!NovyRezim) return;
  // A new invoice takes the customer's terms.
  const int mist = odb["EXT_CIS"].asInteger();
  // With EXT_CIS of 0 or 1 the number is filled to three characters as the site code, and the site
  // field is passed over. From 2 up the code stays blank and the site has to be chosen.
  h["HLA_ODP"] = mist > 1 ? QString() : text::fillLeft(mist, 3);
  DBEditLumeta2->passOnWhenReached(mist <= 1);
  // Counted from today, in whole days: 14 in EXT_SPL gives a due date 14 days ahead, and a
  // fraction is cut off.
  h["HLA_DSP"] = text::Clock::today().addDays(qint64(odb["EXT_SPL"].asFloat()));
  h["HLA_FUH"] = odb["EXT_FUH"].asString();
  h["HLA_FDO"] = odb["EXT_FDO"].asString();
  h["HLA_CEN"] = odb["EXT_CEP"].asString();
  Data->TypCenDph = 1;
  h["HLA_SLE"] = odb["EXT_SLE"].asFloat();
}

// Returns the code as the customer table holds it, or an empty string when the table cannot be
// opened or no customer was found or picked. The callers read empty as a refusal.
QString TFakNajemFormZaklad::OdberatelValid(const QString& kod) {
  db::Table& odb = Data->ffOdberatele;
  db::TableState puvodni(odb);  // closed again when it was closed
  if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return QString();
  if (!NajdiOdberatele(kod, this, this, 70, 50)) {
    // Otherwise the name of the previous customer would stay beside a refused code.
    LabelNazev->clear();
    return QString();
  }
  odberatel();
  // The result is built before puvodni is destroyed, so the code is read while the table still
  // stands on the customer.
  return odb["EXT_KOD"].asString();
}

// Runs after odberatel, so the site's terms win: with 30 days at the customer and 14 at the site,
// the invoice falls due in 14. The flag objednavka decides whether the order number is replaced
// too.
void TFakNajemFormZaklad::pobocka(bool objednavka) {
  db::Table& h = druh_.hlavicka();
  db::Table& pob = Data->ffOdbPob;
  // The site's name replaces the customer's on the invoice.
  h["HLA_NAC"] = pob["POS_FIR"].asString();
  LabelNazev->setText(pob["POS_FIR"].asString());
  if (!NovyRezim) return;
  h["HLA_FUH"] = pob["POS_FUH"].asString();
  h["HLA_FDO"] = pob["POS_FDO"].asString();
  h["HLA_DSP"] = text::Clock::today().addDays(qint64(pob["POS_SPL"].asFloat()));
  if (objednavka) h["HLA_DO2"] = pob["POS_SML"].asString();
}

bool TFakNajemFormZaklad::vyberPobocku() {
  db::Table& h = druh_.hlavicka();
  db::Table& pob = Data->ffOdbPob;
  // The code is read before the restriction is lifted, as the cursor may move then. The
  // restriction goes even when nothing was picked, and the search by customer and site brings the
  // cursor back to the chosen row.
  const QString ext = h["HLA_ODB"].asString();
  const bool ok = VyberPobocky(this, ext, h["HLA_NAC"].asString(), this, 70, 50);
  // The row picked stays current without the restriction.
  const QString kod = ok ? pob["POS_KOD"].asString() : QString();
  pob.cancelRange();
  return ok && pob.findKey({ext, kod});
}

QString TFakNajemFormZaklad::PobockaValid(const QString& kod) {
  // The shared check gets three callbacks: one lets the user pick a site, one takes the site over
  // into the header, and one clears the name.
  return PlatnaPobocka(
      druh_.hlavicka(), kod, [this] { return vyberPobocku(); }, [this] { pobocka(true); },
      [this] { LabelNazev->clear(); });
}

void TFakNajemFormZaklad::PobockaShow() {
  TlacitkoPobocky(
      druh_.hlavicka(), DBEditLumeta2, [this] { return vyberPobocku(); },
      [this] { pobocka(false); });  // the order number stays
}

void TFakNajemFormZaklad::CenikShow() {
  QString kod;
  // The header is written only when a price list was picked; the focus returns to the field in
  // either case.
  if (TlacitkoKodu(Ciselnik::Ceniky, this, 100, 200, &kod))
    ui::guarded([&] { druh_.hlavicka()["HLA_CEN"] = kod; });
  DBEditLumeta4->setFocus();
}

// Works like CenikShow, for the payment form.
void TFakNajemFormZaklad::FormaUhradyShow() {
  QString kod;
  if (TlacitkoKodu(Ciselnik::FormaUhrady, this, 100, 180, &kod))
    ui::guarded([&] { druh_.hlavicka()["HLA_FUH"] = kod; });
  DBEditLumeta3->setFocus();
}

void TFakNajemFormZaklad::Revaliduj() {
  // Cleared first, so that the lookups below refresh the name but do not overwrite the stored
  // terms with today's.
  NovyRezim = false;
  db::Table& h = druh_.hlavicka();
  // Both codes are read before either lookup. The customer is written back first, because the site
  // is searched under it; a customer no longer found leaves HLA_ODB empty, which Kontrola reports.
  const QString ext = h["HLA_ODB"].asString();
  const QString pos = h["HLA_ODP"].asString();
  h["HLA_ODB"] = OdberatelValid(ext);
  h["HLA_ODP"] = PobockaValid(pos);
}

// ---------------------------------------------------------------- Zapiš

QString TFakNajemFormZaklad::Kontrola(QWidget** pole) const {
  db::Table& h = druh_.hlavicka();
  // Notes the field to return to, if the caller wants it, and gives back the message. The checks
  // stop at the first problem, and an empty string means that the header passed.
  auto chyba = [&](QWidget* w, const char* text) {
    if (pole) *pole = w;
    return QString::fromUtf8(text);
  };
  const QString ext = h["HLA_ODB"].asString().trimmed();
  const QString pos = h["HLA_ODP"].asString().trimmed();
  if (ext.isEmpty()) return chyba(DBEditLumeta1, "Není zadán odběratel !");
  if (!naSeznamu(Data->ffOdberatele, ext)) return chyba(DBEditLumeta1, "Odběratel nebyl nalezen !");
  if (pos.isEmpty()) return chyba(DBEditLumeta2, "Není zadáno zápůjční místo odběratele !");
  {
    // A cursor of its own, searched by customer and site together: a site that exists only under
    // another customer is not accepted.
    db::Table t(h.database(), QStringLiteral("EXP"));
    hlaseni::Otevrena(t, QStringLiteral("KOD"));  // a table not read is no missing site
    if (!t.findKey({ext, pos}))
      return chyba(DBEditLumeta2, "Zápůjční místo odběratele nebylo nalezeno !");
  }
  const QDate od = h["HLA_ODD"].asDate(), doDne = h["HLA_DOD"].asDate();
  if (!od.isValid()) return chyba(HolbekDBDateEdit1, "Není zadán začátek fakturovaného období !");
  if (!doDne.isValid()) return chyba(HolbekDBDateEdit2, "Není zadán konec fakturovaného období !");
  // Equal dates pass, so a period of a single day can be invoiced.
  if (doDne < od)
    return chyba(HolbekDBDateEdit2, "Konec fakturovaného období je před jeho začátkem !");
  // The payment form decides the rounding of the total.
  const QString fuh = h["HLA_FUH"].asString().trimmed();
  if (fuh.isEmpty()) return chyba(DBEditLumeta3, "Není zadána forma úhrady faktury !");
  if (!naSeznamu(Data->ffFormaUhrady, fuh))
    return chyba(DBEditLumeta3, "Forma úhrady faktury není v seznamu forem úhrady !");
  return QString();
}

void TFakNajemFormZaklad::Zapis() {
  // Leaving the field writes what was typed into the header.
  if (!OpustPole(Button1)) return;
  QWidget* pole = nullptr;
  QString chyba;
  // When the check itself ends in an error, the dialog stays open, since nothing is known about
  // the header.
  if (!ui::guarded([&] { chyba = Kontrola(&pole); })) return;
  if (!chyba.isEmpty()) {
    ui::Messages::warning(chyba);
    if (pole) pole->setFocus();
    return;
  }
  // The row is still in its edit or insert state at this point; the caller finishes it.
  setModalResult(ui::mrOk);
}

// ---------------------------------------------------------------- kinds

TFakNajemForm::TFakNajemForm(QWidget* parent)
    : TFakNajemFormZaklad(DruhFakturyNajem(), parent) {}

// The kind passed to the base decides the table, the caption and the missing tax and due dates;
// the class adds no behaviour here.
TFakNajemIntForm::TFakNajemIntForm(QWidget* parent)
    : TFakNajemFormZaklad(DruhFakturyNajemInt(), parent) {}
