// A VST 2 plug-in library opened with the platform loader, and its entry
// point, looked up as hosts do: VSTPluginMain first, then main.
#pragma once

#include <string>

#include "aeffect.h"

namespace vstrender {

class PluginLibrary {
 public:
  // Throws UserError naming the file when it is missing, cannot be loaded
  // or exports neither entry point.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Calls the entry point; throws UserError when it returns null or a record
  // without the effect magic.
  AEffect* createEffect(audioMasterCallback callback) const;

  const std::string& path() const { return file; }
  const char* entryName() const { return entryPointName; }

 private:
  using EntryProc = AEffect* (*)(audioMasterCallback);

  void unload();

  std::string file;
  void* handle = nullptr;
  EntryProc entry = nullptr;
  const char* entryPointName = nullptr;
};

}  // namespace vstrender
