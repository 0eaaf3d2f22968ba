#include "feedback_looper.h"

#include <new>
#include <optional>
#include <utility>

#include "create_instance.h"

FeedbackLooper::FeedbackLooper(audioMasterCallback host, quarvine::LoopEngine engine)
    : AudioEffectX(host, kNumPrograms, kNumParams), instrument(std::move(engine)) {
  // Only an instance made for a host states its pins, flags and identity;
  // one made without a host callback, as no host makes one, keeps the base
  // record's defaults.
  if (host) {
    setNumInputs(facts::kNumInputs);
    setNumOutputs(facts::kNumOutputs);
    canProcessReplacing(true);
    hasVu(false);
    hasClip(false);
    setUniqueID(facts::kUniqueId);
  }
}

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
  // Without its loop's storage there is no instance: the host gets none.
  std::optional<quarvine::LoopEngine> engine = quarvine::LoopEngine::create();
  if (!engine) return nullptr;
  return new (std::nothrow) FeedbackLooper(audioMaster, std::move(*engine));
}

// The accumulating entry is not supported: it leaves outputs and loop alone.
void FeedbackLooper::process(float**, float**, VstInt32) {}

void FeedbackLooper::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  // Many hosts pass exactly as many input pointers as the plug-in declares,
  // which is one. The second entry is read only once the host has said that
  // it passes a second input; until then every block is one channel.
  const float* secondInput = instrument.secondInputConnected() ? inputs[1] : nullptr;
  instrument.play({inputs[0], secondInput, outputs[0], outputs[1]}, sampleFrames,
                  instrument.levels());
}

void FeedbackLooper::inputConnected(VstInt32 index, bool state) {
  if (index == 1) instrument.connectSecondInput(state);
}

// Every event of the list acts at once, before the next block, whatever its
// deltaFrames: hosts have always sent this plug-in's events so.
VstInt32 FeedbackLooper::processEvents(VstEvents* events) {
  VstEvent* const* list = events->events;
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = list[i];
    // An empty slot in the host's list is skipped like an event of another kind.
    if (event == nullptr || event->type != kVstMidiType) continue;
    const char* bytes = reinterpret_cast<const VstMidiEvent*>(event)->midiData;
    instrument.handleMidi(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                          static_cast<uint8_t>(bytes[2]));
  }
  return 1;
}

// Every resume asks the host again to deliver MIDI; the loop plays on.
void FeedbackLooper::resume() { wantEvents(1); }
