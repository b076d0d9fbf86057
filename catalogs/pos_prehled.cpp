/*
 * Runs the list of one customer's sites: new site, correction, loan state, loan history and
 * deletion. The commands work on the current row of Data->ffOdbPob and run under ui::guarded, and
 * each ends with the focus back in the grid unless it stops at once for want of a row to delete. A
 * new site takes its terms from the customer and gets its number only when it is stored, together
 * with the customer's counter. A correction edits the row in place and starts again when another
 * station has changed it.
 */
#include "catalogs/pos_prehled.h"

#include <QPushButton>

#include "catalogs/odb_kod.h"
#include "catalogs/odb_vazby.h"
#include "catalogs/pos_edit.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

// Both hooks are empty until set from outside, so their callers test them before the call; calling
// an empty std::function would throw.
std::function<void(QWidget*, int, int)> TPrehledOdbPob::ZobrazStavZapujcky;
std::function<void(const QString&, const QString&)> TPrehledOdbPob::HistorieZapujcek;

namespace {

constexpr int kMaxPobocek = 999;  // POS_KOD has three digits

// The number of the customer's next site: after EXT_CIS and after every
// site the customer has (a site brought in with a code above the counter is
// never overwritten). 0 when the customer is missing; a table that cannot
// be read throws db::Error.
int dalsiCislo(db::Database& db, const QString& ext) {
  // Separate table objects are used for both lookups, so the shared Data->ffOdbPob keeps its
  // position and its unsaved new row while the number is sought.
  db::Table odb(db, QStringLiteral("EXT"));
  hlaseni::Otevrena(odb, QStringLiteral("KOD"));
  if (!odb.findKey({ext})) return 0;
  int n = odb["EXT_CIS"].asInteger();
  db::Table pob(db, QStringLiteral("EXP"));
  hlaseni::Otevrena(pob, QStringLiteral("KOD"));
  pob.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
  pob.last();
  // eof and bof together mean an empty range, where the counter alone counts. With EXT_CIS 12 and
  // a highest site "015" the maximum is 15 and the result 16; with no site and a counter of 0 the
  // result is 1. A code that is not a number converts to 0 and changes nothing.
  if (!pob.eof() || !pob.bof()) n = std::max(n, pob["POS_KOD"].asString().toInt());
  return n + 1;
}

// The customer's rental price list, for the discounts shown with a site. It is empty both when the
// table cannot be opened and when the customer is not found.
QString cenikNajmu(db::Database& db, const QString& ext) {
  db::Table odb(db, QStringLiteral("EXT"));
  if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return {};
  return odb.findKey({ext}) ? odb["EXT_CEP"].asString() : QString();
}

}  // namespace

TPrehledOdbPob::TPrehledOdbPob(QWidget* parent) : TSeznamPartneru(Data->ffOdbPob, parent) {
  setObjectName(QStringLiteral("PrehledOdbPob"));
  setWindowTitle(QStringLiteral("Přehled zápůjčních míst"));
  // Deleting in the grid goes through SmazPobocku, so the check for references comes before the
  // row is removed.
  Grid->setDeleteHandler([this] { SmazPobocku(); });
  ButtonNovy = tlacitko(QStringLiteral("F2 Nový"), Qt::Key_F2, [this] { NovaPobocka(); });
  ButtonOprava = tlacitko(QStringLiteral("F4 Oprava"), Qt::Key_F4, [this] { OpravaPobocky(); });
  ButtonZapujcka =
      tlacitko(QStringLiteral("F10 Zápůjčka"), Qt::Key_F10, [this] { StavZapujcky(); });
  // Sites are part of their customer: the customer rights decide.
  pravoNovy_ = Data->MaPravo(QStringLiteral("006"));
  // The two flags are read once, for the look of the buttons and as a first test; the commands ask
  // for the right again when they run.
  pravoOprava_ = Data->MaPravo(QStringLiteral("007"));
  ButtonNovy->setEnabled(pravoNovy_);
  ButtonOprava->setEnabled(pravoOprava_);
  sestav({ButtonNovy, ButtonOprava, ButtonZapujcka}, nullptr, 700, 330);
  // The address is passed, not the value: Vyber is still false during construction, and the opener
  // can set it only afterwards.
  vybiraPri(&Vyber);
  addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), [this] { HistoriePobocky(); });
}

