// A slow, plainly exact reference for the decimal editing of doubles: the
// double's whole decimal expansion from base-10^9 big-integer arithmetic,
// cut, rounded and laid out on decimal strings. Shared by the differential
// test and the decimal fuzz target.
#ifndef CATEGORIZER_TESTS_TEXTOUT_DECIMAL_REFERENCE_H
#define CATEGORIZER_TESTS_TEXTOUT_DECIMAL_REFERENCE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace decimal_reference {

// ---------------------------------------------------------------------------
// Reference: exact expansion.

// The decimal expansion of |x|, finite and non-zero: significant digits
// (no leading zero) and the power of ten of the first one.
struct Expansion {
  std::string digits;
  int exponent;
};

inline void multiply(std::vector<std::uint32_t>& limbs, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(v % 1000000000u);
    carry = v / 1000000000u;
  }
  while (carry != 0) {
    limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

inline Expansion exact_expansion(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) m |= std::uint64_t{1} << 52;
  // x = m * 2^e = (m * 5^-e) * 10^e when e < 0.
  std::vector<std::uint32_t> limbs;
  for (std::uint64_t v = m; v != 0; v /= 1000000000u) limbs.push_back(static_cast<std::uint32_t>(v % 1000000000u));
  for (int k = e; k > 0; k -= std::min(k, 16)) multiply(limbs, 1u << std::min(k, 16));
  for (int k = -e; k > 0; k -= std::min(k, 13)) {
    std::uint32_t five = 1;
    for (int i = 0; i < std::min(k, 13); ++i) five *= 5;
    multiply(limbs, five);
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  int exponent = static_cast<int>(digits.size()) - 1 + (e < 0 ? e : 0);
  return {digits, exponent};
}

// ---------------------------------------------------------------------------
// Reference: rounding on the 18-digit cut, on strings.

// The digit string of a non-negative integer plus one.
inline std::string increment(std::string n) {
  int i = static_cast<int>(n.size()) - 1;
  while (i >= 0 && n[i] == '9') n[i--] = '0';
  if (i < 0) return "1" + n;
  ++n[i];
  return n;
}

// The value rounded so that its last kept digit stands for 10^last, at most
// 16 significant digits kept: the digits of the integer K with value
// K * 10^last (K = "0" when the value rounds to zero). Positions after the
// 16th significant digit come back as "0".
inline std::string round_at(const Expansion& x, int last) {
  std::string cut = x.digits.substr(0, 18);
  cut += std::string(18 - cut.size(), '0');
  long kept = static_cast<long>(x.exponent) - last + 1;
  long zeros = 0;
  if (kept > 16) {
    zeros = kept - 16;
    kept = 16;
  }
  if (kept < 0) return "0";
  std::string head = cut.substr(0, static_cast<std::size_t>(kept));
  std::string tail = cut.substr(static_cast<std::size_t>(kept));
  std::string half = "5" + std::string(tail.size() - 1, '0');
  bool up;
  if (tail > half) {
    up = true;
  } else if (tail < half) {
    up = false;
  } else {
    int last_digit = head.empty() ? 0 : head.back() - '0';
    up = last_digit % 2 == 1;
  }
  std::string k = head.empty() ? "0" : head;
  if (up) k = increment(k);
  while (k.size() > 1 && k[0] == '0') k.erase(0, 1);
  if (k != "0") k += std::string(static_cast<std::size_t>(zeros), '0');
  return k;
}

inline std::string exponent_text(int e, bool allow_three) {
  std::string digits = std::to_string(std::abs(e));
  if (digits.size() < 2) digits = "0" + digits;
  (void)allow_three;
  return std::string(e < 0 ? "-" : "+") + digits;
}

inline std::string reference_free(double x) {
  if (x == 0) return "0.000000000000000E+00";
  std::string sign = x < 0 ? "-" : "";
  double a = std::fabs(x);
  Expansion e = exact_expansion(a);
  std::string k = round_at(e, e.exponent - 15);
  int exponent = e.exponent;
  if (k.size() == 17) {  // the carry gave a new leading digit
    k.pop_back();
    ++exponent;
  }
  if (a >= 0.1 && a < 1e16) {
    if (exponent >= 0) {
      std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
      return sign + k.substr(0, integer_digits) + "." + k.substr(integer_digits);
    }
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + k;
  }
  return sign + k.substr(0, 1) + "." + k.substr(1) + "E" + exponent_text(exponent, true);
}

inline std::string fit(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

inline std::string reference_f(double x, int w, int d) {
  std::string k = x == 0 ? "0" : round_at(exact_expansion(std::fabs(x)), -d);
  bool negative = x < 0 && k != "0";
  if (k.size() <= static_cast<std::size_t>(d)) k = std::string(static_cast<std::size_t>(d) + 1 - k.size(), '0') + k;
  std::string integer = k.substr(0, k.size() - static_cast<std::size_t>(d));
  std::string fraction = k.substr(k.size() - static_cast<std::size_t>(d));
  std::string text = (negative ? "-" : "") + std::string(integer == "0" ? "" : integer) + "." + fraction;
  if (integer == "0" && static_cast<int>(text.size()) + 1 <= w) {
    text = (negative ? "-0" : "0") + text.substr(negative ? 1 : 0);
  }
  return fit(text, w);
}

inline std::string reference_e(double x, int w, int d) {
  std::string digits;
  int power = 0;
  if (x == 0) {
    digits = std::string(static_cast<std::size_t>(d), '0');
  } else {
    Expansion e = exact_expansion(std::fabs(x));
    int n = std::min(d, 16);
    std::string k = round_at(e, e.exponent - n + 1);
    power = e.exponent + 1;
    if (static_cast<int>(k.size()) > n) {
      k.pop_back();
      ++power;
    }
    digits = k + std::string(static_cast<std::size_t>(d - n), '0');
  }
  std::string exponent = std::abs(power) <= 99 ? "E" + exponent_text(power, false)
                                               : std::string(power < 0 ? "-" : "+") + std::to_string(std::abs(power));
  std::string text = (x < 0 ? "-" : "") + std::string(".") + digits + exponent;
  if (static_cast<int>(text.size()) + 1 <= w) text = (x < 0 ? "-0" : "0") + text.substr(x < 0 ? 1 : 0);
  return fit(text, w);
}

}  // namespace decimal_reference

#endif
