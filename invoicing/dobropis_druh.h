#pragma once
// What the credit-note document and its overview both need; it stands
// below either, so that the overview includes the document and never the
// other way.

class QWidget;

// The open overview of the credit notes, nullptr while none is open: the
// document places its pickers by it.
QWidget* OtevrenyPrehledDobropisu();
