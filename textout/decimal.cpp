// Exact decimal editing of doubles.
//
// The 18 cut digits of a double x = m * 2^e are floor(x * 10^q) for the q
// that makes the result an 18-digit integer. The fast path multiplies m by a
// 128-bit truncation of 10^q (exact for 0 <= q <= 55); the product is short
// of the true value by less than m units of its last bit, so its floor is
// the true floor unless adding m to the product carries into the integer
// part. Only then (values whose scaled expansion is, or nearly is, a whole
// number, such as 10^20) does the exact big-integer computation run.
#include "textout/decimal.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace text_records {
namespace {

// ---------------------------------------------------------------------------
// Unsigned big integers of fixed capacity, little-endian 32-bit limbs: just
// the operations that exact scaling by powers of ten needs.

constexpr int kLimbs = 48;  // 1536 bits; 10^345 and 2^1280 fit

class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value) {
    limb_[0] = static_cast<std::uint32_t>(value);
    limb_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limb_[1] != 0 ? 2 : (limb_[0] != 0 ? 1 : 0);
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      std::uint64_t product = static_cast<std::uint64_t>(limb_[i]) * factor + carry;
      limb_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0 && size_ < kLimbs) limb_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // Replaces the number by floor(number / divisor).
  void divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      std::uint64_t part = (remainder << 32) | limb_[i];
      limb_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    trim();
  }

  void shift_left(int bits) {
    if (size_ == 0 || bits <= 0) return;
    int limbs = bits / 32;
    int rest = bits % 32;
    int new_size = size_ + limbs + 1;
    if (new_size > kLimbs) new_size = kLimbs;
    for (int i = new_size - 1; i >= 0; --i) {
      int source = i - limbs;
      std::uint32_t high = source >= 0 && source < size_ ? limb_[source] : 0;
      std::uint32_t low = source - 1 >= 0 && source - 1 < size_ ? limb_[source - 1] : 0;
      limb_[i] = rest == 0 ? high : (high << rest) | (low >> (32 - rest));
    }
    size_ = new_size;
    trim();
  }

  // Replaces the number by floor(number / 2^bits).
  void shift_right(int bits) {
    if (bits <= 0) return;
    int limbs = bits / 32;
    int rest = bits % 32;
    if (limbs >= size_) {
      size_ = 0;
      return;
    }
    int new_size = size_ - limbs;
    for (int i = 0; i < new_size; ++i) {
      std::uint32_t low = limb_[i + limbs];
      std::uint32_t high = i + limbs + 1 < size_ ? limb_[i + limbs + 1] : 0;
      limb_[i] = rest == 0 ? low : (low >> rest) | (high << (32 - rest));
    }
    size_ = new_size;
    trim();
  }

  int bit_length() const {
    if (size_ == 0) return 0;
    std::uint32_t top = limb_[size_ - 1];
    int bits = 0;
    while (top != 0) {
      ++bits;
      top >>= 1;
    }
    return (size_ - 1) * 32 + bits;
  }

  // Bits from..from+63 as a 64-bit number (bits beyond the top read as 0).
  std::uint64_t bits_at(int from) const {
    std::uint64_t result = 0;
    for (int k = 0; k < 64; ++k) {
      int bit = from + k;
      int index = bit / 32;
      if (index >= size_) break;
      if ((limb_[index] >> (bit % 32)) & 1u) result |= std::uint64_t{1} << k;
    }
    return result;
  }

  // True when bits 0..count-1 are all zero.
  bool low_bits_zero(int count) const {
    for (int bit = 0; bit < count; ++bit) {
      int index = bit / 32;
      if (index >= size_) return true;
      if ((limb_[index] >> (bit % 32)) & 1u) return false;
    }
    return true;
  }

 private:
  void trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limb_[kLimbs] = {};
  int size_ = 0;
};

constexpr std::uint32_t kFive13 = 1220703125u;  // 5^13, the largest power of 5 below 2^31

void multiply_by_power_of_five(BigNumber& n, int power) {
  for (; power >= 13; power -= 13) n.multiply(kFive13);
  std::uint32_t rest = 1;
  for (; power > 0; --power) rest *= 5;
  if (rest != 1) n.multiply(rest);
}

