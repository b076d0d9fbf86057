#include "catalogs/odb_kod.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/text/fill.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

QPushButton* KlavesoveTlacitko(const QString& text) {
  auto* b = new QPushButton(text);
  b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the list
  b->setAutoDefault(false);
  return b;
}

QPushButton* KlavesoveTlacitko(ui::Form& okno, const QString& text, const QKeySequence& klavesa,
                               const std::function<void()>& akce) {
  QPushButton* b = KlavesoveTlacitko(text);
  QObject::connect(b, &QPushButton::clicked, &okno, akce);
  okno.addKey(klavesa, akce);
  return b;
}

TlacitkaDokladu PridejTlacitkaDokladu(ui::Form& okno, const std::function<void()>& nova,
                                      const std::function<void()>& oprava,
                                      const std::function<void()>& tisk,
                                      const std::function<void()>& ukonceni) {
  TlacitkaDokladu t;
  t.nova = KlavesoveTlacitko(okno, QString::fromUtf8("F2 Nová"), Qt::Key_F2, nova);
  t.oprava = KlavesoveTlacitko(okno, QStringLiteral("F4 Oprava"), Qt::Key_F4, oprava);
  t.tisk = KlavesoveTlacitko(okno, QStringLiteral("F8 Tisk"), Qt::Key_F8, tisk);
  t.ukonceni = new QPushButton(QString::fromUtf8("Ukončení"));
  t.ukonceni->setAutoDefault(false);
  QObject::connect(t.ukonceni, &QPushButton::clicked, &okno, ukonceni);
  okno.addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), tisk);
  okno.addKey(Qt::Key_Escape, ukonceni);
  return t;
}

bool MaFokus(const QPushButton* storno) {
  return storno && QApplication::focusWidget() == storno;
}

bool OpustPole(QPushButton* b) {
  if (QApplication::focusWidget() == b) return true;
  if (!b->window()->isActiveWindow()) return true;  // no focus change would be seen
  b->setFocus(Qt::OtherFocusReason);
  return QApplication::focusWidget() == b;
}

namespace {

class PrechodStranky : public QObject {
 public:
  PrechodStranky(QWidget* pole, QTabWidget* stranky, QWidget* stranka, QWidget* cil,
                 QWidget* mezikrok)
      : QObject(pole), stranky_(stranky), stranka_(stranka), cil_(cil), mezikrok_(mezikrok) {
    pole->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool vpred = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return ||
                        k->key() == Qt::Key_Enter) &&
                       !(k->modifiers() & Qt::ShiftModifier);
    if (!vpred || !stranky_ || !cil_ || !mezikrok_) return false;
    auto* pole = static_cast<QWidget*>(o);
    // Leave the field while it is shown, so that it writes its text.
    mezikrok_->setFocus(Qt::TabFocusReason);
    if (pole->hasFocus()) return true;  // the field refused to be left
    stranky_->setCurrentWidget(stranka_);
    // The pages inside the page that hold the target are shown as well.
    for (QWidget* w = cil_; w && w != stranka_; w = w->parentWidget())
      if (auto* s = qobject_cast<QStackedWidget*>(w->parentWidget()))
        if (auto* t = qobject_cast<QTabWidget*>(s->parentWidget())) t->setCurrentWidget(w);
    cil_->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  QPointer<QTabWidget> stranky_;
  QPointer<QWidget> stranka_, cil_, mezikrok_;
};

}  // namespace

void DalsiStranka(QWidget* pole, QTabWidget* stranky, QWidget* stranka, QWidget* cil,
                  QWidget* mezikrok) {
  new PrechodStranky(pole, stranky, stranka, cil, mezikrok);
}

