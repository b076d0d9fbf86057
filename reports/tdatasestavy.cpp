#include "reports/tdatasestavy.h"

#include "core/tdata.h"
#include "core/vyberskladu.h"
#include "platform/os/system.h"
#include "platform/text/format.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/tiskarny.h"
#include "reports/vybertiskudokladu.h"

TDataSestavy* DataSestavy = nullptr;

void TReportSystem::Execute() {
  ReportDest = DefaultDest;  // only the default destination decides
  if (OnBeforePrint) OnBeforePrint();
  if (OnPrint) OnPrint();
}

TDataSestavy::TDataSestavy(TData& data, TDataPujc& pujc, QObject* parent)
    : QObject(parent),
      ffSortiment(data.database(), QStringLiteral("SOR")),
      ffDenik(data.database(), QStringLiteral("DEN")),
      ffSesPok(data.database(), QStringLiteral("PLA")),
      data_(data),
      pujc_(pujc) {
  if (!DataSestavy) DataSestavy = this;
  Sestavy.OnBeforePrint = [this] { SestavyBeforePrint(); };
  Sestavy.OnPrint = [this] { SestavyPrint(); };
  DataModuleCreate();
  // Closed by a store choice with the tables of the other modules.
  PridejZavreniTabulek(this, [this] {
    for (db::Table* t : {&ffSortiment, &ffDenik, &ffSesPok}) TData::CloseTable(*t);
  });
}

TDataSestavy::~TDataSestavy() {
  OdeberZavreniTabulek(this);
  if (DataSestavy == this) DataSestavy = nullptr;
}

void TDataSestavy::SestavyBeforePrint() {
  const int index = data_.HlavniTiskarna;
  if (index < -1) return;
  const QString name = tiskarny::Jmeno(index);
  if (!name.isEmpty() || index == -1) Sestavy.Printer = name;
}

QString TDataSestavy::GetPersonalFolderSestavy() const { return os::documentsFolder(); }

namespace {
// The content lines of a document as the record keeps them.
QStringList contentLines(mem::MemTable& obs) {
  QStringList lines;
  if (!obs.active()) return lines;
  db::TableState saved(obs);
  for (obs.first(); !obs.eof(); obs.next())
    lines << QStringLiteral("%1;%2;%3")
                 .arg(obs["DOK_KAV"].asString().trimmed(),
                      text::Format::floatToStr(obs["DOK_KUS"].asFloat()),
                      text::Format::floatToStr(obs["DOK_PC1"].asFloat()));
  return lines;
}

QString currentNumber(db::Table& h) {
  if (!h.active() || (h.eof() && h.bof())) return QString();
  return h["HLA_DO1"].asString();
}
}  // namespace

void TDataSestavy::SestavyPrint() {
  Beh b;
  b.parametry = *this;
  b.cil = Sestavy.ReportDest;
  b.kopie = Sestavy.Copies;
  b.tiskarna = Sestavy.Printer;
  b.orientace = Sestavy.orientation;
  switch (CisloSestavy) {
    case 29:  // loan
      b.doklad = currentNumber(pujc_.ffPujcky);
      b.obsah = contentLines(data_.DokladObsah);
      break;
    case 30:  // loan return
      b.doklad = currentNumber(pujc_.ffZapVratky);
      b.obsah = contentLines(data_.DokladObsah);
      break;
    default:
      break;
  }
  Behy << b;
}

bool TDataSestavy::TiskDokladu(int cislo, QWidget* opener) {
  Sestavy.SystemSetups = false;  // no setup dialog of the engine
  TVyberTiskuDokladu dlg(opener, this);
  if (ui::Modal::run(dlg) != ui::mrOk) return false;
  const int kopie = dlg.PocetKopii();
  if (kopie <= 0) return false;
  Sestavy.Copies = kopie;
  CisloSestavy = cislo;
  Sestavy.Execute();
  return true;
}