void TPrehledOdbPob::editor(TOdbPobForm& ed) { spustEditor(ed); }

void TPrehledOdbPob::NovaPobocka() {
  db::Table& pob = Data->ffOdbPob;
  if (pravoNovy_ && pob.active())
    ui::guarded(
        [&] {
          if (!Data->MaPravo(QStringLiteral("006"))) return;
          db::Table odb(pob.database(), QStringLiteral("EXT"));
          if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return;
          if (!odb.findKey({KodOdberatele})) {
            // No customer, no site; the user learns why nothing happens.
            ui::Messages::warning(
                QStringLiteral("Odběratel %1 neexistuje, pobočku nelze založit !")
                    .arg(KodOdberatele.trimmed()));
            return;
          }
          // Only a test of the limit, made before the user types anything: with site 999 present
          // the result is 1000 and the command stops. The number is not reserved; ulozNovou works
          // it out again when storing, as another station may have added a site meanwhile.
          if (dalsiCislo(pob.database(), KodOdberatele) > kMaxPobocek) {
            ui::Messages::warning(
                QStringLiteral("Odběratel má již %1 poboček, další nelze založit !")
                    .arg(kMaxPobocek));
            return;
          }
          // The row must be in insert state before the assignments below and before the editor
          // opens over it.
          pob.append();
          pob["POS_POB"] = Data->KodVlastniPobocky;
          TOdbPobForm ed(this);
          // The discounts are looked up by customer and site code, and a new site has no code
          // until it is stored.
          ed.SkryjSlevy();
          // The customer's terms as they are now.
          const std::pair<const char*, const char*> podminky[] = {
              {"POS_TY1", "EXT_TY1"}, {"POS_TY2", "EXT_TY2"}, {"POS_SPL", "EXT_SPL"},
              {"POS_CEN", "EXT_CEN"}, {"POS_CEP", "EXT_CEP"}, {"POS_SLE", "EXT_SLE"},
              {"POS_FUH", "EXT_FUH"}, {"POS_FDO", "EXT_FDO"}};
          // The terms are copied, not linked: a later change at the customer does not reach this
          // site.
          for (const auto& [p, e] : podminky) pob[p] = odb[e].value();
          ed.Ulozit = [this] { return ulozNovou(); };
          editor(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

// Stores the new site and the raised counter of its customer in one transaction, so neither is
// kept without the other. Any failure inside zapis is thrown as db::Error. The function passed
// last takes the number out of the row again, since the next attempt may get a different one.
bool TPrehledOdbPob::ulozNovou() {
  db::Table& pob = Data->ffOdbPob;
  const auto zapis = [this, &pob](db::Database& db) {
    const int cislo = dalsiCislo(db, KodOdberatele);
    // dalsiCislo gives 0 only for a missing customer; a found one gives at least 1 as long as its
    // counter is not negative.
    if (cislo <= 0) throw db::Error(QStringLiteral("odběratel %1 nenalezen").arg(KodOdberatele));
    if (cislo > kMaxPobocek)
      throw db::Error(QStringLiteral("odběratel má již %1 poboček").arg(kMaxPobocek));
    db::Table odb(db, QStringLiteral("EXT"));
    if (!odb.open()) throw db::Error(odb.lastError());
    odb.setIndex(QStringLiteral("KOD"));
    if (!odb.findKey({KodOdberatele})) throw db::Error(QString());
    odb.edit();
    odb["EXT_CIS"] = cislo;
    if (!odb.post()) throw db::Error(odb.lastError());
    pob["POS_HLA"] = KodOdberatele;
    // Three characters, to match the range "000" to "999" by which the sites are found; dalsiCislo
    // relies on the last code in that range being the highest.
    pob["POS_KOD"] = text::fillLeft(cislo, 3);
    pob["POS_POC"] = text::Clock::now();
    if (!pob.post()) throw db::Error(pob.lastError());
  };
  return UlozVTransakci(pob, QStringLiteral("Pobočku nelze uložit"), zapis,
                        [&pob] { pob["POS_KOD"] = QString(); });
}

void TPrehledOdbPob::OpravaPobocky() {
  db::Table& pob = Data->ffOdbPob;
  if (pravoOprava_ && naRadku())
    ui::guarded(
        [&] {
          if (!Data->MaPravo(QStringLiteral("007"))) return;
          const QString ext = pob["POS_HLA"].asString();
          const QString kod = pob["POS_KOD"].asString();
          TOdbPobForm ed(this);
          // Used twice: to start the correction and to start it again after a conflict with
          // another station. The check box is not bound to the record, so it has to be loaded anew
          // each time.
          const auto zacni = [&pob, &ed] {
            pob.edit();
            pob["POS_POB"] = Data->KodVlastniPobocky;
            ed.NactiVolby();
          };
          zacni();
          ed.ZobrazSlevy(ext, kod, cenikNajmu(pob.database(), ext));
          ed.Ulozit = [&pob, &zacni] {
            // The time of change is set on each attempt, because a restart through zacni works
            // with the row as the other station stored it.
            pob["POS_ZME"] = text::Clock::now();
            if (pob.post()) return true;
            // The editor shows the site as the other station stored it.
            if (ui::answerChangedElsewhere(pob, zacni)) return false;
            ui::Messages::warning(
                ChybaZapisu(QStringLiteral("Pobočku nelze uložit"), pob.lastError()));
            return false;
          };
          editor(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

void TPrehledOdbPob::StavZapujcky() {
  db::Table& pob = Data->ffOdbPob;
  if (naRadku())
    ui::guarded(
        [&] {
          const QString ext = pob["POS_HLA"].asString();
          const QString kod = pob["POS_KOD"].asString();
          db::Table& skp = Data->ffSkladPujc;
          db::TableState keep(skp);  // closed again, or its index given back
          if (!hlaseni::Otevri(Data->ffSkladPujc, QStringLiteral("KAV"))) return;
          // The third key part runs from six spaces to "999999". A space sorts before the digits,
          // so entries with a blank value are included too.
          skp.setRange({ext, kod, QStringLiteral("      ")}, {ext, kod, QStringLiteral("999999")});
          skp.first();
          // The range and the open table last only until this block ends, when keep restores the
          // table; the window has to be finished by the time the hook returns.
          if (ZobrazStavZapujcky) ZobrazStavZapujcky(this, 40, 30);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

void TPrehledOdbPob::HistoriePobocky() {
  db::Table& pob = Data->ffOdbPob;
  if (naRadku() && HistorieZapujcek)
    ui::guarded([&] { HistorieZapujcek(pob["POS_HLA"].asString(), pob["POS_KOD"].asString()); },
                ui::ErrorText::List);
  Grid->setFocus();
}

void TPrehledOdbPob::SmazPobocku() {
  db::Table& pob = Data->ffOdbPob;
  if (!naRadku()) return;
  ui::guarded(
      [&] {
        const QString ext = pob["POS_HLA"].asString();
        const QString kod = pob["POS_KOD"].asString();
        // An empty text means that nothing refers to the site and it may go; otherwise the text
        // itself tells the user what does.
        const QString odkazy = OdkazyNaPobocku(*Data, ext, kod);
        if (!odkazy.isEmpty()) {
          ui::Messages::warning(
              QStringLiteral("Pobočku %1 nelze smazat, vedou se na ni %2.").arg(kod, odkazy));
          return;
        }
        Grid->deleteCurrent();
      },
      ui::ErrorText::List);
  Grid->setFocus();
}
