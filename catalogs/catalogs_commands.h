#pragma once
// The main-window commands of the item catalogs and code lists, and the
// pickers that the central data module's card and variant checks open.

#include <QString>
#include <functional>

class QWidget;

// Registers the commands under the captions of their menu items
// ("Nastavení", "Číselníky"): each opens its list for browsing, placed
// relative to the main window passed to it. Also installs the pickers
// (InstallCatalogPickersI).
void RegisterCatalogCommandsI(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);

// Installs the item picker and the variant picker into Data
// (TData::VyberSortimentu, TData::VyberVarianty).
void InstallCatalogPickersI();
