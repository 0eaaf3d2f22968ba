// The resident memory that one instance of a plug-in adds, mono and stereo:
// loaded as a host loads it, created, resumed, and played one block.
//   instance_memory PLUGIN.so
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "aeffect.h"

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

long residentKilobytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  long kilobytes = -1;
  char line[256];
  while (status && std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) break;
  }
  if (status) std::fclose(status);
  return kilobytes;
}

long instanceKilobytes(AEffect* (*pluginMain)(audioMasterCallback), bool stereo) {
  std::vector<float> left(512, 0.25f), right(512, -0.25f), first(512), second(512);
  const long before = residentKilobytes();
  AEffect* effect = pluginMain(hostCallback);
  if (effect == nullptr) return -1;
  if (stereo) effect->dispatcher(effect, effConnectInput, 1, 1, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {first.data(), second.data()};
  effect->processReplacing(effect, inputs, outputs, 512);
  return residentKilobytes() - before;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: instance_memory PLUGIN.so\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto pluginMain = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "main"));
  if (pluginMain == nullptr) {
    std::fprintf(stderr, "no entry main in %s\n", argv[1]);
    return 1;
  }
  // Instances stay open: each one's memory is measured on top of the last.
  std::printf("mono instance: %ld kB resident\n", instanceKilobytes(pluginMain, false));
  std::printf("stereo instance: %ld kB resident\n", instanceKilobytes(pluginMain, true));
  return 0;
}
