#include "platform/text/rounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace text {
namespace {

enum class Mode { HalfAway, HalfEven, Up, Down };

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL};
// Powers of ten a double holds exactly.
constexpr double kExact10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The kept digits of a positive finite magnitude rounded to that many
// decimals: the value as 15 significant decimal digits (as "%.14e" writes
// it: the digits the user sees; the noise of binary sums below them is
// dropped), cut at the decimal place and rounded by the mode. False when
// nothing is to be dropped (the value is exact to that many decimals).
// The rounded value is kept * 10^-decimals; kept <= 10^15.
bool keptDigits(double mag, int decimals, Mode mode, bool negative, std::uint64_t& kept) {
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, 14);
  // "d.dddddddddddddde[+-]xx"
  std::uint64_t digits = std::uint64_t(buf[0] - '0');
  for (int i = 2; i < 16; ++i) digits = digits * 10 + std::uint64_t(buf[i] - '0');
  int exp = 0;
  std::from_chars(buf + 17 + (buf[17] == '+'), res.ptr, exp);
  // value = digits * 10^scale
  const int scale = exp - 14;
  const int drop = -decimals - scale;  // digits to drop on the right
  if (drop <= 0) return false;
  bool increment = false;
  if (drop > 15) {
    // Every digit dropped, and the first dropped is a leading zero.
    kept = 0;
    increment = mode == Mode::Up ? !negative : mode == Mode::Down ? negative : false;
  } else {
    const std::uint64_t unit = kPow10[drop];
    kept = digits / unit;
    const std::uint64_t rest = digits % unit;
    const std::uint64_t half = unit / 2;  // a first dropped digit of 5, zeros after it
    switch (mode) {
      case Mode::HalfAway:
        increment = rest >= half;
        break;
      case Mode::HalfEven:
        increment = rest > half || (rest == half && kept % 2 == 1);
        break;
      case Mode::Up:
        increment = !negative && rest != 0;
        break;
      case Mode::Down:
        increment = negative && rest != 0;
        break;
    }
  }
  if (increment) ++kept;
  return true;
}

// kept * 10^-decimals, the nearest double (as reading the decimal text would give).
double scaled(std::uint64_t kept, int decimals) {
  if (kept == 0) return 0.0;
  if (decimals >= 0 && decimals <= 22) return double(kept) / kExact10[decimals];
  if (decimals < 0 && decimals >= -22) return double(kept) * kExact10[-decimals];
  char text[48];  // 16 digits, "e", a sign and 3 digits
  char* end = std::to_chars(text, text + 20, kept).ptr;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, -decimals).ptr;
  double out = 0;
  std::from_chars(text, end, out, std::chars_format::scientific);
  return out;
}

double roundDecimal(double value, int decimals, Mode mode) {
  if (!std::isfinite(value) || value == 0.0) return value;
  if (decimals > 300) return value;
  if (decimals < -300) decimals = -300;
  const bool negative = value < 0;
  const double mag = negative ? -value : value;
  std::uint64_t kept = 0;
  if (!keptDigits(mag, decimals, mode, negative, kept)) return value;
  const double out = scaled(kept, decimals);
  if (out == 0.0) return 0.0;  // no negative zero
  return negative ? -out : out;
}

// kept * 10^-decimals as "%.*f" writes it: at least one digit before the
// point, a minus sign when asked.
int writeKept(std::uint64_t kept, int decimals, bool minus, char* out) {
  char digits[24];
  char* p = digits + sizeof digits;
  int n = 0;
  do {
    *--p = char('0' + kept % 10);
    kept /= 10;
    ++n;
  } while (kept != 0 || n <= decimals);
  int len = 0;
  if (minus) out[len++] = '-';
  const int whole = n - decimals;
  std::memcpy(out + len, p, size_t(whole));
  len += whole;
  if (decimals > 0) {
    out[len++] = '.';
    std::memcpy(out + len, p + whole, size_t(decimals));
    len += decimals;
  }
  return len;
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

int writeHalfAway(double value, int decimals, char* out) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  const double mag = std::fabs(value);
  std::uint64_t kept = 0;
  // A whole number (pieces, most amounts of a history) is its digits.
  if (mag < 1e15 && std::trunc(value) == value) {
    int len = 0;
    if (value < 0) out[len++] = '-';
    len = int(std::to_chars(out + len, out + 32, std::uint64_t(mag)).ptr - out);
    if (decimals > 0) {
      out[len++] = '.';
      std::memset(out + len, '0', size_t(decimals));
      len += decimals;
    }
    return len;
  }
  // A value whose product by 10^decimals is a whole number (0.5, 12.25 to
  // two decimals) lies within a rounding error of that number's digits: its
  // 15 significant digits are those digits, so nothing is rounded and they
  // are written as they are.
  if (mag < 1e12 && decimals > 0) {
    const double m = mag * kExact10[decimals];
    if (m < 1e15 && std::trunc(m) == m) {
      return writeKept(std::uint64_t(m), decimals, value < 0 && m != 0, out);
    }
  }
  // Below 10^12 the rounded value's digits are the kept digits themselves:
  // the double nearest to them (at most 15 digits, off by less than half a
  // unit of the third decimal) printed to that many decimals gives them back.
  if (std::isfinite(value) && mag < 1e12 && decimals <= 3) {
    if (value == 0.0 || !keptDigits(mag, decimals, Mode::HalfAway, value < 0, kept)) {
      // 0, or a value exact to its decimals: printed as it is.
      const double r = value == 0.0 ? 0.0 : value;
      return std::snprintf(out, kWriteRoom, "%.*f", decimals, r);
    }
    return writeKept(kept, decimals, value < 0 && kept != 0, out);
  }
  const double r = roundHalfAway(value, decimals);
  return std::snprintf(out, kWriteRoom, "%.*f", decimals, r == 0 ? 0.0 : r);
}

}  // namespace text
