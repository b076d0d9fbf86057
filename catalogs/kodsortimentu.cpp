/*
 * Edits and lists the small code tables by which item cards are classified. A list puts its
 * current row into insert or edit state, runs the matching editor over it as a modal window and
 * cancels whatever the editor has not posted. The editor's fields are bound to that same row, so
 * storing means leaving the last field, checking the row's values and posting it. Before a row is
 * deleted, the list looks through the tables that may still refer to its code.
 */
#include "catalogs/kodsortimentu.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

using ui::GridColumn;

// The rows of the code on a cursor of its own, except the row being edited.
int pocetKodu(db::Table& tabulka, const QString& kodPole, const QString& kod, qint64 mimo) {
  // Setting the index and the range on the list's own table would disturb the row that is being
  // edited there, so a second cursor does the counting.
  db::Table t(tabulka.database(), tabulka.key());
  if (!t.open()) throw db::Error(t.lastError());
  t.setIndex(QStringLiteral("KOD"));
  t.setRange({kod}, {kod});
  int n = 0;
  for (t.first(); !t.eof(); t.next())
    if (t.rowId() != mimo && t[kodPole].asString().trimmed() == kod) ++n;
  return n;
}

// The first row of a table whose field holds the code (its result field
// in *kdo). A table that cannot be read stops the caller.
bool pouziva(const char* klic, const char* pole, const QString& kod, const char* vysledek,
             QString* kdo) {
  db::Table t(Data->database(), QString::fromLatin1(klic));
  if (!t.open()) throw db::Error(t.lastError());
  // *kdo is written only when a row is found; otherwise it keeps what it had.
  if (!t.locate(QString::fromLatin1(pole), kod)) return false;
  *kdo = t[vysledek].asString().trimmed();
  return true;
}

}  // namespace

// ------------------------------------------------------------------ editor

TKodEdit::TKodEdit(db::Table& tabulka, const QString& kodPole, const QString& nazevPole,
                   const QString& popisKodu, const QString& popisNazvu, QWidget* parent)
    : ui::Form(parent), tabulka_(tabulka), kodPole_(kodPole) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  mrizka_ = new QGridLayout(this);
  // These two fields are added before the buttons exist, so pridejPole skips its tab order step
  // for them.
  EditKod = pridejPole(kodPole, popisKodu);
  EditKod->setObjectName(QStringLiteral("EditKod"));
  EditNazev = pridejPole(nazevPole, popisNazvu);
  EditNazev->setObjectName(QStringLiteral("EditNazev"));

  TlacitkaPolozky(&ButtonZapis, &ButtonStorno);
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] { return Zapis(); });
  // Row 100 leaves room for fields that a subclass adds later: the code and the name take rows 0
  // and 1, the next field row 2.
  mrizka_->addLayout(RadaTlacitek({ButtonZapis, ButtonStorno}), 100, 0, 1, 2);
}

TDBEditLumeta* TKodEdit::pridejPole(const QString& pole, const QString& popis) {
  auto* e = new TDBEditLumeta;
  e->setEnterIsTab(true);
  e->setDataField(&tabulka_, pole);
  auto* l = new QLabel(popis);
  l->setBuddy(e);
  mrizka_->addWidget(l, radku_, 0);
  mrizka_->addWidget(e, radku_, 1);
  ++radku_;
  // The buttons come after the fields in the tab order.
  if (ButtonZapis) {
    // A field added by a subclass would otherwise follow "Storno". The two calls turn name, Zapiš,
    // Storno, price into name, price, Zapiš, Storno.
    setTabOrder(e, ButtonZapis);
    setTabOrder(ButtonZapis, ButtonStorno);
  }
  return e;
}

void TKodEdit::done(int result) {
  // After mrOk the row has already been posted by Zapis. The cancel comes before the base class
  // closes the window.
  if (result != ui::mrOk && Upravuje(tabulka_)) tabulka_.cancel();
  ui::Form::done(result);
}

void TKodEdit::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous show comes from the window system, for example when the window is restored; the
  // focus then stays where the user left it.
  if (!e->spontaneous()) EditKod->setFocus();
}

