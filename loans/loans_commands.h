#pragma once
// The main-window commands of the loan documents: "Zapujcky" opens the
// overview of loans, "ZapVratky" the overview of loan returns, "Blokace" the
// overview of reservations, each placed 50, 20 from the main window;
// "PohybyZapujcek" the overview of the loan journal; "FakturyNajem" and
// "FakturyNajemInterni" the overviews of the rental invoices to customers
// and of the internal ones, placed as the others. Also installs the site
// list's loan state and history commands and the card breakdowns of the
// stock overview.

#include <QString>
#include <functional>

class QWidget;

void RegisterLoanCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