void divide_by_power_of_five(BigNumber& n, int power) {
  for (; power >= 13; power -= 13) n.divide(kFive13);
  std::uint32_t rest = 1;
  for (; power > 0; --power) rest *= 5;
  if (rest != 1) n.divide(rest);
}

// floor(m * 2^e2 * 10^q), exactly; the caller ensures it is below 2^64.
std::uint64_t exact_scaled_floor(std::uint64_t m, int e2, int q) {
  BigNumber n(m);
  int binary = e2 + q;  // 10^q = 5^q * 2^q
  if (q > 0) multiply_by_power_of_five(n, q);
  if (binary > 0) n.shift_left(binary);
  if (q < 0) divide_by_power_of_five(n, -q);
  if (binary < 0) n.shift_right(-binary);
  return n.bits_at(0);
}

// ---------------------------------------------------------------------------
// 128-bit truncated powers of ten: 10^q = (hi:lo + delta) * 2^binary_exponent
// with 2^127 <= hi:lo < 2^128 and 0 <= delta < 1 (delta = 0 when exact).

struct Power {
  std::uint64_t hi;
  std::uint64_t lo;
  int binary_exponent;
  bool exact;
};

constexpr int kMinPower = -300;
constexpr int kMaxPower = 350;
constexpr int kDivisionBits = 1300;  // 2^1300 / 10^300 still has > 128 bits

Power top_128_bits(const BigNumber& n, int extra_exponent) {
  int length = n.bit_length();
  Power power;
  if (length <= 128) {
    BigNumber copy = n;
    copy.shift_left(128 - length);
    power.hi = copy.bits_at(64);
    power.lo = copy.bits_at(0);
    power.exact = true;
  } else {
    power.hi = n.bits_at(length - 64);
    power.lo = n.bits_at(length - 128);
    power.exact = n.low_bits_zero(length - 128);
  }
  power.binary_exponent = length - 128 + extra_exponent;
  return power;
}

// The table of 10^kMinPower .. 10^kMaxPower, filled on first use. It lives
// in static storage of a type without a destructor: it takes no heap storage
// and nothing of it runs when the library is unloaded.
constexpr int kPowerCount = kMaxPower - kMinPower + 1;
Power power_table[kPowerCount];
bool power_table_filled = false;

void fill_power_table() {
  BigNumber up(1);
  for (int q = 0; q <= kMaxPower; ++q) {
    power_table[q - kMinPower] = top_128_bits(up, 0);
    up.multiply(10);
  }
  // floor(2^K / 10^n) by repeated division; floor of floor is the floor.
  BigNumber down(1);
  down.shift_left(kDivisionBits);
  for (int n = 1; n <= -kMinPower; ++n) {
    down.divide(10);
    Power power = top_128_bits(down, -kDivisionBits);
    power.exact = false;
    power_table[-n - kMinPower] = power;
  }
  power_table_filled = true;
}

const Power& power_of_ten(int q) {
  if (!power_table_filled) fill_power_table();
  return power_table[q - kMinPower];
}

struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

inline Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  std::uint64_t a_lo = a & 0xffffffffu, a_hi = a >> 32;
  std::uint64_t b_lo = b & 0xffffffffu, b_hi = b >> 32;
  std::uint64_t ll = a_lo * b_lo, lh = a_lo * b_hi, hl = a_hi * b_lo, hh = a_hi * b_hi;
  std::uint64_t middle = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
  return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xffffffffu)};
#endif
}

// (w2:w1:w0) >> shift for 64 <= shift <= 128, when the result fits 64 bits.
inline std::uint64_t shift_192(std::uint64_t w2, std::uint64_t w1, int shift) {
  int s = shift - 64;
  if (s == 64) return w2;
  if (s == 0) return w1;
  return (w1 >> s) | (w2 << (64 - s));
}