bool TKodEdit::Zapis() {
  // PotvrdVstup goes first, because the checks below read the row and not the edits; without it
  // the text of the field still being typed in would be missing.
  if (!PotvrdVstup(this, ButtonZapis) || !Upravuje(tabulka_)) return false;
  // Turns true only after a successful post, so each early return below ends in false and keeps
  // the window open.
  bool ulozeno = false;
  ui::guarded(
      [&] {
        auto odmitni = [](const QString& text, QWidget* pole) {
          ui::Messages::warning(text);
          pole->setFocus();
        };
        const QString kod = tabulka_[kodPole_].asString().trimmed();
        if (kod.isEmpty()) return odmitni(QStringLiteral("Kód není vyplněn !"), EditKod);
        // The width counts the trimmed code: with a width of 3, "12 " has two characters and is
        // refused.
        if (presnaSirka_ > 0 && kod.size() != presnaSirka_)
          return odmitni(QStringLiteral("Kód musí mít %1 znaky !").arg(presnaSirka_), EditKod);
        // While an existing row is edited its stored version still holds the code and must not
        // count as a duplicate.
        const qint64 vlastni =
            tabulka_.state() == db::Dataset::State::Edit ? tabulka_.rowId() : -1;
        // A code twice in the list would make a pick ambiguous.
        if (pocetKodu(tabulka_, kodPole_, kod, vlastni) > 0)
          return odmitni(QStringLiteral("Kód ") + kod + QStringLiteral(" již existuje !"), EditKod);
        if (!kontrola()) return;
        if (!tabulka_.post()) {
          // The editor shows the row as the other station stored it.
          if (ui::answerChangedElsewhere(tabulka_, [this] { tabulka_.edit(); })) return;
          ui::Messages::error(QStringLiteral("Záznam nelze uložit: ") + tabulka_.lastError());
          return;
        }
        ulozeno = true;
      },
      ui::ErrorText::List);
  return ulozeno;
}

TDruhSortiEdit::TDruhSortiEdit(QWidget* parent)
    : TKodEdit(Data->ffSortiDruh, QStringLiteral("SDR_SKU"), QStringLiteral("SDR_NAC"),
               QStringLiteral("Číselný kod druhu"), QStringLiteral("Název druhu"), parent) {
  setObjectName(QStringLiteral("DruhSortiEdit"));
  setWindowTitle(QStringLiteral("Editace druhu sortimentu"));
  // Makes Zapis check the width once more on the row itself, since the field check below lets the
  // text pass when the focus goes to "Storno".
  presnaSirka_ = 3;
  // The code has exactly three characters; leaving by "Storno" is free.
  EditKod->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    if (QApplication::focusWidget() == ButtonStorno) return;
    if (text.trimmed().size() == 3) return;
    controls::refuseExit(QString::fromUtf8("Kód %1 nemá právě 3 znaky !").arg(text.trimmed()));
    valid = false;
  });
}

TSortiSkupEdit::TSortiSkupEdit(QWidget* parent)
    : TKodEdit(Data->ffSortiSkup, QStringLiteral("SSK_SKU"), QStringLiteral("SSK_NAC"),
               QStringLiteral("Kód skupiny"), QStringLiteral("Název skupiny"), parent) {
  setObjectName(QStringLiteral("SortiSkupEdit"));
  setWindowTitle(QStringLiteral("Editace položky skupiny"));
  EditCena = pridejPole(QStringLiteral("SSK_CMN"), QStringLiteral("Cena manipulace bez DPH / Kg"));
  EditCena->setObjectName(QStringLiteral("EditCena"));
  EditCena->setEditType(TZqEditType::zetFloat);
  // A number not below 0, whichever control takes the focus.
  EditCena->setNumberRule(text::NumberRule::notNegative());
  EditCena->setOnValid([](TDBEditLumeta*, QString& text, bool& valid) {
    double v = 0;
    QString proc;
    // Reading with the rule any() lets a negative number through to its own message: "-5" gives v
    // = -5 and is refused as negative, while a text that is no number is refused with the reason
    // in proc.
    if (text::Cislo::cti(text, text::NumberRule::any(), &v, &proc)) {
      if (v >= 0) return;
      controls::refuseExit(QStringLiteral("Cena manipulace nesmí být záporná !"));
      valid = false;
      return;
    }
    controls::refuseExit(proc);
    valid = false;
  });
}

