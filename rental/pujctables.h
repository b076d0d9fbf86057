#pragma once
// Declarations of the stored tables of the rental data module: document
// headers of the rental store (branch receipts and issues, supplier
// deliveries and returns, loans, loan returns, reservations, rental and
// sale-from-rental invoices, quotations) and the reservation lines.

#include <array>
#include <vector>

#include "platform/db/schema.h"

// Catalogue keys of the rental data module's tables, in the order the module
// names them.
inline constexpr std::array<const char*, 12> PujcTableKeys = {
    "PPU", "VPU", "PPD", "PUJ", "VRA", "NAH", "FAN", "FAI", "VRP", "FAO", "PBL", "PBP"};

std::vector<db::TableDef> PujcTables();
