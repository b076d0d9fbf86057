/*
 * Runs the code lists as modal windows over the tables that PopisCiselniku gives, to check a typed
 * code, pick one or just browse. ZobrazCiselnik needs the table open and leaves the choice as the
 * row under its cursor. Callers therefore open the table, place the cursor, run the window and
 * read the code before closing the table.
 */
#include "catalogs/ciselniky.h"

#include <QApplication>

#include "catalogs/cisprehledy.h"
#include "catalogs/kodsortimentu.h"
#include "controls/editlumeta.h"
#include "controls/flowlineedit.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

std::unique_ptr<TPicker> VytvorCiselnik(Ciselnik c, QWidget* parent) {
  switch (c) {
    case Ciselnik::Ceniky: return std::make_unique<TCenikyPrehled>(parent);
    case Ciselnik::FormaUhrady: return std::make_unique<TPrehledFormaUhrady>(parent);
    case Ciselnik::FormaDopravy: return std::make_unique<TPrehledFormaDopravy>(parent);
    case Ciselnik::TypOdb: return std::make_unique<TPrehledTypOdb>(parent);
    case Ciselnik::TypSlevOdb: return std::make_unique<TPrehledTypSlevOdb>(parent);
    case Ciselnik::TypVydeje: return std::make_unique<TTypVydeje>(parent);
    case Ciselnik::Pobocky: return std::make_unique<TPrehledPobocek>(parent);
    case Ciselnik::SkupSor: return std::make_unique<TPrehledSkupSor>(parent);
    case Ciselnik::DruhSort: return std::make_unique<TPrehledDruhSort>(parent);
    case Ciselnik::SkupSorti: return std::make_unique<TPrehledSkupSorti>(parent);
    case Ciselnik::PodSkSort: return std::make_unique<TPrehledPodSkSort>(parent);
    case Ciselnik::Vyrobci: return std::make_unique<TPrehledVyrobci>(parent);
    case Ciselnik::Mje: return std::make_unique<TPrehledMje>(parent);
  }
  return nullptr;
}

// True needs both mrOk and a current row in the table, so confirming an empty list counts as
// nothing picked.
bool ZobrazCiselnik(Ciselnik c, QWidget* opener, int dx, int dy, bool vyber) {
  std::unique_ptr<TPicker> okno = VytvorCiselnik(c, opener);
  if (!okno) return false;
  okno->Vyber = vyber;
  okno->placeAt(opener, dx, dy);
  const int r = ui::Modal::run(*okno);
  okno.reset();
  const CiselnikPopis p = PopisCiselniku(c);
  return r == ui::mrOk && p.tabulka->active() && !p.tabulka->eof();
}

namespace {

// Opens the list's table when it is closed and closes it again at the end.
class Otevreni {
 public:
  explicit Otevreni(db::Table& t) : t_(t), otevrel_(!t.active()) {
    if (otevrel_) TData::OpenTable(t_, QStringLiteral("KOD"));
  }
  ~Otevreni() {
    if (otevrel_) TData::CloseTable(t_);
  }
  bool ok() const { return t_.active(); }

 private:
  db::Table& t_;
  // Taken from the table's state before the constructor opens it, so a table the caller already
  // had open stays open.
  bool otevrel_;
};

// Exact, case-sensitive search on a cursor of its own.
bool existujeKod(const CiselnikPopis& p, const QString& kod) {
  db::Table t(p.tabulka->database(), p.tabulka->key());
  if (!hlaseni::Otevri(t, QStringLiteral("KOD"))) return false;
  // The stored code is compared again, so "ab1" does not pass for "AB1" even if the index search
  // ignores case.
  return t.findKey({kod}) && t[p.kodPole].asString() == kod;
}

}  // namespace

QString NeniVCiselniku(Ciselnik c, const QString& kod) {
  const QString k = kod.trimmed(), nazev = PopisCiselniku(c).nazev;
  // The two-argument arg fills both places in one pass, so a typed "%2" stays as text.
  return k.isEmpty() ? QString::fromUtf8("Kód číselníku %1 není zadán !").arg(nazev)
                     : QString::fromUtf8("Kód %1 není v číselníku %2 !").arg(k, nazev);
}

