#pragma once
// Texts of the recorded pages that run past their room, measured by the
// run's text measure (the fonts the outputs draw with):
//   - a cell's text wider than the cell less its margins, where the text
//     may run on over the following empty cells of its line while no rule
//     stands between them (a right-justified text over the empty cells
//     before it), and past the row's last cell (first) to the paper's edge;
//   - a text put at a position or at the cursor that runs off the paper;
//   - two texts of a line that overlap or touch (less than a hair apart),
//     so that they read as one; the later one is named, with the room it
//     had up to the other.
// Blanks at the side a text grows to do not show and do not count.

#include <QString>
#include <vector>

#include "platform/report/page.h"

namespace report {

struct Overflow {
  int page = 0;      // 0-based
  int line = 0;      // printed line of the page
  QString text;
  double width = 0;  // cm the text takes
  double room = 0;   // cm it has
  QString describe() const;  // "page 1, line 7: "…" 4.12 cm in 3.50 cm"
};

std::vector<Overflow> overflows(const Document& doc);

}  // namespace report
