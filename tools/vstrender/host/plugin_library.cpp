/*
 * Opens a plug-in library with dlopen, resolving every symbol at once and keeping them local, and
 * finds its entry point by trying VSTPluginMain, then main. Loading, closing and the entry call
 * each run inside an InPluginCode. createEffect checks the magic of the returned record before
 * handing it on.
 */
#include "plugin_library.h"

#include <dlfcn.h>

#include "file_access.h"
#include "plugin_code.h"
#include "text.h"
#include "user_error.h"

namespace vstrender {

PluginLibrary::PluginLibrary(const std::string& path) : file(path) {
  requireRegularFile(path, "plug-in");
  // A name without a slash would send the loader searching the library path.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  {
    // Loading runs the library's constructors.
    const InPluginCode call;
    // RTLD_NOW makes an unresolved symbol fail here rather than on a later call.
    handle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) {
    const char* reason = dlerror();
    throw UserError(path + ": cannot load as a library: " + (reason ? reason : "unknown reason"));
  }
  for (const char* name : {"VSTPluginMain", "main"}) {
    if (void* symbol = dlsym(handle, name)) {
      entry = reinterpret_cast<EntryProc>(symbol);
      entryPointName = name;
      return;
    }
  }
  // The library is closed before throwing, since no destructor runs for an object whose
  // constructor throws.
  unload();
  throw UserError(path + ": not a VST 2 plug-in (exports neither VSTPluginMain nor main)");
}

PluginLibrary::~PluginLibrary() { unload(); }

void PluginLibrary::unload() {
  const InPluginCode call;
  dlclose(handle);
}

AEffect* PluginLibrary::createEffect(audioMasterCallback callback) const {
  AEffect* effect = nullptr;
  {
    const InPluginCode call;
    effect = entry(callback);
  }
  if (effect == nullptr)
    throw UserError(file + ": " + entryPointName + " returned no effect (null)");
  if (effect->magic != kEffectMagic) {
    throw UserError(file + ": effect record has the wrong magic " + fourCharText(effect->magic) +
                    " (expected " + fourCharText(kEffectMagic) + ")");
  }
  return effect;
}

}  // namespace vstrender
