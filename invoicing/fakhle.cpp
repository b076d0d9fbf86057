/*
 * Runs a search on a document header table by switching its index and moving its current row, so
 * whatever shows that table follows. The constructor settles which table is used and which choices
 * are enabled. Each search then goes from the chosen radio button through its index name to the
 * static routine, which also works without a window.
 */
#include "invoicing/fakhle.h"

#include <QRadioButton>

#include "catalogs/prehled_dokladu.h"
#include "core/tdata.h"
#include "platform/db/table.h"

db::Table* TFakHle::TabulkaPrehledu(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* p = qobject_cast<TPrehledDokladu*>(w)) return p->tabulka();
  return nullptr;
}

namespace {

// A free function because its result is an argument of the base constructor, before the window
// itself exists. It can still yield nullptr when Data is not set.
db::Table* tabulkaHledani(QWidget* parent, db::Table* tabulka) {
  if (!tabulka) tabulka = TFakHle::TabulkaPrehledu(parent);
  if (!tabulka && Data) tabulka = &Data->ffFaktury;
  return tabulka;
}

}  // namespace

TFakHle::TFakHle(QWidget* parent, db::Table* tabulka)
    : THledaniDokladu(parent, tabulkaHledani(parent, tabulka),
                      {QString::fromUtf8("Hledej dle čísla faktury"),
                       QString::fromUtf8("Hledej název odběratele"),
                       QString::fromUtf8("Hledej dle čísla objednávky odběratele "),
                       QString::fromUtf8("Hledej dle čísla proformy")},
                      ui::mrAbort, ui::ErrorText::Document) {
  RadioButton1 = tlacitkoVolby(0);
  RadioButton2 = tlacitkoVolby(1);
  RadioButton3 = tlacitkoVolby(2);
  RadioButton4 = tlacitkoVolby(3);
  db::Table* t = THledaniDokladu::tabulka();
  // Button positions must match the Volba values, since i serves as both. Without a table every
  // choice is disabled.
  for (int i = 0; i < 4; ++i) tlacitkoVolby(i)->setEnabled(t && t->def().index(IndexVolby(i)));
}

int TFakHle::volba() const { return zvolena(); }

QString TFakHle::IndexVolby(int volba) {
  switch (volba) {
    case NazevOdberatele: return QStringLiteral("NAC");
    case ObjednavkaOdberatele: return QStringLiteral("DO2");
    case CisloProformy: return QStringLiteral("DO3");
    default: return QStringLiteral("DO1");
  }
}

QString TFakHle::DoplnCislo(const QString& text, const QString& aktualni) {
  const QString t = text.trimmed();
  const QString cur = aktualni.trimmed();
  if (t.size() >= cur.size()) return t;
  // With current 0000000987, "5" keeps the first 9 characters and gives 0000000985; empty text
  // gives the current number itself.
  return cur.left(cur.size() - t.size()) + t;
}

bool TFakHle::Hledej(db::Table& t, int volba, QString& text) {
  if (!t.active()) return false;
  const QString index = IndexVolby(volba);
  if (!t.def().index(index)) return false;
  switch (volba) {
    case NazevOdberatele: text = text.trimmed().toUpper(); break;
    case ObjednavkaOdberatele:
    case CisloProformy: text = text.trimmed(); break;
    default: {
      // The current row is read before the search moves off it; in an empty table the number stays
      // as typed, only trimmed.
      const bool row = !(t.eof() && t.bof());
      text = DoplnCislo(text, row ? t["HLA_DO1"].asString() : QString());
      break;
    }
  }
  t.setIndex(index);
  t.findNearest({text});
  return true;
}

bool TFakHle::hledejVolbu(db::Table& t, int volba, QString& text) {
  return Hledej(t, volba, text);
}
