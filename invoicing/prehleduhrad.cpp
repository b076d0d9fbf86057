#include "invoicing/prehleduhrad.h"

#include <QVBoxLayout>
#include <exception>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

TPrehledUhrad::TPrehledUhrad(db::Dataset& vypisy, QWidget* parent) : ui::Form(parent) {
  setWindowTitle(QString::fromUtf8("Přehled úhrad"));
  DBGrid1 = new ui::Grid(this);
  DBGrid1->setDataset(vypisy, {ui::GridColumn("VYP_DO2"), ui::GridColumn("VYP_DVS"),
                               ui::GridColumn(QStringLiteral("VYP_TYP"), 40),
                               ui::GridColumn("VYP_HOD"), ui::GridColumn("VYP_PRN"),
                               ui::GridColumn("VYP_DO1"), ui::GridColumn("VYP_DAT")});
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(DBGrid1);
  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  resize(560, 300);
}

bool TPrehledUhrad::UkazUhrady(const QString& doklad, QWidget* opener) {
  if (!Data) return false;
  db::Table& vyp = Data->ffVypisy;
  try {
    db::TableState saved(vyp);
    if (!vyp.active() && !vyp.open()) {
      ui::Messages::error(QStringLiteral("Tabulku %1 nelze otevřít: %2")
                              .arg(vyp.tableName(), vyp.lastError()));
      return false;
    }
    vyp.setIndex(QStringLiteral("Do1"));
    vyp.setRange({doklad}, {doklad});
    vyp.first();
    {
      TPrehledUhrad list(vyp, opener);
      list.placeAt(opener, 250, 30);
      ui::Modal::run(list);
    }
    saved.restore();  // closed again when it was closed
    return true;
  } catch (const db::Error& e) {
    ui::Messages::error(e.message());
  } catch (const std::exception& e) {
    ui::Messages::error(QString::fromLocal8Bit(e.what()));
  }
  return false;
}
