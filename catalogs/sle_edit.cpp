/*
 * Edits the discounts of a customer or of one of its sites, by single card and by group of goods.
 * TSlevyOdberatele holds the two lists, restricts the shared tables to its customer and site, and
 * puts a row into insert or edit state before it opens one of the two small editors over it. The
 * editors check the code as the user leaves the field and store through ulozSlevu; whatever is
 * still unsaved when the editor closes is cancelled. Tables opened on the way are given back
 * through db::TableState.
 */
#include "catalogs/sle_edit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/ciselniky.h"
#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "catalogs/sleva.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "core/windows/sluzby.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

// Stores the edited discount row; false with the message shown.
bool ulozSlevu(db::Table& t, const char* kodPole, const QString& chybiKod, const char* slevaPole,
               QWidget* kodEdit, QWidget* slevaEdit) {
  // Expects a row in insert or edit state. The code is checked first, then the percentage, and
  // only then is the row posted, so the user gets one message at a time. An exception caught by
  // ui::guarded leaves ulozeno false, so the result is true only after a successful post.
  if (!Upravuje(t)) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        if (t[kodPole].asString().trimmed().isEmpty()) {
          ui::Messages::warning(chybiKod);
          // When an existing discount is corrected the code field is disabled and cannot take the
          // focus.
          if (kodEdit->isEnabled()) kodEdit->setFocus();
          return;
        }
        if (!sleva::PlatneProcento(t[slevaPole].asFloat())) {
          ui::Messages::warning(sleva::ChybaProcenta());
          slevaEdit->setFocus();
          return;
        }
        if (!t.post()) {
          // The editor shows the discount as the other station stored it.
          if (ui::answerChangedElsewhere(t, [&t] { t.edit(); })) return;
          ui::Messages::warning(ChybaZapisu(QStringLiteral("Slevu nelze uložit"), t.lastError()));
          return;
        }
        ulozeno = true;
      },
      ui::ErrorText::List);
  return ulozeno;
}

}  // namespace

// ------------------------------------------------------------ card discount

TPolozkaSlevaKarta::TPolozkaSlevaKarta(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PolozkaSlevaKarta"));
  setWindowTitle(QStringLiteral("Editace slevy na kartu"));
  db::Table& slk = Data->ffSlevaKarta;
  EditKarta = PoleDat(slk, "SLK_KAV", "EditKarta");
  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));
  LabelNazev->setMinimumWidth(200);
  // The name is shown from the discount row, not from the card table, so the check below has to
  // write SLK_NAC for the label to change.
  ui::FieldLink::bind(LabelNazev, slk, QStringLiteral("SLK_NAC"));
  EditCenik = PoleDat(slk, "SLK_CEN", "EditCenik");
  ZobrazTlacitko({EditCenik});
  EditSleva = PoleDat(slk, "SLK_SLE", "EditSleva");
  EditSleva->setEmptyNumber(controls::EmptyNumber::Zero);  // no discount is 0 %
  EditPlatnost = new THolbekDBDateEdit;
  EditPlatnost->setObjectName(QStringLiteral("EditPlatnost"));
  EditPlatnost->setDataField(&slk, QStringLiteral("SLK_ODD"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  auto* g = new QGridLayout(this);
  PridejRadky(g, {{QStringLiteral("Karta  sortimentu"), Dvojice(EditKarta, LabelNazev)},
            {QStringLiteral("Ceník na který se sleva váže"), EditCenik},
            {QStringLiteral("Sleva v % na prodejní cenu"), EditSleva},
            {QStringLiteral("Platnost od data"), EditPlatnost}});
  g->addLayout(RadaTlacitek({ButtonStorno, ButtonZapis}), 4, 0, 1, 2);
  PoradiFokusu({EditKarta, EditCenik, EditSleva, EditPlatnost, ButtonStorno, ButtonZapis});

  // The card must exist; otherwise the item picker lets the user choose one.
  EditKarta->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    // A user on the way to Storno is giving up the entry, so an empty or unknown card must not
    // hold the focus in the field.
    if (MaFokus(ButtonStorno)) return;
    const bool ok = ui::guarded(
        [&] {
          // Set before SorValid, so that the item picker finds the position of this window and not
          // of one used earlier.
          Data->AktualniTop = pos().y();
          Data->AktualniLeft = pos().x();
          if (!SorValid(*Data, text)) {
            controls::refuseExit(hlaseni::NeniKarta(text));
            valid = false;
            return;
          }
          db::Table& sor = Data->ffSortiment;
          // The code is taken from the card on which SorValid left the table, which after a pick
          // is not what the user typed. The name comes from the same row, so the two agree.
          text = sor["SOR_KAV"].asString();
          db::Table& t = Data->ffSlevaKarta;
          if (Upravuje(t)) {
            t["SLK_KAV"] = text;
            t["SLK_NAC"] = sor["SOR_NAC"].asString();
          }
        },
        ui::ErrorText::List);
    // An exception reported by ui::guarded counts as a refusal; the typed card has not been
    // confirmed.
    if (!ok) valid = false;
  });
  EditCenik->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    KontrolaKodu(Ciselnik::Ceniky, this, 120, 130, nullptr, text, valid);
  });
  connect(EditCenik, &TDBEditLumeta::clickButton, this, [this] {
    QString kod;
    // A cancelled pick leaves the price list as it was.
    if (!TlacitkoKodu(Ciselnik::Ceniky, this, 120, 130, &kod)) return;
    db::Table& t = Data->ffSlevaKarta;
    if (Upravuje(t)) t["SLK_CEN"] = kod;
  });
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] { return Zapis(); });
}

