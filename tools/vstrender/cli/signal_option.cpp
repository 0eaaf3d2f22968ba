/*
 * Splits --signal text at its first colon into a kind and an optional argument. Each kind checks
 * its own argument and leaves SignalSettings defaults where none is given.
 */
#include "signal_option.h"

#include <cstdlib>

#include "time_value.h"
#include "user_error.h"

namespace vstrender {

SignalSettings parseSignalOption(const std::string& text) {
  // Only the first colon splits, so "sine:1:2" has the argument "1:2" and fails the end check of
  // strtod.
  const size_t colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  const bool hasArgument = colon != std::string::npos;
  const std::string argument = hasArgument ? text.substr(colon + 1) : "";
  const std::string option = "--signal " + text;
  SignalSettings settings;
  if (kind == "silence" || kind == "noise") {
    if (hasArgument) throw UsageError(option + ": " + kind + " takes no argument");
    settings.kind =
        kind == "silence" ? SignalSettings::Kind::kSilence : SignalSettings::Kind::kNoise;
  } else if (kind == "sine") {
    settings.kind = SignalSettings::Kind::kSine;
    if (hasArgument) {
      char* end = nullptr;
      settings.frequency = std::strtod(argument.c_str(), &end);
      // "sine:" is refused as empty, and the bounds are written so that a NaN fails them;
      // "sine:440" gives 440 Hz.
      if (argument.empty() || *end != '\0' ||
          !(settings.frequency > 0.0 && settings.frequency < 1e6)) {
        throw UsageError(option + ": frequency '" + argument + "' is not a number of Hz above 0");
      }
    }
  } else if (kind == "impulses") {
    settings.kind = SignalSettings::Kind::kImpulses;
    if (hasArgument) settings.intervalSeconds = parseTime(argument, option);
    // parseTime allows 0, so "impulses:0" is refused here; the check also runs when no argument
    // was given.
    if (settings.intervalSeconds <= 0.0) throw UsageError(option + ": interval must be above 0");
  } else {
    throw UsageError(option +
                     ": unknown signal (use silence, sine[:HZ], noise or impulses[:TIME])");
  }
  return settings;
}

}  // namespace vstrender
