#pragma once
// Declarations of the stored tables of the central data module (items,
// stock, journals, partners, code lists, documents, users) and of its memory
// tables, plus the document header record that most header tables share.

#include <initializer_list>
#include <vector>

#include "platform/db/schema.h"

// Every stored table of the central data module.
std::vector<db::TableDef> CoreTables();
// The memory tables of the central data module: "DOKLADOBSAH", "SUMUHRADA",
// "HISTORIEPUJCKY" (the kind of these definitions means nothing).
std::vector<db::TableDef> CoreMemTables();

// The groups CoreTables() is made of.
std::vector<db::TableDef> CoreItemTables();      // items, stock, journals, series
std::vector<db::TableDef> CorePartnerTables();   // partners, code lists
std::vector<db::TableDef> CoreDocumentTables();  // documents, payments, users, owner

// Display formats of float fields.
namespace TableFormat {
inline const char* const Money = "#,##0.00";     // prices, values, amounts
// Pieces and stock figures: whole numbers unless they hold a fraction.
inline const char* const Quantity = "#,##0.###";
}  // namespace TableFormat

// Document header record: fields "HLA_" + three characters.
struct HlaLabel {
  const char* code;   // "DO2"
  const char* label;  // "Objednávka"
};
// Where one table's record differs from the common types.
struct HlaVariant {
  bool tskSmallInt = false;  // HLA_TSK a small integer instead of a Boolean
  int odbSize = 7;           // HLA_ODB holds a supplier code (6) in supplier tables
  bool datDateTime = false;  // HLA_DAT a date-time instead of a date
};
// Adds the header fields named by their codes ("DAT DO1 TYP ..."), in that
// order, with the record's types, sizes and display formats. A field takes
// the record's label unless `labels` gives one for its code (the last entry
// for a code wins). Returns false when a code is unknown; that code is skipped.
bool AddHlaFields(db::TableBuilder& b, const char* codes, const HlaVariant& variant = {},
                  const std::vector<HlaLabel>& labels = {});
// The labels of invoice header tables, followed by the table's own.
std::vector<HlaLabel> HlaInvoiceLabels(std::initializer_list<HlaLabel> own = {});

// Sets the capacity of a field of a built definition (the builder gives
// calculated texts a generic capacity).
void SetFieldSize(db::TableDef& def, const char* field, int size);
