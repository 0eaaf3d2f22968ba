/*
 * Gives AudioEffectX its constructor and destructor, the default answers of the hooks that its
 * dispatcher reaches, and four flag setters. Most hooks answer 0, false or null, which the
 * dispatcher hands to the host as a refusal or an empty answer; a plug-in overrides only those it
 * supports. The answer of getPlugCategory follows the synth flag set through isSynth.
 */
#include "audio_effect_x.h"

AudioEffectX::AudioEffectX(audioMasterCallback host, VstInt32 programCount, VstInt32 paramCount)
    : AudioEffect(host, programCount, paramCount) {}

AudioEffectX::~AudioEffectX() = default;

// Defaults of the hooks that the host's requests 25 to 58 reach.

VstInt32 AudioEffectX::processEvents(VstEvents*) { return 0; }

// By default every parameter may be automated, so the host receives 1 for any index.
bool AudioEffectX::canParameterBeAutomated(VstInt32) { return true; }

bool AudioEffectX::string2parameter(VstInt32, char*) { return false; }

float AudioEffectX::getChannelParameter(VstInt32, VstInt32) { return 0.0f; }

// One category, so hosts see a single program bank.
VstInt32 AudioEffectX::getNumCategories() { return 1; }

bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }

bool AudioEffectX::copyProgram(VstInt32) { return false; }

void AudioEffectX::inputConnected(VstInt32, bool) {}

void AudioEffectX::outputConnected(VstInt32, bool) {}

bool AudioEffectX::getInputProperties(VstInt32, VstPinProperties*) { return false; }

bool AudioEffectX::getOutputProperties(VstInt32, VstPinProperties*) { return false; }

// The category follows the flags: after isSynth(true) sets bit 8, the answer is kPlugCategSynth
// (2); otherwise it is kPlugCategUnknown (0), and never kPlugCategEffect.
VstInt32 AudioEffectX::getPlugCategory() {
  return (effectRecord.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

VstInt32 AudioEffectX::reportCurrentPosition() { return 0; }

float* AudioEffectX::reportDestinationBuffer() { return nullptr; }

bool AudioEffectX::offlineNotify(void*, VstInt32, bool) { return false; }

bool AudioEffectX::offlinePrepare(void*, VstInt32) { return false; }

bool AudioEffectX::offlineRun(void*, VstInt32) { return false; }

VstInt32 AudioEffectX::offlineGetNumPasses() { return 0; }

VstInt32 AudioEffectX::offlineGetNumMetaPasses() { return 0; }

bool AudioEffectX::processVariableIo(void*) { return false; }

bool AudioEffectX::setSpeakerArrangement(void*, void*) { return false; }

// Stores both values directly: a host's combined notice does not run the
// instrument's own setBlockSize or setSampleRate.
void AudioEffectX::setBlockSizeAndSampleRate(VstInt32 newBlockSize, float newSampleRate) {
  // The dispatcher answers 1 after this call, whatever the values are.
  blockSize = newBlockSize;
  sampleRate = newSampleRate;
}

bool AudioEffectX::setBypass(bool) { return false; }

bool AudioEffectX::getEffectName(char*) { return false; }

bool AudioEffectX::getErrorText(char*) { return false; }

bool AudioEffectX::getVendorString(char*) { return false; }

bool AudioEffectX::getProductString(char*) { return false; }

VstInt32 AudioEffectX::getVendorVersion() { return 0; }

VstIntPtr AudioEffectX::vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }

VstInt32 AudioEffectX::canDo(char*) { return 0; }

void* AudioEffectX::getIcon() { return nullptr; }

bool AudioEffectX::setViewPosition(VstInt32, VstInt32) { return false; }

// No tail by default; the host gets 0 for effGetTailSize.
VstInt32 AudioEffectX::getGetTailSize() { return 0; }

VstInt32 AudioEffectX::fxIdle() { return 0; }

bool AudioEffectX::getParameterProperties(VstInt32, void*) { return false; }

// The default false reaches the host as 1, because the dispatcher inverts this answer.
bool AudioEffectX::keysRequired() { return false; }

// The dispatcher passes this 2 on as the answer to effGetVstVersion.
VstInt32 AudioEffectX::getVstVersion() { return 2; }

// Flag setters of the extended base.

void AudioEffectX::wantAsyncOperation(bool state) { setFlag(effFlagsExtIsAsync, state); }

void AudioEffectX::hasExternalBuffer(bool state) { setFlag(effFlagsExtHasBuffer, state); }

// Besides setting the flag bit, this changes what getPlugCategory answers.
void AudioEffectX::isSynth(bool state) { setFlag(effFlagsIsSynth, state); }

void AudioEffectX::noTail(bool state) { setFlag(effFlagsNoSoundInStop, state); }
