// The options that name the plug-in's parameters and programs (--param,
// --program), in the plug-in's own terms.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "options.h"
#include "plugin.h"
#include "renderer.h"

namespace vstrender {

// The settings of --param: those without a time, set after any preset, and
// the automation. Values outside 0 to 1 go to the plug-in as they are (some
// plug-ins take plain factors); the settings that have them are kept, as
// given, for the summary.
struct ResolvedParameters {
  std::vector<std::pair<int, float>> initial;
  std::vector<Automation> automation;
  std::vector<std::string> outsideRange;
};

// Names (case-insensitively) or indices, checked against the plug-in; throws
// UsageError naming --param.
ResolvedParameters resolveParameters(Plugin& plugin, const std::vector<ParameterSetting>& settings);

// `program` when the plug-in has it, or -1; throws UsageError naming --program.
int checkedProgram(const Plugin& plugin, int program);

}  // namespace vstrender
