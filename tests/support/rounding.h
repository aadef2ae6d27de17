// The four IEEE rounding directions, and a scope that runs under one of them.
#ifndef CATEGORIZER_TESTS_ROUNDING_H
#define CATEGORIZER_TESTS_ROUNDING_H

#include <cfenv>

namespace test_support {

enum RoundingIndex { kToNearest, kUpward, kDownward, kTowardZero };

struct Rounding {
  int mode;  // FE_TONEAREST, ...
  const char* name;
};

inline const Rounding kRoundings[] = {{FE_TONEAREST, "to nearest"},
                                      {FE_UPWARD, "upward"},
                                      {FE_DOWNWARD, "downward"},
                                      {FE_TOWARDZERO, "toward zero"}};

// Sets the calling thread's rounding direction; the destructor restores
// rounding to nearest.
class RoundingScope {
 public:
  explicit RoundingScope(int mode) { std::fesetround(mode); }
  ~RoundingScope() { std::fesetround(FE_TONEAREST); }
  RoundingScope(const RoundingScope&) = delete;
  RoundingScope& operator=(const RoundingScope&) = delete;
};

}  // namespace test_support

#endif
