// The time that the process spends in a plug-in's code: its library's
// loading and unloading, its entry point, and its dispatcher, process and
// parameter calls. A crash there is the plug-in's; one elsewhere is
// vstrender's own.
#pragma once

namespace vstrender {

// Marks a call into the plug-in while it lives; calls may nest, as when the
// plug-in calls the host back and the host calls it again.
class InPluginCode {
 public:
  InPluginCode();
  ~InPluginCode();
  InPluginCode(const InPluginCode&) = delete;
  InPluginCode& operator=(const InPluginCode&) = delete;
};

// Safe in a signal handler.
bool runningPluginCode();

}  // namespace vstrender
