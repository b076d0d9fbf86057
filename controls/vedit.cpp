/*
 * Passes every key on unfiltered, changing only a comma where the field's settings ask for it.
 */
#include "controls/vedit.h"

#include <QKeyEvent>

TVEdit::TVEdit(QWidget* parent) : TypedLineEdit(false, parent) {}

void TVEdit::characterStage(QKeyEvent* e) { passWithText(e, convertedComma(e)); }
