// Each LV2 plug-in in jalv, the LV2 reference host, on a JACK server of the
// test's own: it loads, its audio and MIDI ports appear under their
// symbols, and jalv ends cleanly when asked to, taking its ports with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "child_process.h"
#include "daw_fixture.h"
#include "instrument_facts.h"
#include "jack_server.h"
#include "lv2_ports.h"

namespace quarvine::testing {
namespace {

using namespace std::chrono_literals;

class Jalv : public ::testing::TestWithParam<int32_t> {};

TEST_P(Jalv, LoadsThePluginShowsItsPortsAndEndsCleanly) {
  const facts::Lv2PluginFacts& plugin = facts::kLv2Plugins[GetParam() - 1];
  TempDir work;
  JackServer jack(work.root());
  ASSERT_TRUE(jack.ready()) << jack.log();

  // jalv makes a JACK port of each audio and MIDI port, named by symbol.
  const std::string client = "quarvine";
  std::vector<std::string> expected;
  for (const lv2::PortFacts& port : lv2::kSharedPorts) {
    if (port.kind != lv2::PortKind::kControlIn) expected.push_back(client + ":" + port.symbol);
  }
  for (int32_t input = 0; input < plugin.numInputs; ++input) {
    expected.push_back(client + ":" + facts::inputPins(plugin.numInputs)[input].symbol);
  }
  std::sort(expected.begin(), expected.end());
  auto clientPorts = [&] {
    std::vector<std::string> ports;
    for (const std::string& port : jack.ports()) {
      if (port.rfind(client + ":", 0) == 0) ports.push_back(port);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
  };

  std::vector<std::string> environment = jack.environment();
  environment.push_back(lv2PathVariable());
  // jalv reads commands from its input and ends at its end: it stays open.
  BackgroundProcess jalv({"jalv", "-n", client, "-x", plugin.uri}, work.path("jalv.log"),
                         environment, true);
  EXPECT_TRUE(waitUntil([&] { return clientPorts() == expected || !jalv.running(); }, 10s));
  EXPECT_EQ(clientPorts(), expected) << jalv.log();

  jalv.signal(SIGINT);
  EXPECT_EQ(jalv.waitFor(5s), 0) << jalv.log();
  EXPECT_TRUE(clientPorts().empty());
}

INSTANTIATE_TEST_SUITE_P(Plugins, Jalv, ::testing::Values(1, 2), [](const auto& paramInfo) {
  return std::string(paramInfo.param == 2 ? "Stereo" : "Mono");
});

}  // namespace
}  // namespace quarvine::testing
