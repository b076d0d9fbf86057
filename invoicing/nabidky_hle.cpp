/*
 * Fits the shared document search to quotation headers: the base class gets the table and the two
 * choices, and its hook hledejVolbu passes the chosen one to the static Hledej, which needs no
 * window.
 */
#include "invoicing/nabidky_hle.h"

#include "controls/editlumeta.h"
#include "invoicing/fakhle.h"
#include "platform/db/table.h"
#include "rental/tdatapujc.h"

TNabHlaHle::TNabHlaHle(QWidget* parent, db::Table* tabulka)
    : THledaniDokladu(parent, tabulka ? tabulka : (DataPujc ? &DataPujc->ffNabHlav : nullptr),
                      {QString::fromUtf8("Hledej dle čísla nabídky"),
                       QString::fromUtf8("Hledej název odběratele")},
                      ui::mrCancel, ui::ErrorText::List) {
  RadioButton1 = tlacitkoVolby(0);
  RadioButton2 = tlacitkoVolby(1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
}

int TNabHlaHle::volba() const { return zvolena(); }

bool TNabHlaHle::Hledej(db::Table& t, int volba, QString& text) {
  if (!t.active()) return false;
  if (volba == Popis) {
    text = text.trimmed();
    t.setIndex(QStringLiteral("POP"));
  } else {
    // Both eof and bof mean an empty table, where no current number can be read.
    const bool radek = !(t.eof() && t.bof());
    text = TFakHle::DoplnCislo(text, radek ? t["NAH_DO1"].asString() : QString());
    t.setIndex(QStringLiteral("DO1"));
  }
  // The index set above decides which key text is compared with.
  t.findNearest({text});
  return true;
}

bool TNabHlaHle::hledejVolbu(db::Table& t, int volba, QString& text) {
  return Hledej(t, volba, text);
}
