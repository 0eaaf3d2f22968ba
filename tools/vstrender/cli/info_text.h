// vstrender --info as text for a person, one fact a line, every text from
// the plug-in quoted and safe to print.
#pragma once

#include <string>

#include "plugin_description.h"

namespace vstrender {

std::string infoText(const PluginDescription& description);

}  // namespace vstrender
