// FeedbackLooper: the instrument. It carries the live parameter values, the
// loop engine and the program bank, and adapts the host's calls to them.
#pragma once

#include <atomic>
#include <optional>

#include "audio_effect_x.h"
#include "loop_engine.h"
#include "looper_program.h"
#include "plugin_facts.h"

using facts::kNumPrograms;

class FeedbackLooper : public AudioEffectX {
 public:
  explicit FeedbackLooper(audioMasterCallback host);
  ~FeedbackLooper() override;

  // True when construction got its program bank and its first loop buffer.
  bool isComplete() const;

  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  VstInt32 processEvents(VstEvents* events) override;
  void resume() override;
  void inputConnected(VstInt32 index, bool state) override;

  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void getParameterName(VstInt32 index, char* text) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;

  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  bool copyProgram(VstInt32 destination) override;

  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  VstInt32 canDo(char* text) override;

  // The engine of a complete instance.
  const quarvine::LoopEngine& loopEngine() const { return *engine; }

 private:
  // The live parameter values and the second-input flag are written from
  // whatever thread the host changes them in while the audio thread plays
  // a block: atomics, each read once at the start of a block. Relaxed
  // ordering is enough, as each is one value on its own; no lock, and on
  // every platform built plain loads and stores.
  static_assert(std::atomic<float>::is_always_lock_free);
  static_assert(std::atomic<bool>::is_always_lock_free);
  static constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

  std::atomic<float> feedback{0.0f};
  std::atomic<float> loopMix{0.0f};
  std::atomic<float> dryMix{0.0f};
  // Present in every complete instance, which is the only kind a host gets.
  std::optional<quarvine::LoopEngine> engine;
  LooperProgram* programs = nullptr;
  // Set once the host has said that it passes a second input.
  std::atomic<bool> secondInputConnected{false};
};