// floor(m * 2^e2 * 10^q) by the fast path; false when it cannot decide.
bool fast_scaled_floor(std::uint64_t m, int e2, int q, std::uint64_t& result) {
  if (q < kMinPower || q > kMaxPower) return false;
  const Power& p = power_of_ten(q);
  int shift = -(e2 + p.binary_exponent);
  if (shift < 64 || shift > 128) return false;
  Wide low = multiply_wide(m, p.lo);
  Wide high = multiply_wide(m, p.hi);
  std::uint64_t w0 = low.lo;
  std::uint64_t w1 = low.hi + high.lo;
  std::uint64_t w2 = high.hi + (w1 < low.hi ? 1 : 0);
  if (shift < 128 && (w2 >> (shift - 64)) != 0) return false;
  result = shift_192(w2, w1, shift);
  if (p.exact) return true;
  // The true product lies in [product, product + m): it has the same floor
  // unless product + m reaches the next whole number.
  std::uint64_t v0 = w0 + m;
  std::uint64_t v1 = w1 + (v0 < w0 ? 1 : 0);
  std::uint64_t v2 = w2 + (v1 < w1 ? 1 : 0);
  return shift_192(v2, v1, shift) == result;
}

constexpr std::uint64_t kTen17 = 100000000000000000ull;
constexpr std::uint64_t kTen18 = 1000000000000000000ull;

// m with bit 52 set and e2 such that magnitude = m * 2^e2.
void decompose(double magnitude, std::uint64_t& m, int& e2) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  m = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) {
    e2 = -1074;
    while ((m & (std::uint64_t{1} << 52)) == 0) {
      m <<= 1;
      --e2;
    }
  } else {
    m |= std::uint64_t{1} << 52;
    e2 = biased - 1075;
  }
}

template <bool kExactOnly>
CutExpansion cut(double magnitude) {
  std::uint64_t m;
  int e2;
  decompose(magnitude, m, e2);
  // magnitude lies in [2^(e2+52), 2^(e2+53)), so the estimate is the decimal
  // exponent or one below it: the scaled floor then has 18 or 19 digits
  // (below 2^64), and floor(floor(y) / 10) = floor(y / 10) cuts a 19th.
  int exponent = static_cast<int>(std::floor((e2 + 52) * 0.30102999566398120));
  for (;;) {
    int q = 17 - exponent;
    std::uint64_t digits;
    if (kExactOnly || !fast_scaled_floor(m, e2, q, digits)) {
      digits = exact_scaled_floor(m, e2, q);
    }
    if (digits >= kTen18) {
      digits /= 10;
      ++exponent;
    }
    if (digits >= kTen17) return CutExpansion{digits, exponent};
    --exponent;  // not reached while the estimate is a lower bound
  }
}

// ---------------------------------------------------------------------------
// Digits and rounding.

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 9 digits of value < 10^9, leading zeros included.
inline void nine_digits(std::uint32_t value, char* out) {
  out[8] = static_cast<char>('0' + value % 10);
  value /= 10;
  std::uint32_t pair = value % 100;
  value /= 100;
  std::memcpy(out + 6, kDigitPairs + 2 * pair, 2);
  pair = value % 100;
  value /= 100;
  std::memcpy(out + 4, kDigitPairs + 2 * pair, 2);
  pair = value % 100;
  value /= 100;
  std::memcpy(out + 2, kDigitPairs + 2 * pair, 2);
  std::memcpy(out, kDigitPairs + 2 * value, 2);
}

// The 18 digits of 10^17 <= value < 10^18.
inline void eighteen_digits(std::uint64_t value, char* out) {
  nine_digits(static_cast<std::uint32_t>(value / 1000000000u), out);
  nine_digits(static_cast<std::uint32_t>(value % 1000000000u), out + 9);
}

// A magnitude rounded to a digit position: digit[0..count) are the leading
// significant digits, digit[0] standing for 10^exponent; every later
// position is 0.
struct Rounded {
  char digit[18];
  int count;
  int exponent;
  bool zero;
};

// Rounds the 18 cut digits to their first `kept` (1 to 17) to nearest, ties
// to even; returns true when the carry made a new leading digit (the digits
// then read 1000...).
bool round_digits(char* digit, int kept) {
  char next = digit[kept];
  bool up;
  if (next != '5') {
    up = next > '5';
  } else {
    bool tail_zero = true;
    for (int i = kept + 1; i < 18; ++i) tail_zero = tail_zero && digit[i] == '0';
    up = !tail_zero || ((digit[kept - 1] - '0') & 1) != 0;
  }
  if (!up) return false;
  int i = kept - 1;
  while (i >= 0 && digit[i] == '9') digit[i--] = '0';
  if (i >= 0) {
    ++digit[i];
    return false;
  }
  digit[0] = '1';
  return true;
}

