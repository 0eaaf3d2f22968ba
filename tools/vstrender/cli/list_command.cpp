#include "list_command.h"

#include <iostream>

#include "plugin_list.h"
#include "plugin_search.h"

namespace vstrender {

void runList(std::ostream& out) { listPlugins(processSearchEnvironment(), out, std::cerr); }

}  // namespace vstrender
