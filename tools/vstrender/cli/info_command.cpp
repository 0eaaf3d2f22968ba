#include "info_command.h"

#include "plugin.h"
#include "plugin_info.h"
#include "plugin_search.h"

namespace vstrender {

void runInfo(const Options& options, std::ostream& out) {
  Plugin plugin(resolvePlugin(options.plugin, processSearchEnvironment()));
  plugin.setSampleRate(options.sampleRate.value_or(kDefaultSampleRate));
  plugin.setBlockSize(options.blockSize.value_or(kDefaultBlockSize));
  printPluginInfo(plugin, out);
}

}  // namespace vstrender