// Looks at the value in the row just before the post, independently of the field's own check; a
// price of 0 is allowed.
bool TSortiSkupEdit::kontrola() {
  if (tabulka_["SSK_CMN"].asFloat() < 0) {
    ui::Messages::warning(QStringLiteral("Cena manipulace nesmí být záporná !"));
    EditCena->setFocus();
    return false;
  }
  return true;
}

// presnaSirka_ stays 0 here and in the manufacturer editor, so a code of any width passes as long
// as it is not empty and not yet used.
TSortiPskEdit::TSortiPskEdit(QWidget* parent)
    : TKodEdit(Data->ffSortiPodSkp, QStringLiteral("SPK_SKU"), QStringLiteral("SPK_NAC"),
               QStringLiteral("Kód poskupiny sortimentu"), QStringLiteral("Název podskupiny"),
               parent) {
  setObjectName(QStringLiteral("SortiPskEdit"));
  setWindowTitle(QStringLiteral("Editace položky podskupiny"));
}

TSortiVyrobceEdit::TSortiVyrobceEdit(QWidget* parent)
    : TKodEdit(Data->ffSortiVyrobce, QStringLiteral("SVR_CIS"), QStringLiteral("SVR_NAC"),
               QStringLiteral("Kód výrobce"), QStringLiteral("Název výrobce"), parent) {
  setObjectName(QStringLiteral("SortiVyrobceEdit"));
  setWindowTitle(QStringLiteral("Editace položky výrobce"));
}

// ------------------------------------------------------------------- lists

namespace {
std::vector<GridColumn> sloupce(Ciselnik c, const QString& nazevPole) {
  return {GridColumn(PopisCiselniku(c).kodPole, 45), GridColumn(nazevPole, 220)};
}
}  // namespace

// The base class is built before ciselnik_ is set, so its arguments are derived from the parameter
// c.
TPrehledKodu::TPrehledKodu(Ciselnik c, const QString& nazevPole, QWidget* parent)
    : TPicker(*PopisCiselniku(c).tabulka, sloupce(c, nazevPole), parent), ciselnik_(c) {
  ButtonNovy = pridejTlacitko(QStringLiteral("F2 Nový"), Qt::Key_F2, [this] { Novy(); });
  ButtonOprava = pridejTlacitko(QStringLiteral("F4 Oprava"), Qt::Key_F4, [this] { Oprava(); });
  lista()->addStretch();
  // lzeSmazat answers true to let the deletion go on, and it shows the reason for a refusal in
  // most cases itself.
  setMazani([this] { return lzeSmazat(); });
  setVelikost(320, 300);
}

void TPrehledKodu::Novy() { uprav(true); }
void TPrehledKodu::Oprava() { uprav(false); }

// Does nothing on a closed table or while a row is already being edited. An empty list refuses
// only the correction, so the first row can still be added with F2.
void TPrehledKodu::uprav(bool novy) {
  db::Dataset& t = tabulka();
  if (!t.active() || Upravuje(t) || (!novy && t.isEmpty())) return;
  ui::guarded(
      [&] {
        if (novy) {
          t.append();
          // Runs after append, so that the defaults of the subclass land in the new row and the
          // editor shows them from the start.
          novyRadek();
        } else {
          t.edit();
        }
        {
          // The block destroys the editor, and with it the edits bound to the row, before the list
          // goes on to cancel that row.
          std::unique_ptr<TKodEdit> ed = editor();
          ed->placeAt(this, 30, 55);
          ui::Modal::run(*ed);
        }
        // Zapiš has stored the row; anything else drops it.
        if (Upravuje(t)) t.cancel();
      },
      ui::ErrorText::List);
  // Catches the case where an error left the block above before its own cancel, so the table does
  // not remain in insert or edit state.
  if (Upravuje(t)) t.cancel();
  if (Grid) Grid->setFocus();
}

