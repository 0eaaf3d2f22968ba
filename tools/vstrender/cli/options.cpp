/*
 * Declares vstrender's command line with CLI11, parses it, then turns the collected strings into
 * the typed fields of Options. The render options form a group that excludes --info and --list.
 * Inside it, the input file and the generated-input options are sibling groups, of which at most
 * one may be used. The setup options exclude only --list. CLI11 enforces the groups and ranges
 * during parse, and the mode checks and the parsing of times, events, parameters and bits run
 * after it, so a group fault is reported before any fault in a value.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "audio_file.h"
#include "event_option.h"
#include "frame_time.h"
#include "help_format.h"
#include "time_value.h"
#include "user_error.h"

namespace vstrender {
namespace {

// Only these four exact spellings are taken; "Float" or "24bit" is a usage error.
SampleBits parseSampleBits(const std::string& text) {
  if (text == "16") return SampleBits::k16;
  if (text == "24") return SampleBits::k24;
  if (text == "32") return SampleBits::k32;
  if (text == "float") return SampleBits::kFloat;
  throw UsageError("--bits " + text + ": expected 16, 24, 32 or float");
}

ParameterSetting parseParameter(const std::string& text) {
  const std::string option = "--param " + text;
  // The last '=' splits the name from the value, so "a=b=0.5" names parameter "a=b". An '=' at the
  // start leaves no name and is refused.
  const size_t equals = text.rfind('=');
  if (equals == std::string::npos || equals == 0) {
    throw UsageError(option + ": expected NAME=VALUE or INDEX=VALUE, as in \"Dry Mix=1\" or 2=1");
  }
  ParameterSetting setting;
  setting.text = text;
  setting.parameter = text.substr(0, equals);
  std::string value = text.substr(equals + 1);
  // The time follows the first '@' of the value, so "Mix=0.5@2s" sets 0.5 at two seconds, while an
  // '@' in the name is never read as a time.
  const size_t at = value.find('@');
  if (at != std::string::npos) {
    setting.seconds = parseTime(value.substr(at + 1), option);
    value = value.substr(0, at);
  }
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  // strtod must use up the whole value and give a finite number, so "0.5x", an empty value, "inf"
  // and "nan" are all refused.
  if (value.empty() || *end != '\0' || !std::isfinite(number)) {
    throw UsageError(option + ": value '" + value + "' is not a number");
  }
  // A finite double beyond the float range, such as 1e39, is refused here rather than turning into
  // infinity in the cast below.
  if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
    throw UsageError(option + ": value '" + value + "' is beyond the range of a float");
  setting.value = static_cast<float>(number);
  return setting;
}

// CLI11 names an option group "[Option Group: NAME]" in its messages; the
// two it gives for a command line that breaks the groups' rules are put in
// the user's terms.
std::string plainMessage(const std::string& message) {
  // A message of the form "[Option Group: render] excludes --list" becomes "--list: the render
  // options do not apply (see --help)".
  const std::string groupStart = "[Option Group: ";
  const std::string excludes = "] excludes ";
  const size_t close = message.find(excludes);
  if (message.rfind(groupStart, 0) == 0 && close != std::string::npos) {
    return message.substr(close + excludes.size()) + ": the " +
           message.substr(groupStart.size(), close - groupStart.size()) +
           " options do not apply (see --help)";
  }
  // Every bracketed group name in the message is gathered and joined with "or"; two names A and B
  // give "give A or B, not both (see --help)".
  if (message.rfind("Requires at most 1 options", 0) == 0) {
    std::string groups;
    for (size_t at = message.find(groupStart); at != std::string::npos;
         at = message.find(groupStart, at)) {
      at += groupStart.size();
      const size_t end = message.find(']', at);
      groups += (groups.empty() ? "" : " or ") + message.substr(at, end - at);
    }
    return "give " + groups + ", not both (see --help)";
  }
  return message;
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  std::string signal, length, tail, bits;
  std::vector<std::string> events, parameters;
  // Rate and block size go through plain ints, and reach the optional fields only when their
  // options were used.
  int sampleRate = 0;
  int blockSize = 0;

  CLI::App app{"Renders audio and MIDI through a VST 2 plug-in, as a DAW would play it.",
               "vstrender"};
  app.footer(
      "Forms:\n"
      "  vstrender PLUGIN -o OUT.wav [-i IN.wav | --signal KIND] [--midi FILE] [--event "
      "TIME:MSG]...\n"
      "  vstrender PLUGIN --info\n"
      "  vstrender --list\n"
      "PLUGIN is a library's path, or a plug-in's name or file name without .so, looked up\n"
      "in the folders of VST_PATH and LXVST_PATH, else in ~/.vst, ~/.lxvst,\n"
      "/usr/local/lib/vst, /usr/lib/vst, /usr/local/lib/lxvst and /usr/lib/lxvst.\n"
      "TIME is seconds, as in 2, 4.5s or 250ms.");
  app.formatter(std::make_shared<SectionFormatter>());
  app.set_version_flag("--version", std::string("vstrender ") + VSTRENDER_VERSION);
  app.add_option("PLUGIN", options.plugin, "VST 2 plug-in: a library's path or a plug-in's name")
      ->type_name("PLUGIN");
  auto* info =
      app.add_flag("--info", options.info, "Print what a host learns about the plug-in, then exit");
  auto* list = app.add_flag("--list", options.list,
                            "List the plug-ins in the plug-in folders, each loaded in a child "
                            "process as a DAW's scanner does, then exit");
  app.add_flag("--json", options.json,
               "Print the list, the plug-in's facts or the render's summary as one JSON "
               "object on one line, with the notes and skipped libraries in it");

  // The options of a render, which --info and --list do not take.
  CLI::Option_group* render = app.add_option_group("render");
  render
      ->add_option(
          "-o,--output", options.outputPath,
          "Output audio file; its extension picks the format (.wav, .aiff, .flac, .ogg, ...)")
      ->type_name("FILE")
      ->group("Render");
  render
      ->add_option("--bits", bits,
                   "Output samples: 16, 24, 32 (integer, clipped at full scale) "
                   "or float (default; 24 for FLAC)")
      ->type_name("BITS")
      ->group("Render");
  // The input: a file or a generated signal, not both.
  CLI::Option_group* input = render->add_option_group("input");
  input->add_option_group("input file (-i)")
      ->add_option("-i,--input", options.inputPath, "Input audio file, mono or stereo")
      ->type_name("FILE")
      ->group("Input, a file or a generated signal");
  CLI::Option_group* generated =
      input->add_option_group("generated input (--signal, --channels, --length)");
  generated
      ->add_option("--signal", signal,
                   "Generated input: silence, sine[:HZ], noise or impulses[:TIME]")
      ->type_name("KIND")
      ->group("Input, a file or a generated signal");
  generated->add_option("--channels", options.channels, "Channels of the generated input (1 or 2)")
      ->check(CLI::Range(1, 2))
      ->type_name("N")
      ->group("Input, a file or a generated signal");
  generated
      ->add_option("--length", length,
                   "Length of the generated input (default: up to the last MIDI event)")
      ->type_name("TIME")
      ->group("Input, a file or a generated signal");
  // The two groups inside `input` count as its options, so -i together with any of --signal,
  // --channels or --length is refused, while using neither is allowed.
  input->require_option(0, 1);
  render->add_option("--tail", tail, "Time to go on rendering after the input ends (default 0)")
      ->type_name("TIME")
      ->group("Render");
  render->add_option("-m,--midi", options.midiPath, "Standard MIDI File (format 0 or 1) to play")
      ->type_name("FILE")
      ->group("Render");
  render
      ->add_option("-e,--event", events,
                   "MIDI event TIME:MSG[@CH]; MSG is ccN=V, noteN[=VEL], offN, pcN or bend=V")
      ->type_name("TIME:MSG")
      ->group("Render");
  render
      ->add_option("-p,--param", parameters,
                   "Set a parameter, by name or index, to VALUE before rendering, or at TIME "
                   "(at the first block that starts then or later); repeatable")
      ->type_name("NAME=VALUE[@TIME]")
      ->group("Render");
  // Only negatives are refused here; checkedProgram compares the number with the plug-in's program
  // count once the plug-in is loaded.
  render->add_option("--program", options.program, "Select this program before rendering")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N")
      ->group("Render");
  render
      ->add_option("--preset", options.presetPath,
                   "Load a program (.fxp) or bank (.fxb) file before rendering")
      ->type_name("FILE")
      ->group("Render");
  render
      ->add_option("--save-preset", options.savePresetPath,
                   "After rendering, save the current program as a .fxp file, or every "
                   "program as a bank if FILE ends in .fxb")
      ->type_name("FILE")
      ->group("Render");
  render
      ->add_flag("--compensate-latency", options.compensateLatency,
                 "Drop the plug-in's latency from the start of the output and render as much "
                 "longer, so that the output lines up with the input")
      ->group("Render");
  // A render option given together with --info or --list fails in parse, and plainMessage rewords
  // the message.
  render->excludes(info);
  render->excludes(list);

  // How the plug-in is set up, for a render and for --info.
  CLI::Option_group* setup = app.add_option_group("plug-in setup");
  auto* rate = setup
                   ->add_option("-r,--rate", sampleRate,
                                "Sample rate in Hz (default: the input file's, else 44100)")
                   ->check(CLI::Range(kMinSampleRate, kMaxSampleRate))
                   ->type_name("HZ")
                   ->group("Plug-in setup");
  auto* blockSizeOption =
      setup->add_option("-b,--block-size", blockSize, "Frames per process call (default 512)")
          ->check(CLI::Range(1, kMaxBlockSize))
          ->type_name("N")
          ->group("Plug-in setup");
  // The setup options serve --info as well, so only --list excludes them.
  setup->excludes(list);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests come as ParseErrors with exit code 0; app.exit prints them, and
    // the caller gets no Options.
    if (e.get_exit_code() == 0) {
      app.exit(e);
      return std::nullopt;
    }
    throw UsageError(plainMessage(e.what()));
  }

  // --list returns before every later check and conversion, since it takes no plug-in and no
  // render settings.
  if (options.list) {
    if (!options.plugin.empty()) throw UsageError("--list takes no PLUGIN");
    return options;
  }
  // Without --list, an output or --info is needed, and then a plug-in; "vstrender foo" alone fails
  // on the missing output.
  if (!options.info && options.outputPath.empty()) {
    throw UsageError("give --output FILE, --info or --list (see --help)");
  }
  if (options.plugin.empty()) {
    throw UsageError("give a VST 2 plug-in, by path or by name (see --help)");
  }
  // The collected strings are converted only now, after the mode checks, and each parser throws a
  // UsageError naming its option.
  if (!bits.empty()) options.bits = parseSampleBits(bits);
  if (!signal.empty()) options.signal = parseSignalOption(signal);
  if (!length.empty()) options.lengthSeconds = parseTime(length, "--length");
  if (!tail.empty()) options.tailSeconds = parseTime(tail, "--tail");
  for (const std::string& text : events) options.events.push_back(parseEventOption(text));
  for (const std::string& text : parameters) options.parameters.push_back(parseParameter(text));
  // An Option tests true only when it was used, so the unset ints never reach Options and the
  // defaults are chosen later.
  if (*rate) options.sampleRate = sampleRate;
  if (*blockSizeOption) options.blockSize = blockSize;
  return options;
}

}  // namespace vstrender
