// The fuzz targets' view of their input: bytes read front to back, then,
// once the input is used up, a pseudo-random stream seeded from the whole
// input, so that a short input can still ask for a long vector of
// interesting values and every input stays reproducible.
#ifndef CATEGORIZER_FUZZ_FUZZ_BYTES_H
#define CATEGORIZER_FUZZ_FUZZ_BYTES_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace fuzz {

inline double from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

inline std::uint64_t bits_of(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    // FNV-1a of the input seeds the stream that follows it.
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3u;
    state_ = h;
  }

  bool exhausted() const { return at_ >= size_; }
  std::size_t remaining() const { return exhausted() ? 0 : size_ - at_; }

  std::uint8_t byte() {
    if (at_ < size_) return data_[at_++];
    return static_cast<std::uint8_t>(next_random() >> 56);
  }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(u16()) | (std::uint32_t{u16()} << 16); }
  std::uint64_t u64() { return static_cast<std::uint64_t>(u32()) | (std::uint64_t{u32()} << 32); }
  double raw_double() { return from_bits(u64()); }

 private:
  // splitmix64
  std::uint64_t next_random() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::uint64_t state_;
};

// Doubles that sit on an edge of some rule: signed zeros, the subnormal and
// normal limits, the 2^-1021 edge of "equal to zero", infinities, NaNs of
// both signs and a signalling one, the largest doubles, binade edges.
inline double special_double(std::uint8_t selector) {
  static const std::uint64_t kBits[] = {
      0x0000000000000000u,  // +0
      0x8000000000000000u,  // -0
      0x0000000000000001u,  // smallest subnormal
      0x800fffffffffffffu,  // -largest subnormal
      0x0010000000000000u,  // 2^-1022
      0x0020000000000000u,  // 2^-1021
      0x0020000000000001u,  // 2^-1021 + 1 ulp
      0x8020000000000000u,  // -2^-1021
      0x7ff0000000000000u,  // +inf
      0xfff0000000000000u,  // -inf
      0x7ff8000000000000u,  // quiet NaN
      0xfff8000000000000u,  // quiet NaN, sign set (0/0 on x86)
      0x7ff0000000000001u,  // signalling NaN
      0x7fefffffffffffffu,  // largest double
      0xffefffffffffffffu,  // -largest double
      0x3ff0000000000000u,  // 1
      0x3fefffffffffffffu,  // 1 - 2^-53
      0x3ff0000000000001u,  // 1 + 2^-52
      0xbff0000000000000u,  // -1
      0x3fe0000000000000u,  // 0.5
      0x3fb999999999999au,  // 0.1
      0x4341c37937e08000u,  // 1e16
      0x7fe0000000000000u,  // 2^1023
      0x4043000000000000u,  // 38
      0xc043000000000000u,  // -38
      0x3fff5c28f5c28f5cu,  // 1.96
  };
  return from_bits(kBits[selector % (sizeof kBits / sizeof kBits[0])]);
}

// x moved by `steps` units in the last place (towards +inf for positive
// steps, -inf for negative ones).
inline double ulps_away(double x, int steps) {
  const double towards = steps < 0 ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
  for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) x = std::nextafter(x, towards);
  return x;
}

// One double drawn from the input, shaped to hit the cases a numerical
// routine has to survive; `earlier` are the values drawn before it, for
// ties and near-ties.
inline double draw_double(Bytes& in, const std::vector<double>& earlier) {
  const std::uint8_t kind = in.byte();
  switch (kind % 8) {
    case 0:
      return in.raw_double();
    case 1:
      return earlier.empty() ? 0.0 : earlier[in.u16() % earlier.size()];
    case 2: {
      const double base = earlier.empty() ? special_double(in.byte()) : earlier[in.u16() % earlier.size()];
      return ulps_away(base, static_cast<int>(in.byte() % 9) - 4);
    }
    case 3:
      return special_double(in.byte());
    case 4:
    case 7:
      return static_cast<double>(static_cast<std::int8_t>(in.byte()));
    case 5:
      return static_cast<double>(static_cast<std::int8_t>(in.byte())) / 8.0;
    default: {
      const double mantissa = static_cast<double>(static_cast<std::int8_t>(in.byte()));
      const int exponent = static_cast<int>(in.u16() % 2300) - 1150;
      return std::ldexp(mantissa, exponent);
    }
  }
}

}  // namespace fuzz

#endif
