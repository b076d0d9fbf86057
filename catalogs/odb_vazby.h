#pragma once
// What still refers to a customer, a site or a supplier. A row that other
// rows refer to is never removed: its journal rows, accounts and documents
// would lose their partner. Each routine returns an empty text when nothing
// refers to the row, otherwise the kinds of rows that do, for the message.

#include <QString>

class TData;

QString OdkazyNaPobocku(TData& d, const QString& ext, const QString& pos);
QString OdkazyNaOdberatele(TData& d, const QString& ext);
QString OdkazyNaDodavatele(TData& d, const QString& dod);
