#pragma once
// Czech list titles of the fields that have no display label, so that no
// grid shows a bare field name.

#include <QString>

// The title of the field; empty when the field has none here.
QString TitulekPole(const QString& pole);
// Makes the titles those of every grid of the run.
void NastavTitulkyPoli();