bool TPolozkaSlevaKarta::Zapis() {
  // The field being edited is left first, so its check runs before the row is examined. If it
  // cannot be left, nothing is stored.
  if (!OpustPole(ButtonZapis)) return false;
  return ulozSlevu(Data->ffSlevaKarta, "SLK_KAV", QStringLiteral("Karta sortimentu není vyplněna !"),
                   "SLK_SLE", EditKarta, EditSleva);
}

// ----------------------------------------------------------- group discount

namespace {

// The group check: an existing group is taken with its name; otherwise the
// group picker; a cancelled pick refuses the typed group.
void skupinaValid(QWidget* editor, QString& text, bool& valid) {
  // On success the name in the discount row matches the group; on refusal the row is left as it
  // was. When ui::guarded reports an error the group is refused as well.
  const bool ok = ui::guarded(
      [&] {
        db::Table& ssk = Data->ffSortiSkup;
        // Remembers the state before the table is opened, so every return below gives it back.
        db::TableState keep(ssk);
        if (!hlaseni::Otevri(ssk, QStringLiteral("KOD"))) {
          valid = false;
          return;
        }
        const QString kod = text.trimmed();
        db::Table& t = Data->ffSlevaSkupina;
        // Finding a record is not enough: its code must equal the trimmed text, so a record "012"
        // does not confirm a typed "12". In this branch only the name is written; the code stays
        // as typed in the field.
        if (!kod.isEmpty() && ssk.findKey({kod}) && ssk["SSK_SKU"].asString() == kod) {
          if (Upravuje(t)) t["SLS_NAC"] = ssk["SSK_NAC"].asString();
          return;
        }
        // An unknown or empty group opens the picker at the start of the list, as there is no row
        // to stand on.
        ssk.first();
        if (ZobrazCiselnik(Ciselnik::SkupSor, editor, 180, 90)) {
          text = ssk["SSK_SKU"].asString();
          if (Upravuje(t)) {
            t["SLS_SKU"] = text;
            t["SLS_NAC"] = ssk["SSK_NAC"].asString();
          }
        } else {
          // Nothing picked: the typed group stays, and the field says why.
          controls::refuseExit(NeniVCiselniku(Ciselnik::SkupSor, kod));
          valid = false;
        }
      },
      ui::ErrorText::List);
  if (!ok) valid = false;
}

}  // namespace

