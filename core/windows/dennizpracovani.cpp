#include "core/windows/dennizpracovani.h"

#include <QApplication>
#include <QTimer>

#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/log.h"
#include "platform/db/table.h"
#include "platform/desktop/desktop.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"

namespace {
TDenniZpracovani::StornoFn& stornoHook() {
  static TDenniZpracovani::StornoFn fn;
  return fn;
}

bool editing(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}
}  // namespace

void TDenniZpracovani::setStornoBlokace(StornoFn fn) { stornoHook() = std::move(fn); }
bool TDenniZpracovani::maStornoBlokace() { return bool(stornoHook()); }

TDenniZpracovani::TDenniZpracovani(TData& data, QObject* parent)
    : QObject(parent), data_(data) {}

TDenniZpracovani::~TDenniZpracovani() = default;

void TDenniZpracovani::Spustit() {
  if (naplanovano_) return;
  naplanovano_ = true;
  QTimer::singleShot(0, this, [this] {
    naplanovano_ = false;
    Provest();
  });
}

TDenniZpracovani::Vysledek TDenniZpracovani::Provest() {
  if (bezi_) return Vysledek::Odlozeno;  // a cancellation's message box pumps events
  bezi_ = true;
  QStringList zrusene, hlaseni;
  Vysledek v = Vysledek::Selhalo;
  try {
    v = run(zrusene, hlaseni);
  } catch (const std::exception& e) {
    // The daily run tells nothing of its own: its failure goes to the log.
    // The transaction guard has rolled back; the next activation tries again.
    db::logFailure(QString::fromUtf8("Denní rušení rezervací selhalo"), db::reasonOf(e));
    v = Vysledek::Selhalo;
  }
  if (v != Vysledek::Provedeno) {  // rolled back: nothing is cancelled
    zrusene.clear();
    hlaseni.clear();
  }
  posledni_ = v;
  zrusene_ = zrusene;
  // One beep per cancelled reservation, once they are committed.
  for (int i = 0; i < zrusene.size(); ++i) desktop::beep();
  // Still running while the messages are shown: a box lets the main window
  // be activated again.
  for (const QString& text : hlaseni) ui::Messages::warning(text);
  bezi_ = false;
  emit dokonceno(v);
  return v;
}

TDenniZpracovani::Vysledek TDenniZpracovani::run(QStringList& zrusene, QStringList& hlaseni) {
  db::Database& db = data_.database();
  if (!db.isOpen()) return Vysledek::Odlozeno;
  // Work of the user that is in progress comes first.
  if (QApplication::activeModalWidget() || db.inTransaction() || editing(data_.ffCiselnik))
    return Vysledek::Odlozeno;

  const QDate dnes = text::Clock::today();
  db::Table cis(db, QStringLiteral("CIS"));
  if (!cis.open() || cis.isEmpty()) return Vysledek::Selhalo;
  cis.first();
  const QDate posledni = cis["CIS_EXP"].asDate();
  if (posledni.isValid() && dnes <= posledni) return Vysledek::Dnes;

  db::Transaction tx(db);
  if (!tx.ok()) return Vysledek::Selhalo;
  // Another station may have done the day's run since the date was read.
  cis.refresh();
  if (cis.eof() && cis.bof()) return Vysledek::Selhalo;
  const QDate znovu = cis["CIS_EXP"].asDate();
  if (znovu.isValid() && dnes <= znovu) {
    tx.commit();  // nothing was written
    return Vysledek::Dnes;
  }
  cis.edit();
  cis["CIS_EXP"] = dnes;
  if (!cis.post()) return Vysledek::Selhalo;

  db::Table hlavicky(db, QStringLiteral("PBL"));
  if (!hlavicky.open()) return Vysledek::Selhalo;
  hlavicky.setIndex(QStringLiteral("DO1"));
  // An empty expiry date counts as long past.
  QStringList prosle;
  for (hlavicky.first(); !hlavicky.eof(); hlavicky.next()) {
    if (!hlavicky["HLA_PRN"].asBoolean()) continue;
    const QDate exp = hlavicky["HLA_EXP"].asDate();
    if (!exp.isValid() || dnes > exp) prosle << hlavicky["HLA_DO1"].asString();
  }
  if (!prosle.isEmpty() && !stornoHook()) return Vysledek::Selhalo;
  // A copy: the hook may be replaced by what it runs.
  const StornoFn storno = stornoHook();
  for (const QString& cislo : prosle) {
    if (!hlavicky.findKey({cislo})) return Vysledek::Selhalo;
    if (!storno(hlavicky, cislo, hlaseni)) return Vysledek::Selhalo;
    if (!hlavicky.findKey({cislo})) return Vysledek::Selhalo;
    if (!hlavicky["HLA_PRN"].asBoolean()) zrusene << cislo;
  }
  if (!tx.commit()) {
    zrusene.clear();
    return Vysledek::Selhalo;
  }
  return Vysledek::Provedeno;
}
