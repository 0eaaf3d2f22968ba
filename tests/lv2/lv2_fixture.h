// Both built plug-ins loaded as their hosts load them: the VST 2 library
// through its entry, the LV2 bundle's library through lv2_descriptor.
#pragma once

#include <gtest/gtest.h>

#include "instrument_facts.h"
#include "loaded_plugin.h"
#include "lv2_host.h"

namespace quarvine::lv2test {

class Lv2PluginTest : public LoadedPluginTest {
 protected:
  void SetUp() override {
    LoadedPluginTest::SetUp();
    ASSERT_TRUE(lv2Library.loaded()) << QUARVINE_LV2_LIBRARY;
  }

  // The LV2 plug-in with this many inputs, as facts name it.
  const LV2_Descriptor* lv2Plugin(int32_t numInputs) const {
    return lv2Library.descriptor(facts::kLv2Plugins[numInputs - 1].uri);
  }

  // A VST 2 instance set up as a host sets one up for this many inputs.
  AEffect* vstInstance(int32_t numInputs) {
    AEffect* effect = create();
    if (effect == nullptr) return nullptr;
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effect, effSetBlockSize, 0, 4096);
    if (numInputs == 2) dispatch(effect, effConnectInput, 1, 1);
    dispatch(effect, effMainsChanged, 0, 1);
    return effect;
  }

  Lv2Library lv2Library{QUARVINE_LV2_LIBRARY};
  UridMap urids;
};

}  // namespace quarvine::lv2test
