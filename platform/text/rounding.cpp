#include "platform/text/rounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace text {
namespace {

enum class Mode { HalfAway, HalfEven, Up, Down };

double roundDecimal(double value, int decimals, Mode mode) {
  if (!std::isfinite(value) || value == 0.0) return value;
  if (decimals > 300) return value;
  if (decimals < -300) decimals = -300;
  const bool negative = value < 0;
  const double mag = negative ? -value : value;

  // The value as 15 significant decimal digits, "d.dddde[+-]xx": the digits
  // the user sees; the noise of binary sums below them is dropped.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", mag);
  std::string s(buf);
  const auto epos = s.find('e');
  const int exp = std::stoi(s.substr(epos + 1));
  std::string digits;
  for (size_t i = 0; i < epos; ++i)
    if (s[i] != '.') digits += s[i];
  // value = digits * 10^scale
  const int scale = exp - static_cast<int>(digits.size()) + 1;
  const int drop = -decimals - scale;  // digits to drop on the right
  if (drop <= 0) return value;         // already exact to that many decimals

  std::string kept;
  std::string dropped;
  const int len = static_cast<int>(digits.size());
  if (drop >= len) {
    kept = "0";
    dropped = std::string(drop - len, '0') + digits;
  } else {
    kept = digits.substr(0, len - drop);
    dropped = digits.substr(len - drop);
  }
  const bool anyDropped = dropped.find_first_not_of('0') != std::string::npos;
  bool increment = false;
  switch (mode) {
    case Mode::HalfAway:
      increment = dropped[0] >= '5';
      break;
    case Mode::HalfEven:
      if (dropped[0] > '5') {
        increment = true;
      } else if (dropped[0] == '5') {
        const bool tail = dropped.find_first_not_of('0', 1) != std::string::npos;
        increment = tail || ((kept.back() - '0') % 2 == 1);
      }
      break;
    case Mode::Up:
      increment = !negative && anyDropped;
      break;
    case Mode::Down:
      increment = negative && anyDropped;
      break;
  }
  if (increment) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i];
  }
  std::string text = kept + "e" + std::to_string(-decimals);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::scientific);
  if (out == 0.0) return 0.0;  // no negative zero
  return negative ? -out : out;
}

}  // namespace

double roundHalfAway(double value, int decimals) {
  return roundDecimal(value, decimals, Mode::HalfAway);
}
double roundHalfEven(double value, int decimals) {
  return roundDecimal(value, decimals, Mode::HalfEven);
}
double roundUp(double value, int decimals) { return roundDecimal(value, decimals, Mode::Up); }
double roundDown(double value, int decimals) { return roundDecimal(value, decimals, Mode::Down); }

}  // namespace text
