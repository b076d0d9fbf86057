#pragma once
// The commands of the stock reports: dialog, collection, print.

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class TDataSestavy;

// "Sestava zásoby na skladě k datu" (TSesSkl dx, dy from the opener).
void SestavaZasobyKDatu(QWidget* opener, int dx, int dy);
// "Sestava aktuální zásoby na skladě" (TSesAktStavSkl).
void SestavaAktualniZasoby(QWidget* opener, int dx, int dy);
// "Dokladová sestava skladových pohybů" (TSesH).
void SestavaObratuSkladu(QWidget* opener, int dx, int dy);
// "Sestava skladové karty - změny majetku" (TSesKartaForm), with the card
// preset when given.
void SestavaSkladoveKarty(QWidget* opener, int dx, int dy, const QString& karta = QString());
// The same dialog for another report of the card (SestavaK2): on OK the
// module's DatumOd, DatumDo and the routine with the card and the dates.
using RutinaKarty = void (*)(TDataSestavy&, const QString&, const QDate&, const QDate&, QWidget*);
void SestavaSkladoveKarty(QWidget* opener, int dx, int dy, const QString& karta,
                          RutinaKarty rutina);
// "Výpis změny stavu skladu" (TSesPohSklOdDo).
void SestavaZmenyStavu(QWidget* opener, int dx, int dy);

// The main-window commands of "Informace" / "Sortiment a sklad" above.
void RegisterStockReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
