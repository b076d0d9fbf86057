#pragma once
// Connects the site list's rental commands to the loan module: "F10
// Zápůjčka" shows the loan state of the site, Ctrl+F12 writes its loan
// history file; and the stock overview's breakdowns of a card: the
// reservation lines (TDataPujc::RozpisBlokace) and the sites holding it
// (TDataPujc::RozpisZapujceni).

void InstallLoanStateHooks();