constexpr int kShownDigits = 16;

// The magnitude's 18 cut digits and exponent, none of them kept yet; `c`
// receives the cut expansion of a non-zero magnitude.
Rounded cut_digits(double magnitude, CutExpansion& c) {
  Rounded r;
  r.zero = magnitude == 0.0;
  r.count = 0;
  r.exponent = 0;
  if (r.zero) return r;
  c = cut_expansion(magnitude);
  eighteen_digits(c.digits, r.digit);
  r.exponent = c.exponent;
  return r;
}

// The magnitude rounded to `significant` (0 to 16) significant digits.
Rounded round_significant(double magnitude, int significant) {
  CutExpansion c{};
  Rounded r = cut_digits(magnitude, c);
  if (r.zero) return r;
  if (significant > 0) {
    if (round_digits(r.digit, significant)) ++r.exponent;
    r.count = significant;
  }
  return r;
}

// The magnitude rounded to `decimals` decimals, at most 16 digits kept.
Rounded round_fixed(double magnitude, int decimals) {
  CutExpansion c{};
  Rounded r = cut_digits(magnitude, c);
  if (r.zero) return r;
  int kept = c.exponent + 1 + decimals;  // digits down to 10^-decimals
  if (kept > kShownDigits) kept = kShownDigits;
  if (kept >= 1) {
    if (round_digits(r.digit, kept)) ++r.exponent;
    r.count = kept;
  } else if (kept == 0 && c.digits > 5 * kTen17) {
    // The value lies between 0 and one unit of the last decimal and is
    // nearer that unit (a tie goes to 0, the even digit).
    r.digit[0] = '1';
    r.count = 1;
    r.exponent = -decimals;
  } else {
    r.zero = true;
  }
  return r;
}

// Writes the digits of the rounded value for the powers of ten `high` down
// to `low` (high >= low - 1) and returns the position after them.
char* put_digits(const Rounded& r, int high, int low, char* out) {
  int length = high - low + 1;
  if (length <= 0) return out;
  if (r.zero) {
    std::memset(out, '0', static_cast<std::size_t>(length));
    return out + length;
  }
  // Index of the digit of 10^p is exponent - p; indices [first, first+length).
  int first = r.exponent - high;
  int lead = first < 0 ? (-first < length ? -first : length) : 0;
  std::memset(out, '0', static_cast<std::size_t>(lead));
  int from = first + lead;
  int copy = r.count - from;
  if (copy > length - lead) copy = length - lead;
  if (copy < 0) copy = 0;
  // Positions wholly below the kept digits (from beyond them) copy nothing.
  if (copy > 0) std::memcpy(out + lead, r.digit + from, static_cast<std::size_t>(copy));
  std::memset(out + lead + copy, '0', static_cast<std::size_t>(length - lead - copy));
  return out + length;
}

void stars(char* out, int width) {
  if (width > 0) std::memset(out, '*', static_cast<std::size_t>(width));
}

// "Inf", "NaN", "-Inf" or "-NaN" at the left edge of the field.
void non_finite_field(double x, int width, char* out) {
  char text[4];
  int length = 0;
  if (std::signbit(x)) text[length++] = '-';
  std::memcpy(text + length, std::isnan(x) ? "NaN" : "Inf", 3);
  length += 3;
  if (length > width) {
    stars(out, width);
    return;
  }
  std::memcpy(out, text, static_cast<std::size_t>(length));
  std::memset(out + length, ' ', static_cast<std::size_t>(width - length));
}

std::size_t write_exponent(int exponent, char* out, bool three_digits_allowed) {
  std::size_t n = 0;
  out[n++] = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100 && three_digits_allowed) out[n++] = static_cast<char>('0' + magnitude / 100);
  out[n++] = kDigitPairs[2 * (magnitude % 100)];
  out[n++] = kDigitPairs[2 * (magnitude % 100) + 1];
  return n;
}

}  // namespace

CutExpansion cut_expansion(double magnitude) { return cut<false>(magnitude); }

CutExpansion cut_expansion_exact(double magnitude) { return cut<true>(magnitude); }

