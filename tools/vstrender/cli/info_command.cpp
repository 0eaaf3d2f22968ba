/*
 * Answers --info by resolving the plug-in's path, then loading, preparing and describing it inside
 * runIsolated, which gives back either the finished text or a failure message. The description is
 * turned into JSON or text within that call, so only a string comes back from it.
 */
#include "info_command.h"

#include "info_json.h"
#include "info_text.h"
#include "messages.h"
#include "plugin.h"
#include "plugin_description.h"
#include "plugin_search.h"
#include "renderer.h"
#include "user_error.h"

namespace vstrender {

void runInfo(const Options& options, std::ostream& out, std::chrono::milliseconds timeLimit) {
  const PluginChoice choice = resolvePlugin(options.plugin, processSearchEnvironment());
  const std::string& path = choice.path;
  // The choice's note goes before the answer, which --json keeps alone.
  if (!choice.note.empty() && !options.json) note(choice.note);
  PluginSetup setup;
  setup.sampleRate = options.sampleRate.value_or(kDefaultSampleRate);
  setup.blockSize = options.blockSize.value_or(kDefaultBlockSize);
  const IsolatedResult result = runIsolated(
      [&] {
        Plugin plugin(path);
        preparePlugin(plugin, setup);
        const PluginDescription description = describePlugin(plugin);
        return options.json ? infoJson(description) + "\n" : infoText(description);
      },
      timeLimit);
  // A failure is prefixed with the path unless it already begins with "PATH: ", so that the path
  // appears once.
  if (!result.answer) {
    // The plug-in's own faults name it already.
    throw UserError(result.failure.rfind(path + ": ", 0) == 0 ? result.failure
                                                              : path + ": " + result.failure);
  }
  out << *result.answer;
}

}  // namespace vstrender
