/*
 * Builds a tabbed editor over the current row of a table and stores that row. sestav creates the
 * pages that showEvent, SkryjSlevy, zobrazSlevy and Zapis work on, so it must run before them. The
 * discount pages stay empty until zobrazSlevy fills them, and F2 and F4 do nothing before that.
 * Zapis takes the text being typed, checks the name and the discount, lets zapisVolby add its
 * flags, and then either calls Ulozit or posts the table.
 */
#include "catalogs/odb_editor.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogs/ciselniky.h"
#include "catalogs/odb_kod.h"
#include "catalogs/sle_edit.h"
#include "catalogs/sleva.h"
#include "controls/dbeditlumeta.h"
#include "platform/db/table.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"

TEditorOdberatele::TEditorOdberatele(db::Table& t, Popis popis, QWidget* parent)
    : ui::Form(parent), t_(t), popis_(std::move(popis)) {
  // The buttons exist before any field does, because kodovePole copies the ButtonStorno pointer
  // into its check at the moment it is called.
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] { return Zapis(); });
  addKey(Qt::Key_F2, [this] { klavesa(true); });
  addKey(Qt::Key_F4, [this] { klavesa(false); });
}

TEditorOdberatele::~TEditorOdberatele() {
  slevy_.reset();  // gives the discount tables back while their lists exist
}

TDBEditLumeta* TEditorOdberatele::pole(const char* field, const char* name) {
  return PoleDat(t_, field, name);
}

void TEditorOdberatele::sestav(const RadkyPoli& zakladni, const RadkyPoli& obchodni,
                               const RadkyPoli& ceny, const QString& titulCen,
                               TDBEditLumeta* nazev, TDBEditLumeta* sleva, QWidget* prvni) {
  nazev_ = nazev;
  sleva_ = sleva;
  prvni_ = prvni;
  StrankaZakladni = StrankaPoli(zakladni);
  StrankaObchodni = StrankaPoli(obchodni);
  StrankaZakladniCeny = StrankaPoli(ceny);
  StrankaSlevyKarta = new QWidget;
  StrankaSlevySkupina = new QWidget;
  // The layouts are needed now: zobrazSlevy adds its lists through layout(), which would be null
  // on a bare widget.
  for (QWidget* w : {StrankaSlevyKarta, StrankaSlevySkupina}) new QVBoxLayout(w);
  PodStranky = new QTabWidget;
  PodStranky->setObjectName(QStringLiteral("PodStranky"));
  PodStranky->addTab(StrankaZakladniCeny, QStringLiteral("Základní ceny"));
  PodStranky->addTab(StrankaSlevyKarta, QStringLiteral("Slevy na kartu"));
  PodStranky->addTab(StrankaSlevySkupina, QStringLiteral("Slevy na skupinu"));
  strankaCen_ = new QWidget;
  (new QVBoxLayout(strankaCen_))->addWidget(PodStranky);
  Stranky = new QTabWidget;
  Stranky->setObjectName(QStringLiteral("Stranky"));
  Stranky->addTab(StrankaZakladni, QStringLiteral("Základní údaje"));
  Stranky->addTab(StrankaObchodni, QStringLiteral("Obchodní údaje"));
  Stranky->addTab(strankaCen_, titulCen);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  lay->addLayout(RadaTlacitek({ButtonStorno, ButtonZapis}));
  // Comes last, since findChildren reaches only widgets that the layouts have already parented to
  // the window.
  BezVychozihoTlacitka(this);
}

void TEditorOdberatele::kodovePole(TDBEditLumeta* edit, const char* field, Ciselnik seznam,
                                   int dx, int dy, bool bezStorna, bool muzePrazdne) {
  const QPushButton* storno = bezStorna ? ButtonStorno : nullptr;
  edit->setOnValid(
      [this, seznam, dx, dy, storno, muzePrazdne](TDBEditLumeta*, QString& text, bool& valid) {
        KontrolaKodu(seznam, this, dx, dy, storno, text, valid, muzePrazdne);
      });
  // The handler keeps its own copy of the field name, so it does not depend on how long the
  // caller's pointer lives.
  const QString f = QString::fromLatin1(field);
  connect(edit, &TDBEditLumeta::clickButton, this, [this, seznam, dx, dy, f] {
    QString kod;
    if (!TlacitkoKodu(seznam, this, dx, dy, &kod)) return;
    // The picked code goes into the row, not into the edit, and only while the row is being
    // inserted or edited.
    if (Upravuje(t_)) t_[f] = kod;
  });
}