TPolozkaSlevaSkupina::TPolozkaSlevaSkupina(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PolozkaSlevaSkupina"));
  setWindowTitle(QStringLiteral("Sleva na skupinu sortimentu"));
  db::Table& sls = Data->ffSlevaSkupina;
  EditSkupina = PoleDat(sls, "SLS_SKU", "EditSkupina");
  ZobrazTlacitko({EditSkupina});
  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));
  LabelNazev->setMinimumWidth(200);
  // Bound to the stored name, so both the check and the button must write SLS_NAC along with
  // SLS_SKU.
  ui::FieldLink::bind(LabelNazev, sls, QStringLiteral("SLS_NAC"));
  EditSleva = PoleDat(sls, "SLS_SLE", "EditSleva");
  EditSleva->setEmptyNumber(controls::EmptyNumber::Zero);  // no discount is 0 %
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  auto* g = new QGridLayout(this);
  PridejRadky(g, {{QStringLiteral("Skupina sortimentu"), Dvojice(EditSkupina, LabelNazev)},
            {QStringLiteral("Sleva v % na  položky ve skupině"), EditSleva}});
  g->addLayout(RadaTlacitek({ButtonStorno, ButtonZapis}), 2, 0, 1, 2);
  PoradiFokusu({EditSkupina, EditSleva, ButtonStorno, ButtonZapis});

  EditSkupina->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    if (MaFokus(ButtonStorno)) return;
    skupinaValid(this, text, valid);
  });
  connect(EditSkupina, &TDBEditLumeta::clickButton, this, [this] { VyberSkupiny(); });
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] { return Zapis(); });
}

// The button's way to a group. Unlike the check on leaving the field, it opens the picker even
// when the present group is valid, and a cancelled pick is no error and changes nothing.
void TPolozkaSlevaSkupina::VyberSkupiny() {
  ui::guarded(
      [&] {
        db::Table& ssk = Data->ffSortiSkup;
        db::TableState keep(ssk);
        if (!hlaseni::Otevri(ssk, QStringLiteral("KOD"))) return;
        db::Table& t = Data->ffSlevaSkupina;
        const QString kod = t["SLS_SKU"].asString().trimmed();
        // The picker starts on the group already entered, or on the first one when the field is
        // empty or its group is not found.
        if (kod.isEmpty() || !ssk.findKey({kod})) ssk.first();
        if (!ZobrazCiselnik(Ciselnik::SkupSor, this, 180, 90)) return;
        // The assignments below need a row in insert or edit state, so one is started if none is
        // under way.
        if (!Upravuje(t)) t.edit();
        t["SLS_SKU"] = ssk["SSK_SKU"].asString();
        t["SLS_NAC"] = ssk["SSK_NAC"].asString();
      },
      ui::ErrorText::List);
}

bool TPolozkaSlevaSkupina::Zapis() {
  // The same order as for the card: leave the field with its check, then examine and store the
  // row.
  if (!OpustPole(ButtonZapis)) return false;
  return ulozSlevu(Data->ffSlevaSkupina, "SLS_SKU",
                   QStringLiteral("Skupina sortimentu není vyplněna !"), "SLS_SLE", EditSkupina,
                   EditSleva);
}

// ------------------------------------------------------------ the two lists

