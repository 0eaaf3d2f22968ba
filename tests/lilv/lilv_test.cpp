// The LV2 bundle as lilv, the library most LV2 hosts are built on, finds it
// through LV2_PATH: both plug-ins with their ports, defaults, ranges and
// "Basic" preset as the facts give them, instantiated by lilv and playing
// the VST 2 plug-in's bits.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/urid/urid.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "lv2_fixture.h"
#include "lv2_ports.h"
#include "performance.h"

namespace quarvine::lv2test {
namespace {

// A lilv world that sees the built bundle and nothing else.
class LilvWorld {
 public:
  LilvWorld() {
    // The overwrite flag 1 replaces any LV2_PATH already set. It must be set before
    // lilv_world_load_all reads the path, or other bundles would load too.
    setenv("LV2_PATH", QUARVINE_LV2_PATH, 1);
    world = lilv_world_new();
    lilv_world_load_all(world);
  }
  // Every URI node made through uri is freed before the world it came from.
  ~LilvWorld() {
    for (LilvNode* node : nodes) lilv_node_free(node);
    lilv_world_free(world);
  }
  // A copy would free the same world and nodes twice.
  LilvWorld(const LilvWorld&) = delete;
  LilvWorld& operator=(const LilvWorld&) = delete;

  // A URI node that lives as long as the world.
  const LilvNode* uri(const char* text) {
    // Each call allocates a new node, even for text already asked for, and keeps it until the
    // world is destroyed.
    nodes.push_back(lilv_new_uri(world, text));
    return nodes.back();
  }
  const LilvPlugin* plugin(const char* pluginUri) {
    // The result is null when no loaded bundle holds the URI.
    return lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri(pluginUri));
  }

  ::LilvWorld* world;

 private:
  std::vector<LilvNode*> nodes;
};

// The parameter is the plug-in's input count: 1 is mono and 2 is stereo.
class LilvHost : public Lv2PluginTest, public testing::WithParamInterface<int32_t> {
 protected:
  // Parameter 1 reads kLv2Plugins[0], the mono entry.
  const facts::Lv2PluginFacts& facts() const { return facts::kLv2Plugins[GetParam() - 1]; }
  // The facts of port `index` of this plug-in.
  lv2::PortFacts portFacts(uint32_t index) const {
    // Ports below kFirstInputPort are shared by both plug-ins. From there, audio inputs count from
    // 0, so index kFirstInputPort + 1 is the stereo plug-in's second input.
    return index < lv2::kFirstInputPort
               ? lv2::kSharedPorts[index]
               : lv2::inputPort(GetParam(), static_cast<int32_t>(index - lv2::kFirstInputPort));
  }

  // The fixture is built anew for each test, so every test gets its own world.
  LilvWorld lilv;
};

TEST_P(LilvHost, FindsThePluginInTheBundleWithItsNameAndFeatures) {
  const LilvPlugin* plugin = lilv.plugin(facts().uri);
  ASSERT_NE(plugin, nullptr) << "not found through LV2_PATH=" << QUARVINE_LV2_PATH;
  EXPECT_TRUE(lilv_plugin_verify(plugin));
  LilvNode* name = lilv_plugin_get_name(plugin);
  EXPECT_STREQ(lilv_node_as_string(name), facts().name);
  lilv_node_free(name);

  // lilv_file_uri_parse returns a newly allocated path, which is released with lilv_free.
  char* libraryPath =
      lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_library_uri(plugin)), nullptr);
  EXPECT_EQ(std::string(libraryPath), QUARVINE_LV2_LIBRARY);
  lilv_free(libraryPath);

  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  // The URID map must be the plug-in's only required feature.
  ASSERT_EQ(lilv_nodes_size(required), 1u);
  EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(required)), LV2_URID__map);
  lilv_nodes_free(required);
  EXPECT_TRUE(lilv_plugin_has_feature(plugin, lilv.uri(LV2_CORE__hardRTCapable)));
}

