#include "reports/behsestavy.h"

#include <QCoreApplication>
#include <QLabel>
#include <algorithm>

#include "core/windows/progreswin.h"
#include "core/tdata.h"
#include "platform/db/readtx.h"
#include "platform/mem/memtable.h"
#include "platform/ui/messages.h"
#include "reports/tdatasestavy.h"
#include "reports/vybertiskudokladu.h"

BehSestavy::BehSestavy(TDataSestavy& ses, QWidget* owner) : ses_(ses), owner_(owner) {
  if (ses_.Pripravuje() || ses_.Sestavy.running()) {
    ui::Messages::warning(TDataSestavy::ZpravaPripravuje());
    return;
  }
  ok_ = true;
  ++ses_.pripravuje_;
  ses_.sesitPrazdny_ = false;
  cteni_ = std::make_unique<db::ReadTransaction>(ses_.data().database());
}

BehSestavy::~BehSestavy() {
  if (!ok_) return;
  cteni_.reset();
  ses_.zpravaUlozeni_.clear();  // a run that printed nothing has told it once
  // A workbook left unwritten for want of rows, in a run that did not say
  // that nothing was found, says so now.
  if (ses_.sesitPrazdny_ && !prazdnaOhlasena_) {
    zavriPrubeh();
    ui::Messages::show(TDataSestavy::ZpravaSesitPrazdny());
  }
  ses_.sesitPrazdny_ = false;
  zavriPrubeh();
  // Given back in the reverse order of borrowing; a failure to restore one
  // does not keep the others from being restored.
  for (auto it = pujcene_.rbegin(); it != pujcene_.rend(); ++it) {
    try {
      (*it)->restore();
    } catch (...) {
      // Runs as the report ends, also while a failure unwinds: a table that
      // cannot be put back is read afresh by its next user.
    }
  }
  pujcene_.clear();
  for (mem::MemTable* t : pamet_) {
    try {
      if (t->state() != db::Dataset::State::Browse && t->active()) t->cancel();
      t->close();
    } catch (...) {
      // A memory table of the report: the next run empties it again.
    }
  }
  --ses_.pripravuje_;
}

void BehSestavy::pujc(db::Dataset& tabulka) {
  pujcene_.push_back(std::make_unique<db::TableState>(tabulka));
}

mem::MemTable& BehSestavy::pamet(const QString& jmeno, const std::function<db::TableDef()>& def) {
  mem::MemTable& t = ses_.Pamet(jmeno, def);
  if (std::find(pamet_.begin(), pamet_.end(), &t) == pamet_.end()) pamet_.push_back(&t);
  t.emptyTable();
  t.open();
  return t;
}

TProSesWin& BehSestavy::prubeh(const QString& popis) {
  if (!prubeh_) {
    prubeh_ = std::make_unique<TProSesWin>(owner_);
    prubeh_->setWindowTitle(QString::fromUtf8("Příprava dat pro sestavu"));
  }
  prubeh_->Label1->setText(popis);
  prubeh_->step(0.0);
  prubeh_->show();
  return *prubeh_;
}

void BehSestavy::krok(qint64 hotovo, qint64 celkem) {
  if (prubeh_) prubeh_->step(hotovo, celkem);
  else QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BehSestavy::zavriPrubeh() {
  if (!prubeh_) return;
  prubeh_->close();
  prubeh_.reset();
}

bool BehSestavy::uloz(mem::MemTable& tabulka, const QString& soubor, const QString& nazevSesitu) {
  if (!soubor.isEmpty() && !ses_.UlozText(tabulka, soubor)) return false;
  if (ses_.ExportXls && !nazevSesitu.isEmpty()) {
    if (tabulka.totalRows() == 0) zavriPrubeh();  // its message stands alone
    ses_.UlozSesit(nazevSesitu, {{nazevSesitu.trimmed(), &tabulka}});
  }
  return true;
}

bool BehSestavy::prazdna(mem::MemTable& tabulka) {
  if (tabulka.totalRows() > 0) return false;
  zavriPrubeh();
  ohlasPrazdnou();
  return true;
}

void BehSestavy::ohlasPrazdnou() {
  if (prazdnaOhlasena_) return;
  prazdnaOhlasena_ = true;
  ui::Messages::show(TDataSestavy::ZpravaPrazdna());
}

bool BehSestavy::spust(int cislo, report::Orientation orientace) {
  if (!ok_) return false;
  ses_.Sestavy.SystemSetups = false;
  return spustSNastavenim(cislo, orientace);
}

bool BehSestavy::spustSNastavenim(int cislo, report::Orientation orientace) {
  if (!ok_) return false;
  zavriPrubeh();
  cteni_.reset();  // the data is collected; the pages read in their own
  TReportSystem& rs = ses_.Sestavy;
  ses_.CisloSestavy = cislo;
  rs.orientation = orientace;
  rs.DefaultDest = TReportSystem::rdPreview;
  rs.Copies = 1;  // a run without a print dialog prints one copy
  const bool ok = rs.Execute();
  rs.orientation = report::Orientation::Portrait;
  return ok;
}

VysledekTisku BehSestavy::tisk(int cislo, QWidget* opener) {
  if (!ok_) return VysledekTisku::Nic;
  zavriPrubeh();
  cteni_.reset();
  TVyberTiskuDokladu dlg(opener, &ses_, cislo);
  return ses_.tiskDokladu(dlg);
}
