// vstrender: a headless VST 2 host that renders audio and MIDI through a
// plug-in into an audio file.
#include <exception>
#include <iostream>
#include <new>

#include "info_command.h"
#include "list_command.h"
#include "messages.h"
#include "options.h"
#include "render_command.h"
#include "user_error.h"

int main(int argc, char** argv) {
  using namespace vstrender;
  try {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return 0;
    if (options->info) {
      runInfo(*options, std::cout);
    } else if (options->list) {
      runList(*options, std::cout);
    } else {
      runRender(*options, std::cout);
    }
    return 0;
  } catch (const UsageError& e) {
    error(e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    error("out of memory");
  } catch (const std::exception& e) {
    error(e.what());
  }
  return 1;
}
