#pragma once
// What the sale-from-rental invoice and its overview both need; it stands
// below either, so that the overview includes the document and never the
// other way.

class QWidget;

// The open overview of the invoices, nullptr while none is open: the
// document places its pickers by it.
QWidget* OtevrenyPrehledFaktur();
