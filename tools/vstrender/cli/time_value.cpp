/*
 * Parses a command-line time by stripping an optional "ms" or "s" unit, admitting only digits,
 * '.', '-' and 'e', and converting with strtod. Negative values and values past kMaxSeconds are
 * refused with their own messages.
 */
#include "time_value.h"

#include <cmath>
#include <cstdlib>

#include "frame_time.h"
#include "user_error.h"

namespace vstrender {

double parseTime(const std::string& text, const std::string& what) {
  std::string number = text;
  double scale = 1.0;
  // "ms" is tried before "s" because "250ms" also ends in 's'; the size checks keep a bare "ms" or
  // "s" from becoming an empty number.
  if (number.size() > 2 && number.compare(number.size() - 2, 2, "ms") == 0) {
    number.resize(number.size() - 2);
    scale = 0.001;
  } else if (number.size() > 1 && number.back() == 's') {
    number.pop_back();
  }
  // strtod alone would also take "inf", "nan", hex numbers and leading blanks.
  const bool plainNumber =
      !number.empty() && number.find_first_not_of("0123456789.-e") == std::string::npos;
  char* end = nullptr;
  const double value = plainNumber ? std::strtod(number.c_str(), &end) : static_cast<double>(NAN);
  if (!plainNumber || *end != '\0' || !std::isfinite(value)) {
    throw UsageError(what + ": '" + text + "' is not a time (use 2, 4.5s or 250ms)");
  }
  // '-' is admitted above so that a negative time reaches this clearer message.
  if (value < 0.0) throw UsageError(what + ": time '" + text + "' is negative");
  // Compared after scaling, so "90000000ms" counts as 90000 s.
  if (value * scale > kMaxSeconds)
    throw UsageError(what + ": time '" + text + "' is past 24 hours");
  return value * scale;
}

}  // namespace vstrender
