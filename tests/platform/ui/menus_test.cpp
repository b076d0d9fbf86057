// The Alt letters given to menu items.

#include <gtest/gtest.h>

#include "platform/ui/menus.h"

namespace {

// Items given their letters in turn, each within the letters of those
// before it.
TEST(MenuLetters, InitialsFirstThenLettersWhoseUnderlineShowsThenAccentedOnes) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Doklady o zápůjčce", "&Doklady o zápůjčce"},
      {"Doklady o vracení", "Doklady &o vracení"},          // the next initial
      {"Příjem od dodavatele", "&Příjem od dodavatele"},  // an initial with no tail
      {"Vratky dodavateli", "&Vratky dodavateli"},
      {"Výdejky meziskladové", "Výdejky &meziskladové"},
      {"Příjemky meziskladové", "Příj&emky meziskladové"},  // not the j, whose tail hides it
      {"Dobropisy", "Do&bropisy"},
      {"Přehled &jiný", "Přehled &jiný"},                  // a given free letter stays
      {"&Dodávky", "Dodáv&ky"},                             // a given taken letter moves
      {"Ř", "&Ř"},                                          // an accented one when nothing else is left
      {"Ryby", "&Ryby"},
      {"Rybí", "R&ybí"},                                    // a tail rather than an accent
      {"Rb", "Rb"},                                         // every letter taken
      {"Do 1", "Do &1"},                                    // a digit last
  };
  QString taken;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::withMenuLetter(QString::fromUtf8(c.text), taken), QString::fromUtf8(c.expected));
  }
  EXPECT_TRUE(taken.contains(u'ř'));
}

}  // namespace
