#pragma once
// The main-window commands of invoicing: "FakturyOdprodej" opens the
// overview of the sale-from-rental invoices, placed 50, 20 from the main
// window.

#include <QString>
#include <functional>

class QWidget;

void RegisterInvoicingCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
