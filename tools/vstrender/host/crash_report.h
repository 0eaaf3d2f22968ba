// A render whose plug-in crashes ends with one line naming the plug-in and
// the signal, exit status 1, and none of its files left behind, instead of
// a bare fault and half an output file.
#pragma once

#include <string>

namespace vstrender {

// While it lives, a fault in the plug-in's code (plugin_code.h) removes the
// unfinished files (interrupt_cleanup.h), prints
// "vstrender: PLUGIN crashed while ACTIVITY (signal 11, SIGSEGV); no file was written"
// and exits with status 1. A fault outside the plug-in's code removes the
// files too, then takes its usual course, so that vstrender's own faults
// still reach a debugger, a core file or a sanitizer.
class CrashReport {
 public:
  CrashReport(const std::string& pluginPath, const std::string& activity);
  ~CrashReport();
  CrashReport(const CrashReport&) = delete;
  CrashReport& operator=(const CrashReport&) = delete;
};

}  // namespace vstrender
