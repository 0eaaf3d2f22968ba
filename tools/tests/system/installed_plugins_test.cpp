// The scanner and the name lookup against the plug-ins that Debian's
// dpf-plugins-vst and lsp-plugins-vst install in /usr/lib/vst.
#include <gtest/gtest.h>

#include "plugin_scan.h"
#include "plugin_search.h"
#include "test_support.h"

namespace vstrender {
namespace {

// Paths where the Debian packages install these libraries; each test requires its files first,
// failing in CI and skipping elsewhere when one is absent.
constexpr const char* kKars = "/usr/lib/vst/Kars-vst.so";
constexpr const char* kFreeverb = "/usr/lib/vst/MaFreeverb-vst.so";
constexpr const char* kProM = "/usr/lib/vst/ProM.vst/ProM.so";
constexpr const char* kCompressor = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";

TEST(InstalledPluginsTest, ScanTellsInstrumentsFromEffects) {
  VSTRENDER_REQUIRE_FILE(kKars, "dpf-plugins-vst");
  VSTRENDER_REQUIRE_FILE(kCompressor, "lsp-plugins-vst");
  // Each expected line gives the name, vendor, unique ID, kind, input and output counts and MIDI
  // input, so one instrument and two effects check both kinds.
  const std::pair<std::string, std::string> cases[] = {
      {kKars, "\"Kars\" by \"falkTX\", 'DKrs', instrument, 0 in, 1 out, MIDI input"},
      {kFreeverb, "\"MaFreeverb\" by \"DISTRHO\", 'DMfv', effect, 1 in, 1 out, no MIDI input"},
      {kCompressor,
       "\"Compressor Stereo\" by \"LSP VST\", 'unsc', effect, 2 in, 2 out, no MIDI input"},
  };
  // The scan's line starts with the library path and a colon, then the facts.
  for (const auto& [path, facts] : cases) {
    EXPECT_EQ(scanResultLine(scanLibrary(path)), path + ": " + facts);
  }
}

TEST(InstalledPluginsTest, NamesMeanTheInstalledLibraries) {
  VSTRENDER_REQUIRE_FILE(kProM, "dpf-plugins-vst");
  VSTRENDER_REQUIRE_FILE(kCompressor, "lsp-plugins-vst");
  // The search uses /usr/lib/vst as its folder, with the other two fields empty.
  const SearchEnvironment environment{"/usr/lib/vst", std::nullopt, ""};
  // The lookup ignores case, and a space matches the hyphen of compressor-stereo.so; "prom" also
  // finds a library inside the ProM.vst folder.
  EXPECT_EQ(resolvePlugin("prom", environment).path, kProM);
  EXPECT_EQ(resolvePlugin("compressor STEREO", environment).path, kCompressor);
}

}  // namespace
}  // namespace vstrender
