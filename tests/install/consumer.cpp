// Links against the installed library and calls it once.
#include <categorizer.h>

#include <cstdio>

int main() {
  const double values[] = {1, 2, 5, 3, 4, 6};
  double categories[6] = {0};
  const int32_t flag = 0, cases = 6, normal = 3, abnormal = 3, bound = 10, debug = 0;
  int32_t made = 0;
  Categorize_(values, &flag, &cases, &normal, &abnormal, &bound, &debug, &made, categories);
  std::printf("%d:", made);
  for (double c : categories) std::printf(" %g", c);
  std::printf("\n");
  // By value the truths run normal 1 2, abnormal 3 4, normal 5, abnormal 6: four categories, with
  // 5 (index 2) in the third and 6 (index 5) in the fourth.
  return made == 4 && categories[2] == 3 && categories[5] == 4 ? 0 : 1;
}
