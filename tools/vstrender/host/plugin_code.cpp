/*
 * Tracks nested plug-in calls in one sig_atomic_t counter, which each InPluginCode raises for its
 * lifetime.
 */
#include "plugin_code.h"

#include <csignal>

namespace vstrender {
namespace {

volatile sig_atomic_t depth = 0;

}  // namespace

InPluginCode::InPluginCode() { depth = depth + 1; }

InPluginCode::~InPluginCode() { depth = depth - 1; }

bool runningPluginCode() { return depth > 0; }

}  // namespace vstrender
