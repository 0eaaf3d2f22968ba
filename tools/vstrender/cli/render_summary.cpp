/*
 * Turns a finished render's outcome into either one line of text or one JSON object. The text
 * starts from the level summary and adds a segment only for clipping, nonzero latency or
 * out-of-range parameter values. The JSON always writes every field, with one object per output
 * channel carrying peak and RMS both as linear levels and in dBFS.
 */
#include "render_summary.h"

#include <cmath>

#include "json_writer.h"
#include "text.h"

namespace vstrender {
namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  // Joins items with commas; for example, {"a=2", "b=-1"} gives "a=2, b=-1", and an empty list
  // gives "".
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// Decibels relative to full scale; null in JSON for silence.
double decibels(double level) { return 20.0 * std::log10(level); }

}  // namespace

std::string summaryText(const RenderOutcome& outcome) {
  std::string line = outcome.levels.summary(outcome.output, outcome.sampleRate);
  if (outcome.clippedSamples > 0)
    line += " | " + std::to_string(outcome.clippedSamples) + " samples clipped";
  // The latency segment appears only when the plug-in reported a nonzero latency.
  if (outcome.report.latency != 0) {
    line += " | latency " + std::to_string(outcome.report.latency) + " samples, " +
            (outcome.latencyCompensated ? "compensated" : "not compensated (--compensate-latency)");
  }
  if (!outcome.valuesOutsideRange.empty()) {
    line += " | parameter values outside 0 to 1 passed on: " + joined(outcome.valuesOutsideRange);
  }
  return displayText(line);
}

std::string summaryJson(const RenderOutcome& outcome) {
  const SignalStats& levels = outcome.levels;
  JsonWriter json;
  json.beginObject()
      .field("output", outcome.output)
      .field("seconds", static_cast<double>(levels.frames()) / outcome.sampleRate)
      .field("frames", levels.frames())
      .field("sample_rate", outcome.sampleRate);
  json.key("outputs").beginArray();
  for (int c = 0; c < levels.channels(); ++c) {
    json.beginObject()
        .field("peak", levels.peak(c))
        .field("peak_dbfs", decibels(levels.peak(c)))
        .field("rms", levels.rms(c))
        .field("rms_dbfs", decibels(levels.rms(c)))
        .field("non_finite_samples", levels.nonFinite(c))
        .endObject();
  }
  json.endArray()
      .field("clipped_samples", outcome.clippedSamples)
      .field("latency_samples", static_cast<int64_t>(outcome.report.latency))
      .field("latency_compensated", outcome.latencyCompensated)
      .field("inputs_passed", outcome.report.inputsPassed)
      .field("events_sent", outcome.report.eventsSent)
      .field("events_past_end", outcome.report.eventsPastEnd)
      .field("automation_past_end", outcome.report.changesPastEnd);
  json.key("parameter_values_outside_0_to_1").beginArray();
  for (const std::string& setting : outcome.valuesOutsideRange) json.value(setting);
  json.endArray().key("notes").beginArray();
  for (const std::string& note : outcome.notes) json.value(note);
  json.endArray().endObject();
  return json.text();
}

}  // namespace vstrender
