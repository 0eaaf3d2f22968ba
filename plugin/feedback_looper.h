// FeedbackLooper: the instrument as a VST 2 plug-in. It adapts the host's
// calls to the instrument, which holds everything that plays.
#pragma once

#include "audio_effect_x.h"
#include "instrument.h"
#include "instrument_facts.h"

namespace facts = quarvine::facts;
// The parameter numbers and counts a host knows the plug-in by.
using facts::kDryMix;
using facts::kFeedback;
using facts::kLoopMix;
using facts::kNumParams;
using facts::kNumPrograms;

class FeedbackLooper : public AudioEffectX {
 public:
  // Around an engine already prepared (LoopEngine::create), so that an
  // instance is whole once constructed.
  FeedbackLooper(audioMasterCallback host, quarvine::LoopEngine engine);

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

  const quarvine::LoopEngine& loopEngine() const { return instrument.loopEngine(); }

 private:
  quarvine::Instrument instrument;
};