void BezVychozihoTlacitka(QWidget* okno) {
  for (QPushButton* b : okno->findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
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

QString UzamcenoJinouStanici(const QString& duvod, db::Fault druh) {
  const QString text = QStringLiteral("Zákazník uzamčen jinou stanicí");
  if (druh == db::Fault::Changed || druh == db::Fault::Busy || duvod.trimmed().isEmpty() ||
      db::isLockError(duvod))
    return text;
  return db::withReason(text, duvod);
}

void KonecUpravyPartnera(db::Table& t) {
  const QString duvod = t.lastError();
  const db::Fault druh = t.lastFault();
  if (Upravuje(t)) t.cancel();
  try {
    t.refresh();
  } catch (const db::Error&) {
    // The store cannot be read now (the server gone): the list reads the
    // row again at its next move; the message says why already.
  }
  ui::Messages::warning(UzamcenoJinouStanici(duvod, druh));
}

bool UlozHlavickuDokladu(db::Table& h) {
  if (h.post()) return true;
  // The list shows the header as the other station stored it.
  if (ui::answerChangedElsewhere(h)) return false;
  ui::Messages::warning(
      ChybaZapisu(QString::fromUtf8("Hlavičku dokladu nelze uložit"), h.lastError()));
  return false;
}

bool UlozPredZavrenim(ui::Form& okno, db::Table& h, const QString& text) {
  okno.takeFocusedInput();
  if (!Upravuje(h)) return true;
  if (h.post()) {
    // Edited on, as between the steps: the window may still stay open (a
    // print that fails), and the overview's store after it has nothing left.
    h.edit();
    return true;
  }
  // A field another station changed meanwhile: the window shows the header
  // as stored, to be typed again; any other refusal keeps what was typed.
  if (ui::answerChangedElsewhere(h, [&h] { h.edit(); })) return false;
  ui::Messages::warning(ChybaZapisu(text, h.lastError()));
  return false;
}

bool UlozVTransakci(db::Table& t, const QString& text,
                    const std::function<void(db::Database&)>& zapis,
                    const std::function<void()>& poChybe) {
  db::Database& db = t.database();
  TUlozenyRadek kopie;
  kopie.zachovej(t);
  QString chyba;
  try {
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    zapis(db);
    if (!tx.commit()) throw db::Error(db.lastError());
    return true;
  } catch (const db::Error& e) {
    chyba = e.message();
  } catch (const std::exception& e) {
    chyba = db::reasonOf(e);
  }
  try {
    kopie.obnov(t);
    poChybe();
  } catch (const db::Error& e) {
    // What was typed could not be put back: the user is told that too.
    chyba = db::withReason(chyba, e.message());
  }
  ui::Messages::warning(ChybaZapisu(text, chyba));
  return false;
}

bool UlozKrokDokladu(db::Table& h, const std::function<bool(QString& why)>& zapis,
                     QString* chyba, db::Database::Lock zamek) {
  db::Database& db = h.database();
  // The edit buffer, put back when the step is rolled back. When the header
  // had to be read again (the store refused it or its commit), only the
  // fields typed into it since its edit began come back: a field another
  // station changed meanwhile keeps the stored value, so that the next step
  // does not store the old one over it.
  const bool upravy = h.state() == db::Dataset::State::Edit;
  // Kept as they are, sharing the cursor's memory (nothing is copied or
  // compared unless the step fails); a cursor reading some fields only is
  // read field by field, as value() refuses the others.
  QVariantList pred, od;
  if ((upravy || h.state() == db::Dataset::State::Insert) && !h.readsOnlyFields()) {
    pred = h.editBuffer();
    od = h.editStart();
  } else {
    for (int i = 0; i < int(h.fieldDefs().size()); ++i) {
      pred << h.value(i);
      od << h.editedFrom(i);
    }
  }
  // Whether field i was typed since the edit began.
  auto napsano = [&](int i) { return !upravy || pred[i] != od.value(i); };
  QString why;
  bool ok = false;
  try {
    db::Transaction tx(db, zamek);
    if (!tx.ok()) {
      why = db.lastError();
    } else if (!zapis(why)) {
      // rolled back by the guard
    } else if (!h.post()) {
      why = h.lastError();
    } else if (!tx.commit()) {
      why = db.lastError();
    } else {
      ok = true;
    }
  } catch (const db::Error& e) {
    why = e.message();
  } catch (const std::exception& e) {
    why = db::reasonOf(e);
  }
  if (ok) {
    h.edit();
    return true;
  }
  try {
    const bool znovu = h.state() == db::Dataset::State::Browse;
    if (znovu) {
      h.refresh();
      h.edit();
    }
    const auto& defs = h.fieldDefs();
    for (int i = 0; i < int(defs.size()) && i < pred.size(); ++i)
      if (defs[size_t(i)].isStored() && (!znovu || napsano(i)) && h.value(i) != pred[i])
        h.setValue(i, pred[i]);
  } catch (const db::Error& e) {
    // The header could not take back what was typed: the reason says so too.
    why = db::withReason(why, e.message());
  }
  if (chyba) *chyba = why;
  return false;
}

qint64 DalsiCisloPartnera(db::Database& db, const QString& tabulka, int sirka) {
  db::Table cis(db, QStringLiteral("CIS"));
  if (!cis.open()) throw db::Error(cis.lastError());
  cis.first();
  if (cis.eof()) cis.append();
  else cis.edit();
  qint64 cislo = qint64(cis["CIS_ODB"].asFloat()) + 1;
  db::Table jiny(db, tabulka);
  if (!jiny.open()) throw db::Error(jiny.lastError());
  jiny.setIndex(QStringLiteral("KOD"));
  while (jiny.findKey({text::fillLeft(cislo, sirka)})) ++cislo;
  cis["CIS_ODB"] = double(cislo);
  if (!cis.post()) throw db::Error(cis.lastError());
  return cislo;
}
