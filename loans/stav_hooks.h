#pragma once
// Connects the site list's rental commands to the loan module: "F10
// Zápůjčka" shows the loan state of the site, Ctrl+F12 writes its loan
// history file; the stock overview's F12 shows the sites that hold a card,
// its F9 the reservation lines of the card.

void InstallLoanStateHooks();
