// vstrender --info --json: what a host learns about a plug-in, as one JSON
// object for a script.
#pragma once

#include <string>

#include "plugin_description.h"

namespace vstrender {

std::string infoJson(const PluginDescription& description);

}  // namespace vstrender
