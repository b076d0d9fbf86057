#pragma once
// The main-menu commands that open the customer, supplier and internal-unit
// lists: each is registered under its menu caption with the routine that
// runs it from the main window. Registering also gives the main window's
// store choice its list of local stores (TPrehledVyberSkladu).

#include <QString>
#include <functional>

class QWidget;

void RegisterCatalogCommandsII(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);

// The commands themselves (main: the main window, the lists open from its
// corner).
void PrehledOdberateluShow(QWidget* main);  // "Přehled odběratelů"
void PrehledDodavateluShow(QWidget* main);  // "Přehled dodavatelů"
void VnitrniJednotkyShow(QWidget* main);    // "Vnitřní jednotky vlastníka"