TSlevyOdberatele::TSlevyOdberatele(ui::Form* editor, const QString& ext, const QString& pos,
                                   std::function<QString()> cenik)
    : editor_(editor), ext_(ext), pos_(pos), cenik_(std::move(cenik)) {
  db::Table& slk = Data->ffSlevaKarta;
  db::Table& sls = Data->ffSlevaSkupina;
  // Both states are taken before the tables are opened and restricted, so the destructor can give
  // back what was there before this object.
  stavKarty_ = std::make_unique<db::TableState>(slk);
  stavSkupiny_ = std::make_unique<db::TableState>(sls);
  // The two tables are handled apart: if one cannot be opened its page is still built, only
  // without data, and the other works normally.
  const bool karty = TData::OpenTable(slk, QStringLiteral("KOD"));
  const bool skupiny = TData::OpenTable(sls, QStringLiteral("KOD"));
  if (karty) {
    // The range fixes customer and site and spans the six-digit cards, so the list shows this
    // owner's discounts only. The groups below work alike with three digits, "000" to "999".
    slk.setRange({ext, pos, QStringLiteral("000000")}, {ext, pos, QStringLiteral("999999")});
    slk.first();
  }
  if (skupiny) {
    sls.setRange({ext, pos, QStringLiteral("000")}, {ext, pos, QStringLiteral("999")});
    sls.first();
  }

  // Builds one page with a grid above and two buttons below. The grid and buttons are returned
  // through the reference parameters, so the members are set only after the calls below, and the
  // signals are connected after that.
  auto stranka = [](ui::Grid*& grid, db::Table& t, bool otevrena, QPushButton*& nova,
                    QPushButton*& oprava, const char* name) {
    auto* w = new QWidget;
    grid = new ui::Grid;
    grid->setObjectName(QString::fromLatin1(name));
    if (otevrena) grid->setDataset(t);
    grid->setDeleteAllowed(true);
    nova = KlavesoveTlacitko(QStringLiteral("F2 Nová"));
    oprava = KlavesoveTlacitko(QStringLiteral("F4 Oprava"));
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(grid);
    auto* b = new QHBoxLayout;
    b->addWidget(nova);
    b->addWidget(oprava);
    b->addStretch();
    lay->addLayout(b);
    return w;
  };
  stranaKarty_ = stranka(GridKarty, slk, karty, ButtonNovaKarta, ButtonOpravaKarty, "GridKarty");
  stranaSkupiny_ =
      stranka(GridSkupiny, sls, skupiny, ButtonNovaSkupina, ButtonOpravaSkupiny, "GridSkupiny");
  connect(ButtonNovaKarta, &QPushButton::clicked, this, [this] { NovaKarta(); });
  connect(ButtonOpravaKarty, &QPushButton::clicked, this, [this] { OpravaKarty(); });
  connect(ButtonNovaSkupina, &QPushButton::clicked, this, [this] { NovaSkupina(); });
  connect(ButtonOpravaSkupiny, &QPushButton::clicked, this, [this] { OpravaSkupiny(); });
}

TSlevyOdberatele::~TSlevyOdberatele() {
  // Back to the state in which the editor found the tables (the lists still
  // watch them).
  stavKarty_.reset();
  stavSkupiny_.reset();
}

namespace {

// Runs a discount editor over the row the table was put into; stores it on
// OK (the editor did), drops it otherwise.
template <typename Editor>
void spustEditor(ui::Form* opener, db::Table& t, int dx, int dy,
                 const std::function<void(Editor&)>& priprav) {
  // The caller has already put the row into insert or edit state. The editor posts it on OK, which
  // ends that state, so the cancel at the end meets only a row that was not stored.
  Editor ed(opener);
  ed.placeAt(opener, dx, dy);
  // Runs before the window is shown, to set the first focus and to lock the code field for a
  // correction.
  priprav(ed);
  ui::Modal::run(ed);
  if (Upravuje(t)) t.cancel();
}

}  // namespace