std::size_t edit_free_double(double x, char* out) {
  std::size_t n = 0;
  if (!std::isfinite(x)) {
    if (std::signbit(x)) out[n++] = '-';
    std::memcpy(out + n, std::isnan(x) ? "NaN" : "Inf", 3);
    return n + 3;
  }
  double magnitude = std::fabs(x);
  if (magnitude == 0.0) {
    std::memcpy(out, "0.000000000000000E+00", 21);
    return 21;
  }
  if (x < 0) out[n++] = '-';
  Rounded r = round_significant(magnitude, kShownDigits);
  if (magnitude >= 0.1 && magnitude < 1e16) {
    char* end = out + n;
    if (r.exponent >= 0) {
      int integer_digits = r.exponent + 1;
      end = put_digits(r, r.exponent, 0, end);
      *end++ = '.';
      end = put_digits(r, -1, integer_digits - kShownDigits, end);
    } else {
      *end++ = '0';
      *end++ = '.';
      end = put_digits(r, -1, -kShownDigits, end);
    }
    return static_cast<std::size_t>(end - out);
  }
  out[n++] = r.digit[0];
  out[n++] = '.';
  std::memcpy(out + n, r.digit + 1, kShownDigits - 1);
  n += kShownDigits - 1;
  out[n++] = 'E';
  n += write_exponent(r.exponent, out + n, true);
  return n;
}

std::size_t edit_free_integer(std::int32_t value, char* out) {
  char digits[10];
  int count = 0;
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t n = 0;
  if (value < 0) out[n++] = '-';
  while (count > 0) out[n++] = digits[--count];
  return n;
}

void edit_i_field(std::int32_t value, int width, char* out) {
  char text[11];
  int length = static_cast<int>(edit_free_integer(value, text));
  if (length > width) {
    stars(out, width);
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(width - length));
  std::memcpy(out + width - length, text, static_cast<std::size_t>(length));
}

void edit_f_field(double x, int width, int decimals, char* out) {
  if (!std::isfinite(x)) {
    non_finite_field(x, width, out);
    return;
  }
  Rounded r = round_fixed(std::fabs(x), decimals);
  bool negative = x < 0 && !r.zero;
  int integer_digits = r.zero || r.exponent < 0 ? 0 : r.exponent + 1;
  // Lengths beyond any field are cut short before they can overflow.
  long long core = (negative ? 1 : 0) + static_cast<long long>(integer_digits) + 1 + decimals;
  if (core > width) {
    stars(out, width);
    return;
  }
  bool leading_zero = integer_digits == 0 && core + 1 <= width;
  int n = width - static_cast<int>(core) - (leading_zero ? 1 : 0);
  std::memset(out, ' ', static_cast<std::size_t>(n));
  if (negative) out[n++] = '-';
  if (leading_zero) out[n++] = '0';
  char* end = put_digits(r, integer_digits - 1, 0, out + n);
  *end++ = '.';
  put_digits(r, -1, -decimals, end);
}

void edit_e_field(double x, int width, int digits, char* out) {
  if (!std::isfinite(x)) {
    non_finite_field(x, width, out);
    return;
  }
  double magnitude = std::fabs(x);
  Rounded r = round_significant(magnitude, digits < kShownDigits ? digits : kShownDigits);
  // 0.d1d2...dd * 10^power; zero has the exponent +00.
  int power = r.zero ? 0 : r.exponent + 1;
  int magnitude_of_power = power < 0 ? -power : power;
  if (magnitude_of_power >= 1000) {
    stars(out, width);
    return;
  }
  bool negative = x < 0 && !r.zero && digits > 0;
  long long core = (negative ? 1 : 0) + 1 + static_cast<long long>(digits) + 4;
  if (core > width) {
    stars(out, width);
    return;
  }
  bool leading_zero = core + 1 <= width;
  int n = width - static_cast<int>(core) - (leading_zero ? 1 : 0);
  std::memset(out, ' ', static_cast<std::size_t>(n));
  if (negative) out[n++] = '-';
  if (leading_zero) out[n++] = '0';
  out[n++] = '.';
  int shown = r.zero ? 0 : (r.count < digits ? r.count : digits);
  std::memcpy(out + n, r.digit, static_cast<std::size_t>(shown));
  std::memset(out + n + shown, '0', static_cast<std::size_t>(digits - shown));
  n += digits;
  if (magnitude_of_power <= 99) out[n++] = 'E';
  write_exponent(power, out + n, true);
}

}  // namespace text_records
