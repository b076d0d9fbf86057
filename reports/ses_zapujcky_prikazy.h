#pragma once
// The commands of the rental reports: dialog, collection, print.

#include <QString>
#include <functional>

class QWidget;

// "Sestava historie zápůjčky", "Sestava stavu zápůjčky" (TSesHisZapForm)
// and "Sestava analýzy zápůjčky" (TSesAnaZakForm), dx, dy from the opener.
void SestavaHistorieZapujcky(QWidget* opener, int dx, int dy);
void SestavaStavuZapujcky(QWidget* opener, int dx, int dy);
void SestavaAnalyzyZapujcky(QWidget* opener, int dx, int dy);
// "Sestava skladové karty - zápůjčky" (TSesKartaForm).
void SestavaKartyZapujcky(QWidget* opener, int dx, int dy);

// The main-window commands of "Informace" above and "Výpis otevřených účtů".
void RegisterRentalReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
