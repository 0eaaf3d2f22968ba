// The library's one exported function.
#include "create_instance.h"

namespace {

AEffect* createInstance(audioMasterCallback audioMaster) {
  // Without a host to answer the version query there is no instance.
  if (audioMaster == nullptr) return nullptr;
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  AudioEffect* effect = createEffectInstance(audioMaster);
  return effect ? effect->getAeffect() : nullptr;
}

}  // namespace

#if defined(_WIN32)

// exports.def exports this function as VSTPluginMain and as main.
extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);

extern "C" QUARVINE_HOST_ENTRY AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  return createInstance(audioMaster);
}

#else

// A C++ function cannot be called main with this signature, so it has
// another name and the symbol name main.
extern "C" __attribute__((visibility("default"))) AEffect* pluginMain(
    audioMasterCallback audioMaster) __asm__("main");

QUARVINE_HOST_ENTRY AEffect* pluginMain(audioMasterCallback audioMaster) {
  return createInstance(audioMaster);
}

#endif
