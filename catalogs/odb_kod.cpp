#include "catalogs/odb_kod.h"

#include <QApplication>
#include <QPushButton>

#include "core/tdata.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/ui/form.h"

namespace {

VyberKoduFn& vyberHook() {
  static VyberKoduFn fn;
  return fn;
}

bool vyberOknem(TKodSeznam s, QWidget* opener, int dx, int dy);

}  // namespace

TKodSeznamDef KodSeznamDef(TKodSeznam s) {
  switch (s) {
    case TKodSeznam::Ceniky: return {&Data->ffCeniky, QStringLiteral("CEN_KOD"), 1};
    case TKodSeznam::FormaUhrady: return {&Data->ffFormaUhrady, QStringLiteral("FUH_FUH"), 1};
    case TKodSeznam::FormaDopravy: return {&Data->ffFormaDopravy, QStringLiteral("FDO_FDO"), 1};
    case TKodSeznam::TypOdb: return {&Data->ffTypOdberatele, QStringLiteral("ESK_SKU"), 3};
    case TKodSeznam::TypSlevOdb: return {&Data->ffTypSlevOdb, QStringLiteral("ESL_TYP"), 3};
    case TKodSeznam::SkupinySortimentu:
      return {&Data->ffSortiSkup, QStringLiteral("SSK_SKU"), 3};
  }
  return {&Data->ffCeniky, QStringLiteral("CEN_KOD"), 1};
}

void SetVyberKodu(VyberKoduFn fn) { vyberHook() = std::move(fn); }

bool VyberKodu(TKodSeznam s, QWidget* opener, int dx, int dy) {
  if (vyberHook()) return vyberHook()(s, opener, dx, dy);
  return vyberOknem(s, opener, dx, dy);
}

bool MaFokus(const QPushButton* storno) {
  return storno && QApplication::focusWidget() == storno;
}

namespace {

// Opens the list's table when it is closed; closes it again on leaving.
class OtevrenySeznam {
 public:
  explicit OtevrenySeznam(db::Table& t) : t_(t), otevrel_(!t.active()) {
    if (otevrel_) TData::OpenTable(t_, QStringLiteral("KOD"));
  }
  ~OtevrenySeznam() {
    if (otevrel_) TData::CloseTable(t_);
  }
  bool ok() const { return t_.active(); }

 private:
  db::Table& t_;
  bool otevrel_;
};

// Exact search of the code on a cursor of its own, so that the list keeps
// its position for the picker.
bool existuje(const TKodSeznamDef& d, const QString& kod) {
  db::Table t(d.tabulka->database(), d.tabulka->key());
  if (!t.open()) return false;
  t.setIndex(QStringLiteral("KOD"));
  return t.findKey({kod}) && t[d.kodPole].asString() == kod;
}

}  // namespace

void KodValid(TKodSeznam s, QWidget* opener, int dx, int dy, const QPushButton* storno,
              QString& text, bool& valid) {
  if (MaFokus(storno)) return;
  bool ok = ui::guarded(
      [&] {
        const TKodSeznamDef d = KodSeznamDef(s);
        OtevrenySeznam seznam(*d.tabulka);
        if (!seznam.ok()) {
          valid = false;
          return;
        }
        const QString kod = text.trimmed();
        if (kod.size() == d.sirka && existuje(d, kod)) return;
        d.tabulka->first();
        if (VyberKodu(s, opener, dx, dy) && !d.tabulka->eof()) {
          text = (*d.tabulka)[d.kodPole].asString();
        } else {
          text.clear();
          valid = false;
        }
      },
      ui::ErrorText::List);
  if (!ok) valid = false;
}

bool KodTlacitko(TKodSeznam s, QWidget* opener, int dx, int dy, QString* kod) {
  bool vybrano = false;
  ui::guarded(
      [&] {
        const TKodSeznamDef d = KodSeznamDef(s);
        OtevrenySeznam seznam(*d.tabulka);
        if (!seznam.ok()) return;
        d.tabulka->first();
        if (VyberKodu(s, opener, dx, dy) && !d.tabulka->eof()) {
          *kod = (*d.tabulka)[d.kodPole].asString();
          vybrano = true;
        }
      },
      ui::ErrorText::List);
  return vybrano;
}

QPushButton* KlavesoveTlacitko(const QString& text) {
  auto* b = new QPushButton(text);
  b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the list
  return b;
}

void TUlozenyRadek::zachovej(db::Dataset& ds) {
  hodnoty_.clear();
  for (int i = 0; i < int(ds.fieldDefs().size()); ++i) hodnoty_ << ds.value(i);
}

void TUlozenyRadek::obnov(db::Dataset& ds) {
  if (ds.state() == db::Dataset::State::Insert) return;  // the buffer is still there
  if (ds.state() == db::Dataset::State::Edit) ds.cancel();
  ds.append();
  const auto& defs = ds.fieldDefs();
  for (int i = 0; i < int(defs.size()) && i < hodnoty_.size(); ++i)
    if (defs[size_t(i)].isStored()) ds.setValue(i, hodnoty_[i]);
}

QString ChybaZapisu(const QString& text, const QString& duvod) {
  return duvod.trimmed().isEmpty() ? text : text + QStringLiteral(": ") + duvod;
}

namespace {

bool vyberOknem(TKodSeznam s, QWidget* opener, int dx, int dy) {
  // Filled in below once the code-list windows are linked.
  return false;
}

}  // namespace