TEST_P(LilvHost, PortsAreThoseOfTheFactsWithTheirDefaultsAndRanges) {
  const LilvPlugin* plugin = lilv.plugin(facts().uri);
  ASSERT_NE(plugin, nullptr);
  const uint32_t count = lilv_plugin_get_num_ports(plugin);
  // The port count is the shared ports plus one port per audio input.
  ASSERT_EQ(count, lv2::kFirstInputPort + static_cast<uint32_t>(GetParam()));
  // Loaded as numbers, not merely validated: a default written as a string
  // would pass lv2_validate but read here as 0.
  std::vector<float> minimum(count), maximum(count), defaults(count);
  lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());

  for (uint32_t index = 0; index < count; ++index) {
    SCOPED_TRACE(index);
    const lv2::PortFacts expected = portFacts(index);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), expected.symbol);
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_STREQ(lilv_node_as_string(name), expected.name);
    lilv_node_free(name);

    const bool input = lilv_port_is_a(plugin, port, lilv.uri(LV2_CORE__InputPort));
    const bool output = lilv_port_is_a(plugin, port, lilv.uri(LV2_CORE__OutputPort));
    // Only audio outputs are outputs; MIDI, control and audio inputs are all inputs.
    EXPECT_EQ(input, expected.kind != lv2::PortKind::kAudioOut);
    EXPECT_EQ(output, expected.kind == lv2::PortKind::kAudioOut);
    switch (expected.kind) {
      case lv2::PortKind::kMidiIn:
        EXPECT_TRUE(lilv_port_is_a(plugin, port, lilv.uri(LV2_ATOM__AtomPort)));
        EXPECT_TRUE(lilv_port_supports_event(plugin, port, lilv.uri(LV2_MIDI__MidiEvent)));
        // The MIDI port must also be the one designated as the control input.
        EXPECT_EQ(lilv_plugin_get_port_by_designation(plugin, lilv.uri(LV2_CORE__InputPort),
                                                      lilv.uri(LV2_CORE__control)),
                  port);
        {
          LilvNode* size = lilv_port_get(plugin, port, lilv.uri(LV2_RESIZE_PORT__minimumSize));
          // The ASSERT stops the case before a missing minimumSize could be read and freed as
          // null.
          ASSERT_NE(size, nullptr);
          EXPECT_EQ(lilv_node_as_int(size), facts::kLv2MidiBufferBytes);
          lilv_node_free(size);
        }
        break;
      case lv2::PortKind::kControlIn:
        EXPECT_TRUE(lilv_port_is_a(plugin, port, lilv.uri(LV2_CORE__ControlPort)));
        EXPECT_EQ(defaults[index], facts::kParameters[expected.parameter].defaultValue);
        EXPECT_EQ(minimum[index], 0.0f);
        EXPECT_EQ(maximum[index], 1.0f);
        break;
      case lv2::PortKind::kAudioOut:
      case lv2::PortKind::kAudioIn:
        EXPECT_TRUE(lilv_port_is_a(plugin, port, lilv.uri(LV2_CORE__AudioPort)));
        break;
    }
  }
}

// The URID map lilv's state functions ask for.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
  // The handle is the UridMap placed in the LV2_URID_Map below.
  return static_cast<UridMap*>(handle)->map(uri);
}

TEST_P(LilvHost, TheBasicPresetHoldsTheDefaults) {
  const LilvPlugin* plugin = lilv.plugin(facts().uri);
  ASSERT_NE(plugin, nullptr);
  LilvNodes* presets = lilv_plugin_get_related(plugin, lilv.uri(LV2_PRESETS__Preset));
  // Exactly one preset is related to each plug-in.
  ASSERT_EQ(lilv_nodes_size(presets), 1u);
  const LilvNode* preset = lilv_nodes_get_first(presets);
  EXPECT_STREQ(lilv_node_as_uri(preset), facts().presetUri);
  // The preset resource is loaded first, so its port values are in the world when the state is
  // built from it.
  lilv_world_load_resource(lilv.world, preset);

  LV2_URID_Map map{&urids, mapUri};
  LilvState* state = lilv_state_new_from_world(lilv.world, &map, preset);
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(lilv_state_get_label(state), facts::kDefaultProgramName);
  std::map<std::string, float> values;
  struct Sink {
    std::map<std::string, float>* values;
    LV2_URID floatType;
  } sink{&values, urids.map(LV2_ATOM__Float)};
  lilv_state_emit_port_values(
      state,
      [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
        const auto* into = static_cast<Sink*>(user);
        if (type == into->floatType && size == sizeof(float)) {
          (*into->values)[symbol] = *static_cast<const float*>(value);
        }
      },
      &sink);
  std::map<std::string, float> expected;
  for (const facts::ParameterFacts& parameter : facts::kParameters) {
    expected[parameter.symbol] = parameter.defaultValue;
  }
  // Map equality needs the same symbols with exactly the default values, and no extra ports.
  EXPECT_EQ(values, expected);
  lilv_state_free(state);
  lilv_nodes_free(presets);
}

// Both buffer layouts render the same performance through the VST 2 plug-in and through a
// lilv-made instance. The two results must agree sample for sample.
TEST_P(LilvHost, AnInstanceLilvMakesPlaysTheVstPluginsBits) {
  const LilvPlugin* plugin = lilv.plugin(facts().uri);
  ASSERT_NE(plugin, nullptr);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "apart");
    const Performance performance = makePerformance(11, GetParam(), false);
    AEffect* effect = vstInstance(GetParam());
    ASSERT_NE(effect, nullptr);
    const Rendered expected = playVst(effect, performance);

    // The instance runs at 44100 with the fixture's features, which supply the URID map.
    LilvInstance* made = lilv_plugin_instantiate(plugin, 44100.0, urids.features());
    ASSERT_NE(made, nullptr);
    Rendered played;
    {
      // The wrapper's block ends before lilv_instance_free releases the instance the wrapper was
      // built on.
      Lv2Instance instance(lilv_instance_get_descriptor(made), lilv_instance_get_handle(made));
      instance.activate();
      played = playLv2(instance, urids, performance, inPlace);
      instance.deactivate();
    }
    lilv_instance_free(made);
    // -1 is expected when the two renders match throughout.
    EXPECT_EQ(firstDifference(played.first, expected.first), -1);
    EXPECT_EQ(firstDifference(played.second, expected.second), -1);
  }
}

// Parameter 2 names the stereo cases and any other value the mono ones.
INSTANTIATE_TEST_SUITE_P(Plugins, LilvHost, testing::Values(1, 2), [](const auto& paramInfo) {
  return std::string(paramInfo.param == 2 ? "Stereo" : "Mono");
});

}  // namespace
}  // namespace quarvine::lv2test