// Decides whether the current row may go. An empty code is let through without a search, and so is
// a duplicate: of two rows "A1" one can be deleted, because the other still defines the code for
// the cards.
bool TPrehledKodu::lzeSmazat() {
  const CiselnikPopis p = PopisCiselniku(ciselnik_);
  db::Table& t = *p.tabulka;
  const QString kod = t[p.kodPole].asString().trimmed();
  // Another row of the same code keeps it defined.
  if (kod.isEmpty() || pocetKodu(t, p.kodPole, kod, t.rowId()) > 0) return true;
  const char* pole = nullptr;
  // Chooses the field of the SOR table that holds codes of this list. A list without a case here
  // is refused without a message, so a new kind of list needs its own line.
  switch (ciselnik_) {
    case Ciselnik::DruhSort: pole = "SOR_DRU"; break;
    case Ciselnik::SkupSorti: pole = "SOR_SKU"; break;
    case Ciselnik::PodSkSort: pole = "SOR_PSK"; break;
    case Ciselnik::Vyrobci: pole = "SOR_VYR"; break;
    default: return false;
  }
  QString kdo;
  if (pouziva("SOR", pole, kod, "SOR_KAV", &kdo)) {
    ui::Messages::warning(QStringLiteral("Kód ") + kod +
                          QStringLiteral(" nelze odstranit, protože ho používá karta ") + kdo);
    return false;
  }
  // Group codes are also used by the discounts in SLS, so a group has to pass this second search
  // as well.
  if (ciselnik_ == Ciselnik::SkupSorti && pouziva("SLS", "SLS_SKU", kod, "SLS_ODB", &kdo)) {
    ui::Messages::warning(QStringLiteral("Kód ") + kod +
                          QStringLiteral(" nelze odstranit, protože ho používá sleva odběratele ") +
                          kdo);
    return false;
  }
  return true;
}

TPrehledDruhSort::TPrehledDruhSort(QWidget* parent)
    : TPrehledKodu(Ciselnik::DruhSort, QStringLiteral("SDR_NAC"), parent) {
  setObjectName(QStringLiteral("PrehledDruhSort"));
  setWindowTitle(QStringLiteral("Druhy sortimentu"));
}

// The editor has this list as its Qt parent, yet the unique_ptr owns it: it is destroyed first and
// takes itself off the parent, so it is not deleted twice.
std::unique_ptr<TKodEdit> TPrehledDruhSort::editor() {
  return std::make_unique<TDruhSortiEdit>(this);
}

TPrehledSkupSorti::TPrehledSkupSorti(QWidget* parent)
    : TPrehledKodu(Ciselnik::SkupSorti, QStringLiteral("SSK_NAC"), parent) {
  setObjectName(QStringLiteral("PrehledSkupSorti"));
  setWindowTitle(QStringLiteral("Přehled skupin sortimentu"));
}

std::unique_ptr<TKodEdit> TPrehledSkupSorti::editor() {
  return std::make_unique<TSortiSkupEdit>(this);
}

// A new group starts with a handling price of 0, a value that kontrola accepts if the user leaves
// it alone.
void TPrehledSkupSorti::novyRadek() { tabulka()["SSK_CMN"] = 0.0; }

TPrehledPodSkSort::TPrehledPodSkSort(QWidget* parent)
    : TPrehledKodu(Ciselnik::PodSkSort, QStringLiteral("SPK_NAC"), parent) {
  setObjectName(QStringLiteral("PrehledPodSkSort"));
  setWindowTitle(QStringLiteral("Podskupiny sortimentu"));
}

std::unique_ptr<TKodEdit> TPrehledPodSkSort::editor() {
  return std::make_unique<TSortiPskEdit>(this);
}

TPrehledVyrobci::TPrehledVyrobci(QWidget* parent)
    : TPrehledKodu(Ciselnik::Vyrobci, QStringLiteral("SVR_NAC"), parent) {
  setObjectName(QStringLiteral("PrehledVyrobci"));
  setWindowTitle(QStringLiteral("Přehled výrobců"));
}

std::unique_ptr<TKodEdit> TPrehledVyrobci::editor() {
  return std::make_unique<TSortiVyrobceEdit>(this);
}

// Built directly on TPicker and not on TPrehledKodu, so it has neither the F2 and F4 buttons nor
// the search for uses of a code.
TPrehledMje::TPrehledMje(QWidget* parent)
    : TPicker(Data->ffMjeJed,
              {GridColumn(QStringLiteral("MJE_TYP"), 40), GridColumn(QStringLiteral("MJE_NAC"), 200)},
              parent) {
  setObjectName(QStringLiteral("PrehledMje"));
  setWindowTitle(QStringLiteral("Přehled měr.jednotek"));
  setVelikost(290, 260);
}
