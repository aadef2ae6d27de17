// The date and time stamps, each from its own reading of the local clock.
#include <string>

#include "platform/platform.h"
#include "textout/text_file.h"

namespace text_records {
namespace {

// `value` in exactly `digits` decimal digits; a value outside their range is
// brought into it, so that a stamp always keeps its length.
void put_digits(std::string& out, int value, int digits) {
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  if (value < 0) value = -value;
  value %= limit;
  for (int i = digits - 1; i >= 0; --i) {
    out[out.size() - digits + i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

void append_digits(std::string& out, int value, int digits) {
  out.append(static_cast<std::size_t>(digits), '0');
  put_digits(out, value, digits);
}

}  // namespace

std::string date_stamp() {
  platform::LocalTime t = platform::local_time();
  std::string stamp;
  stamp.reserve(8);
  append_digits(stamp, t.year, 4);
  append_digits(stamp, t.month, 2);
  append_digits(stamp, t.day, 2);
  return stamp;
}

std::string time_stamp() {
  platform::LocalTime t = platform::local_time();
  std::string stamp;
  stamp.reserve(10);
  append_digits(stamp, t.hour, 2);
  append_digits(stamp, t.minute, 2);
  append_digits(stamp, t.second, 2);
  stamp += '.';
  append_digits(stamp, t.millisecond, 3);
  return stamp;
}

}  // namespace text_records
