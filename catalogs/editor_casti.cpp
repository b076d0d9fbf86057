/*
 * Builds the parts shared by the editor windows: bound edits, rows of label and field, button
 * bars, the tab order and the wiring that stores or cancels. The functions keep no state of their
 * own; what they create has no parent yet, so the caller must put it into a layout or window. An
 * editor usually creates its fields first, lays them out, sets the tab order and then connects the
 * buttons.
 */
#include "catalogs/editor_casti.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "platform/text/cislo.h"
#include "platform/ui/form.h"

TDBEditLumeta* PoleDat(db::Dataset& ds, const char* field, const char* name) {
  auto* e = new TDBEditLumeta;
  e->setObjectName(QString::fromLatin1(name));
  e->setDataField(&ds, QString::fromLatin1(field));
  e->setEnterIsTab(true);
  return e;
}

void PoleSTlacitkem(TDBEditLumeta* pole, QObject* okno,
                    std::function<void(QString& text, bool& valid)> valid,
                    std::function<void()> tlacitko) {
  pole->setButtonVisible(true);
  // The wrapper leaves out the edit itself, so a check passed by the caller sees only the text and
  // the flag.
  pole->setOnValid([valid = std::move(valid)](TDBEditLumeta*, QString& text, bool& ok) {
    valid(text, ok);
  });
  QObject::connect(pole, &TDBEditLumeta::clickButton, okno, std::move(tlacitko));
}

THolbekDBDateEdit* PoleDatumu(db::Dataset& ds, const char* field, const char* name) {
  auto* e = new THolbekDBDateEdit;
  e->setObjectName(QString::fromLatin1(name));
  e->setDataField(&ds, QString::fromLatin1(field));
  return e;
}

void ZobrazTlacitko(std::initializer_list<TDBEditLumeta*> pole) {
  for (TDBEditLumeta* e : pole) {
    e->setButtonVisible(true);
    e->setButtonWidth(21);
  }
}

// The rows ("A", e1) and ("", e2) from row 0 on put the label and e1 into row 0 and e2 across row
// 1; the result is 2, the first free row.
int PridejRadky(QGridLayout* g, const RadkyPoli& radky, int prvni) {
  int r = prvni;
  for (const auto& [text, f] : radky) {
    if (!text.isEmpty()) {
      auto* l = new QLabel(text);
      l->setBuddy(f);
      g->addWidget(l, r, 0);
      g->addWidget(f, r, 1);
    } else {
      g->addWidget(f, r, 0, 1, 2);
    }
    ++r;
  }
  return r;
}

QWidget* StrankaPoli(const RadkyPoli& radky) {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  // Three rows fill rows 0 to 2, so the stretch goes to the empty row 3, which takes the spare
  // height.
  g->setRowStretch(PridejRadky(g, radky), 1);
  return w;
}

QWidget* Dvojice(QWidget* a, QWidget* b) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(a);
  l->addWidget(b, 1);
  return w;
}

QHBoxLayout* RadaTlacitek(std::initializer_list<QPushButton*> tlacitka) {
  auto* b = new QHBoxLayout;
  b->addStretch();
  for (QPushButton* t : tlacitka) b->addWidget(t);
  return b;
}

// The explicit QList picks the other overload; passing poradi itself would call this function
// again without end.
void PoradiFokusu(std::initializer_list<QWidget*> poradi) { PoradiFokusu(QList<QWidget*>(poradi)); }

// Links each widget to the one before it, so the pairs must be set from front to back. Qt wants
// both widgets of a pair in the same window, hence the call belongs after the layout. A list of
// one or none changes nothing.
void PoradiFokusu(const QList<QWidget*>& poradi) {
  for (qsizetype i = 1; i < poradi.size(); ++i) QWidget::setTabOrder(poradi[i - 1], poradi[i]);
}

void ZapisStorno(ui::Form* okno, QPushButton* zapis, QPushButton* storno,
                 std::function<bool()> ulozit) {
  // When ulozit returns false the window stays open, so ulozit has to show the reason itself.
  QObject::connect(zapis, &QPushButton::clicked, okno, [okno, ulozit = std::move(ulozit)] {
    if (ulozit()) okno->setModalResult(ui::mrOk);
  });
  QObject::connect(storno, &QPushButton::clicked, okno,
                   [okno] { okno->setModalResult(ui::mrCancel); });
  okno->addKey(Qt::Key_Escape, [okno] { okno->setModalResult(ui::mrCancel); });
  HlidejPolozku(okno);
}

void TlacitkaPolozky(QPushButton** zapis, QPushButton** storno) {
  *zapis = new QPushButton(QStringLiteral("Zapiš"));
  (*zapis)->setObjectName(QStringLiteral("ButtonZapis"));
  (*zapis)->setFocusPolicy(Qt::TabFocus);
  *storno = new QPushButton(QStringLiteral("Storno"));
  (*storno)->setObjectName(QStringLiteral("ButtonStorno"));
}

// With no focus, with the focus already on zapis or outside the window, there is nothing to
// confirm and the result is true.
bool PotvrdVstup(QWidget* okno, QPushButton* zapis) {
  QWidget* f = QApplication::focusWidget();
  if (!f || f == zapis || !okno->isAncestorOf(f)) return true;
  zapis->setFocus(Qt::OtherFocusReason);
  QWidget* ted = QApplication::focusWidget();
  // Only a focus that stayed on another widget of this window means a refusal.
  return ted == zapis || !okno->isAncestorOf(ted);
}

void TlacitkaEditoru(ui::Form* okno, QPushButton* zapis, QPushButton* storno,
                     std::function<void()> zapsat, std::function<void()> zrusit) {
  QObject::connect(zapis, &QPushButton::clicked, okno, std::move(zapsat));
  // This connection takes a copy, because the Esc key below gets the original by move.
  QObject::connect(storno, &QPushButton::clicked, okno, zrusit);
  ui::markCancelButton(storno);
  okno->addKey(Qt::Key_Escape, std::move(zrusit));
  HlidejPolozku(okno);
}

// On a refusal *kusy keeps its earlier value, so the caller must look at the result first.
bool CeleKusy(const QString& text, int* kusy, QString* proc) {
  if (proc) proc->clear();
  double x = 0;
  if (!text::Cislo::cti(text, text::NumberRule::pieces(), &x, proc)) return false;
  *kusy = int(x);
  return true;
}

void HlidejPolozku(ui::Form* okno) {
  okno->askBeforeDropping(QString::fromUtf8("Položka nebyla zapsána. Zahodit, co bylo zadáno?"));
}

void HlidejDoklad(ui::Form* okno, std::function<bool()> novy) {
  okno->askBeforeDropping(
      QString::fromUtf8("Doklad nemá žádnou položku, a proto se neuloží. Zahodit, co bylo zadáno?"),
      std::move(novy));
}