// valid is only ever lowered here, so the caller sets it to true beforehand. text changes only on
// a pick or for an accepted blank.
void KontrolaKodu(Ciselnik c, QWidget* editor, int dx, int dy, const QWidget* storno,
                  QString& text, bool& valid, bool prazdnyPlati) {
  // Moving to the storno widget skips the check, so a wrong code does not hold the user in the
  // field.
  if (storno && QApplication::focusWidget() == storno) return;
  if (prazdnyPlati && text.trimmed().isEmpty()) {
    text.clear();
    return;
  }
  const bool ok = ui::guarded(
      [&] {
        const CiselnikPopis p = PopisCiselniku(c);
        Otevreni o(*p.tabulka);
        if (!o.ok()) {
          valid = false;
          return;
        }
        const QString kod = text.trimmed();
        // With sirka 3, "12" goes to the list without a search, while "012" is looked up first.
        if (kod.size() == p.sirka && existujeKod(p, kod)) return;
        p.tabulka->first();
        if (ZobrazCiselnik(c, editor, dx, dy, true)) {
          text = (*p.tabulka)[p.kodPole].asString();
        } else {
          // Nothing picked: the typed text stays, and the field says why.
          controls::refuseExit(NeniVCiselniku(c, kod));
          valid = false;
        }
      },
      ui::ErrorText::List);
  if (!ok) valid = false;
}

// Ignores what was typed and starts at the first row. kod may be null and is written only on a
// pick.
bool TlacitkoKodu(Ciselnik c, QWidget* editor, int dx, int dy, QString* kod) {
  bool vybrano = false;
  ui::guarded(
      [&] {
        const CiselnikPopis p = PopisCiselniku(c);
        Otevreni o(*p.tabulka);
        if (!o.ok()) return;
        p.tabulka->first();
        if (ZobrazCiselnik(c, editor, dx, dy, true)) {
          if (kod) *kod = (*p.tabulka)[p.kodPole].asString();
          vybrano = true;
        }
      },
      ui::ErrorText::List);
  return vybrano;
}

// Serves both the button and leaving the field. On leaving, a code that is found ends it silently
// and gives false, as the result tells only whether a code was picked.
bool VyberKoduDoPole(Ciselnik c, TEditLumeta* pole, const QString& kod, bool poOpusteni,
                     QWidget* opener, int dx, int dy) {
  bool vybrano = false;
  ui::guarded(
      [&] {
        const CiselnikPopis p = PopisCiselniku(c);
        db::Table& t = *p.tabulka;
        Otevreni o(t);
        if (!o.ok()) return;
        // locate also moves the shared cursor, so the button opens the list on the current code's
        // row.
        const bool nalezen = !kod.trimmed().isEmpty() && t.locate(p.kodPole, kod);
        if (poOpusteni && nalezen) return;
        if (!nalezen) t.first();
        if (ZobrazCiselnik(c, opener, dx, dy, true)) {
          pole->setText(t[p.kodPole].asString());
          vybrano = true;
        } else if (poOpusteni) {
          // A blank code can land here too, as it counts as not found.
          pole->setFocus();
          ui::Messages::show(NeniVCiselniku(c, kod));
        }
      },
      ui::ErrorText::List);
  return vybrano;
}

// The field is made without a parent, so the caller must place it in a window. Its connections end
// when okno is destroyed.
TEditLumeta* PoleKodu(const char* jmeno, QWidget* okno,
                      const std::function<void(TEditLumeta*, bool poOpusteni)>& kontrola) {
  auto* e = new TEditLumeta;
  e->setObjectName(QString::fromLatin1(jmeno));
  e->setMaxLength(3);
  e->setButtonVisible(true);
  e->setButtonWidth(21);
  QObject::connect(e, &TEditLumeta::clickButton, okno, [e, kontrola] { kontrola(e, false); });
  QObject::connect(e, &TEditLumeta::tabExit, okno, [e, kontrola](Qt::KeyboardModifiers shift) {
    // Shift+Tab goes back without a check.
    if (!(shift & Qt::ShiftModifier)) kontrola(e, true);
  });
  return e;
}

void ProhlizejCiselnik(Ciselnik c, QWidget* opener, int dx, int dy) {
  const CiselnikPopis p = PopisCiselniku(c);
  db::Table& t = *p.tabulka;
  const bool otevrel = !t.active();
  if (otevrel && !hlaseni::Otevri(t, QStringLiteral("KOD"))) return;
  ui::guarded(
      [&] {
        t.first();
        ZobrazCiselnik(c, opener, dx, dy, false);
      },
      ui::ErrorText::List);
  if (otevrel) TData::CloseTable(t);
}
