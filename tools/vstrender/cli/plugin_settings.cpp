/*
 * Turns --param and --program values into plug-in indices checked against the loaded plug-in. When
 * one does not fit, it throws UsageError with the plug-in's counts or names.
 */
#include "plugin_settings.h"

#include <cstdlib>

#include "text.h"
#include "user_error.h"

namespace vstrender {
namespace {

// The plug-in's parameter that a setting names: its index in digits, or its
// name, matched case-insensitively.
int parameterIndex(Plugin& plugin, const ParameterSetting& setting) {
  const std::string& wanted = setting.parameter;
  const int count = plugin.effect().numParams;
  // A parameter made only of digits is an index. More than six digits counts as out of range
  // before atoi could overflow, so "1234567" fails on a plug-in with 8 parameters.
  if (wanted.find_first_not_of("0123456789") == std::string::npos) {
    const int index = wanted.size() > 6 ? count : std::atoi(wanted.c_str());
    if (index >= count) {
      throw UsageError("--param " + setting.text + ": the plug-in has " + std::to_string(count) +
                       " parameters");
    }
    return index;
  }
  // Names are compared after lowerCase on both sides, and the first match wins. All names are
  // gathered so that the error can list them.
  std::string names;
  for (int i = 0; i < count; ++i) {
    const std::string name = plugin.text(effGetParamName, i);
    if (lowerCase(name) == lowerCase(wanted)) return i;
    names += (i == 0 ? "" : ", ") + name;
  }
  throw UsageError("--param " + setting.text + ": the plug-in has no parameter '" + wanted +
                   "' (it has " + (names.empty() ? "none" : names) + ")");
}

}  // namespace

ResolvedParameters resolveParameters(Plugin& plugin,
                                     const std::vector<ParameterSetting>& settings) {
  ResolvedParameters resolved;
  for (const ParameterSetting& setting : settings) {
    const int index = parameterIndex(plugin, setting);
    if (setting.seconds) {
      resolved.automation.push_back({index, setting.value, *setting.seconds});
    } else {
      resolved.initial.emplace_back(index, setting.value);
    }
    // Values outside 0 to 1 are still set; only their texts are recorded, for the summary.
    if (!(setting.value >= 0.0f && setting.value <= 1.0f))
      resolved.outsideRange.push_back(setting.text);
  }
  return resolved;
}

int checkedProgram(const Plugin& plugin, int program) {
  const int count = plugin.effect().numPrograms;
  // Only the upper bound is checked, since parseOptions already refused negatives, and the default
  // -1 passes through unchanged. For example, program 5 on a plug-in with 4 programs reports "0 to
  // 3".
  if (program >= count) {
    throw UsageError("--program " + std::to_string(program) + ": the plug-in has " +
                     std::to_string(count) + " programs (0 to " + std::to_string(count - 1) + ")");
  }
  return program;
}

}  // namespace vstrender