void TEditorOdberatele::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous show comes from the window system, such as a restore after minimizing; the page
  // and focus then stay where the user left them.
  if (!e->spontaneous()) {
    Stranky->setCurrentWidget(StrankaZakladni);
    if (prvni_) prvni_->setFocus();
  }
}

void TEditorOdberatele::SkryjSlevy() {
  // The basic prices are chosen first, so that neither page being hidden is the current one.
  PodStranky->setCurrentWidget(StrankaZakladniCeny);
  PodStranky->setTabVisible(PodStranky->indexOf(StrankaSlevyKarta), false);
  PodStranky->setTabVisible(PodStranky->indexOf(StrankaSlevySkupina), false);
}

void TEditorOdberatele::zobrazSlevy(const QString& ext, const QString& pos,
                                    std::function<QString()> cenik) {
  slevy_ = std::make_unique<TSlevyOdberatele>(this, ext, pos, std::move(cenik));
  StrankaSlevyKarta->layout()->addWidget(slevy_->StrankaKarty());
  StrankaSlevySkupina->layout()->addWidget(slevy_->StrankaSkupiny());
}

void TEditorOdberatele::klavesa(bool nova) {
  if (!slevy_) return;
  // PodStranky keeps its page while Stranky shows another one, so both are tested here: with the
  // card page chosen behind "Základní údaje", F2 adds no card.
  if (Stranky->currentWidget() == strankaCen_ &&
      PodStranky->currentWidget() == StrankaSlevyKarta) {
    if (nova) slevy_->NovaKarta();
    else slevy_->OpravaKarty();
  } else if (PodStranky->currentWidget() == StrankaSlevySkupina) {
    // Group discounts answer whenever their page is the chosen one.
    if (nova) slevy_->NovaSkupina();
    else slevy_->OpravaSkupiny();
  }
}

bool TEditorOdberatele::Zapis() {
  // Moving the focus to "Zapiš" makes the field being typed in write its text before the checks
  // read the row. A field that refuses to be left stops the store.
  if (!Upravuje(t_) || !OpustPole(ButtonZapis)) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        // A name of spaces only counts as empty. The page is switched before the focus is set, as
        // the field may lie on a hidden page.
        if (t_[popis_.nazevPole].asString().trimmed().isEmpty()) {
          Stranky->setCurrentWidget(StrankaZakladni);
          ui::Messages::show(popis_.prazdnyNazev);
          if (QWidget* f = mesto_ ? mesto_ : nazev_) f->setFocus();
          return;
        }
        if (!sleva::PlatneProcento(t_[popis_.slevaPole].asFloat())) {
          Stranky->setCurrentWidget(strankaCen_);
          PodStranky->setCurrentWidget(StrankaZakladniCeny);
          ui::Messages::warning(sleva::ChybaProcenta());
          if (sleva_) sleva_->setFocus();
          return;
        }
        // Runs after both checks, so a refused row keeps its old flags, and before either way of
        // storing.
        zapisVolby();
        if (Ulozit) {
          ulozeno = Ulozit();
          // Zapis still returns false here; the window closes through the modal result alone.
          if (!ulozeno && KonecPriChybe) setModalResult(ui::mrCancel);
        } else {
          ulozeno = t_.post();
          // When another station changed the row, it is put back into edit state and the unbound
          // controls are set again from it. The return avoids a second message.
          if (!ulozeno && ui::answerChangedElsewhere(t_, [this] {
                t_.edit();
                NactiVolby();
              }))
            return;
          if (!ulozeno) ui::Messages::warning(ChybaZapisu(popis_.nelzeUlozit, t_.lastError()));
        }
      },
      ui::ErrorText::List);
  return ulozeno;
}