void TSlevyOdberatele::NovaKarta() {
  db::Table& slk = Data->ffSlevaKarta;
  // Without a customer code the discount would belong to nobody, so the command does nothing.
  if (!slk.active() || ext_.isEmpty()) return;
  ui::guarded(
      [&] {
        db::Table& sor = Data->ffSortiment;
        // Keeps the card table's state for the whole time the editor is open, since the card check
        // moves about in it.
        db::TableState keep(sor);
        TData::OpenTable(sor, QString());
        slk.append();
        slk["SLK_ODB"] = ext_;
        // Asked for at this moment, so a function that reads the price list from the open editor
        // gives its present value. Without a function the field starts empty.
        slk["SLK_CEN"] = cenik_ ? cenik_() : QString();
        slk["SLK_ODD"] = text::Clock::today();
        // SLK_ODB and SLK_ODP must match the customer and site of the range set in the
        // constructor, or the new row would not appear in the list.
        slk["SLK_ODP"] = pos_;
        spustEditor<TPolozkaSlevaKarta>(editor_, slk, 160, 80, [](TPolozkaSlevaKarta& e) {
          e.EditKarta->setFocus();
        });
      },
      ui::ErrorText::List);
  GridKarty->setFocus();
}

void TSlevyOdberatele::OpravaKarty() {
  db::Table& slk = Data->ffSlevaKarta;
  // Only a row with a full six-character card is opened: "012345" passes, while an empty or
  // shorter code ends the command without a message.
  if (!slk.active() || slk.isEmpty() || slk["SLK_KAV"].asString().trimmed().size() != 6) return;
  ui::guarded(
      [&] {
        db::Table& sor = Data->ffSortiment;
        db::TableState keep(sor);
        TData::OpenTable(sor, QString());
        slk.edit();
        spustEditor<TPolozkaSlevaKarta>(editor_, slk, 160, 80, [](TPolozkaSlevaKarta& e) {
          // The card identifies the discount and stays fixed; price list, percentage and date can
          // be changed.
          e.EditKarta->setEnabled(false);
          e.EditSleva->setFocus();
        });
      },
      ui::ErrorText::List);
  GridKarty->setFocus();
}

void TSlevyOdberatele::NovaSkupina() {
  db::Table& sls = Data->ffSlevaSkupina;
  if (!sls.active() || ext_.isEmpty()) return;
  ui::guarded(
      [&] {
        db::Table& ssk = Data->ffSortiSkup;
        // The group check and the picker button take a state of their own on the same table.
        // Theirs returns it to what is opened here, and this one to what was there before the
        // command.
        db::TableState keep(ssk);
        TData::OpenTable(ssk, QStringLiteral("KOD"));
        sls.append();
        sls["SLS_ODB"] = ext_;
        // The group editor has no fields for the price list and the date, so the values set here
        // are the ones stored.
        sls["SLS_CEN"] = cenik_ ? cenik_() : QString();
        sls["SLS_ODD"] = text::Clock::today();
        sls["SLS_ODP"] = pos_;
        spustEditor<TPolozkaSlevaSkupina>(editor_, sls, 160, 90, [](TPolozkaSlevaSkupina& e) {
          e.EditSkupina->setFocus();
        });
      },
      ui::ErrorText::List);
  GridSkupiny->setFocus();
}

void TSlevyOdberatele::OpravaSkupiny() {
  db::Table& sls = Data->ffSlevaSkupina;
  // Needs a current row, so an empty list or a position past the end stops the command before edit
  // is called.
  if (!sls.active() || sls.isEmpty() || sls.eof()) return;
  ui::guarded(
      [&] {
        db::Table& ssk = Data->ffSortiSkup;
        db::TableState keep(ssk);
        TData::OpenTable(ssk, QStringLiteral("KOD"));
        sls.edit();
        spustEditor<TPolozkaSlevaSkupina>(editor_, sls, 160, 90, [](TPolozkaSlevaSkupina& e) {
          // As with the card, the group stays fixed, which leaves only the percentage to change.
          e.EditSkupina->setEnabled(false);
          e.EditSleva->setFocus();
        });
      },
      ui::ErrorText::List);
  GridSkupiny->setFocus();
}
