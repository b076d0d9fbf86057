#pragma once
// Czech list titles of the fields that have no display label, so that no
// grid shows a bare field name.

#include <QString>

// The title of the field; empty when the field has none here.
QString TitulekPole(const QString& pole);
// A title of a VAT column (a field ending in Z22, D22, Z05, D05 or Z00)
// names the configured rate of its group: "Daň 19%" becomes "Daň 21%"
// under a standard rate of 21. Other titles stay as they are.
QString TitulekSazby(const QString& pole, const QString& titulek);
// The text of the configured rate of a VAT group ("22", "05" or "00")
// after its beginning; a null text while no rates are known.
using PopisSazbySkupiny = QString (*)(const QString& zacatek, const QString& skupina);
// Makes the titles those of every grid of the run, the VAT columns named by
// popis.
void NastavTitulkyPoli(PopisSazbySkupiny popis);
