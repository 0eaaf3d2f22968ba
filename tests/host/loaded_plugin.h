// The built plug-in, loaded as a host loads it. Tests reach it only through
// its exported entry and the records that the entry returns.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/fake_host.h"
#include "aeffect.h"
#include "vst_calls.h"

typedef AEffect* (*PluginMain)(audioMasterCallback);

// A host answer to the version query; any answer but 0 lets `main` proceed.
constexpr VstIntPtr kHostVersion = 2400;

// The platform's dynamic-library loader, as hosts call it.
#if defined(_WIN32)
inline void* openLibrary(const char* path) { return LoadLibraryA(path); }
inline void* findEntry(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
inline void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
inline std::string loaderError() { return "Windows error " + std::to_string(GetLastError()); }
// Windows hosts look for VSTPluginMain first.
constexpr const char* kEntryName = "VSTPluginMain";
#else
inline void* openLibrary(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
inline void* findEntry(void* library, const char* name) { return dlsym(library, name); }
inline void closeLibrary(void* library) { dlclose(library); }
inline std::string loaderError() {
  const char* error = dlerror();
  return error ? error : "";
}
constexpr const char* kEntryName = "main";
#endif

class LoadedPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeHost::reset(kHostVersion);
    library = openLibrary(QUARVINE_PLUGIN_PATH);
    ASSERT_NE(library, nullptr) << loaderError();
    pluginMain = reinterpret_cast<PluginMain>(findEntry(library, kEntryName));
    ASSERT_NE(pluginMain, nullptr) << loaderError();
  }

  // Closes whatever a test left open, then unloads the library.
  void TearDown() override {
    while (!openEffects.empty()) close(openEffects.back());
    if (library) closeLibrary(library);
  }

  AEffect* create() {
    AEffect* effect = pluginMain(FakeHost::callback);
    if (effect) openEffects.push_back(effect);
    return effect;
  }

  VstIntPtr close(AEffect* effect) {
    openEffects.erase(std::find(openEffects.begin(), openEffects.end(), effect));
    return dispatch(effect, effClose);
  }

  void* library = nullptr;
  PluginMain pluginMain = nullptr;
  std::vector<AEffect*> openEffects;
};
