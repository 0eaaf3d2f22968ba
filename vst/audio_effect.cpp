/*
 * Builds the effect record that a host holds and routes every call through it back to the owning
 * AudioEffect. The constructor zeroes the record and fills in the magic, five entry functions,
 * default pin counts and an identifier. It also stores this in the object field. Each entry
 * function reads that field back and calls the matching virtual member, so a plug-in overrides
 * members rather than entry points. The other members are the base's defaults: empty texts, zero
 * answers, and setters that write into the record or into sampleRate and blockSize.
 */
#include "audio_effect.h"

#include <cstring>

namespace {

// A record's identifier until the plug-in sets its own: 'NoEf', "no effect",
// which marks a record that no plug-in has made its own.
constexpr VstInt32 kDefaultUniqueId = fourCharCode('N', 'o', 'E', 'f');
// The record's pins until a plug-in sets its own: the base's defaults for
// any plug-in, which hosts of old expect, not any one plug-in's counts.
constexpr VstInt32 kDefaultNumInputs = 1;
constexpr VstInt32 kDefaultNumOutputs = 2;

// Holds only for records made by the constructor below, whose object field points back at the
// instance.
AudioEffect* instanceOf(AEffect* effect) { return static_cast<AudioEffect*>(effect->object); }

QUARVINE_HOST_ENTRY VstIntPtr dispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt) {
  AudioEffect* instance = instanceOf(effect);
  if (opcode == effClose) {
    // Closing ends the instance: after the dispatcher has seen the request,
    // the instance is destroyed and the host holds a dangling record.
    instance->dispatcher(opcode, index, value, ptr, opt);
    // With the dispatchers shown, effClose reaches close(), so close runs before the destructor.
    // The dispatcher's answer is dropped and 1 is returned, so nothing of the deleted instance is
    // read.
    delete instance;
    return 1;
  }
  // A virtual call: AudioEffectX replaces it to handle requests 25 to 58 first.
  return instance->dispatcher(opcode, index, value, ptr, opt);
}

// process is pure virtual in the base, so every plug-in supplies what this entry reaches.
QUARVINE_HOST_ENTRY void processEntry(AEffect* effect, float** inputs, float** outputs,
                                      VstInt32 sampleFrames) {
  instanceOf(effect)->process(inputs, outputs, sampleFrames);
}

QUARVINE_HOST_ENTRY void processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                               VstInt32 sampleFrames) {
  instanceOf(effect)->processReplacing(inputs, outputs, sampleFrames);
}

QUARVINE_HOST_ENTRY void setParameterEntry(AEffect* effect, VstInt32 index, float value) {
  instanceOf(effect)->setParameter(index, value);
}

QUARVINE_HOST_ENTRY float getParameterEntry(AEffect* effect, VstInt32 index) {
  return instanceOf(effect)->getParameter(index);
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 programCount, VstInt32 paramCount)
    : sampleRate(44100.0f),
      audioMaster(host),
      numPrograms(programCount),
      numParams(paramCount),
      curProgram(0),
      blockSize(1024) {
  // Everything not set below stays zero, including flags, delay, qualities and the reserved bytes;
  // setFlag builds on flags starting at 0.
  std::memset(&effectRecord, 0, sizeof effectRecord);
  effectRecord.magic = kEffectMagic;
  effectRecord.dispatcher = dispatchEntry;
  effectRecord.process = processEntry;
  effectRecord.setParameter = setParameterEntry;
  effectRecord.getParameter = getParameterEntry;
  // The counts are kept twice. The record's copy is what the host reads; numPrograms is what the
  // dispatcher checks effSetProgram values against.
  effectRecord.numPrograms = programCount;
  effectRecord.numParams = paramCount;
  effectRecord.numInputs = kDefaultNumInputs;
  effectRecord.numOutputs = kDefaultNumOutputs;
  effectRecord.ioRatio = 1.0f;
  // instanceOf reads this back. The record is a member and the class cannot be copied, so the
  // pointer stays right for the instance's lifetime.
  effectRecord.object = this;
  effectRecord.uniqueID = kDefaultUniqueId;
  effectRecord.version = 1;
  effectRecord.processReplacing = processReplacingEntry;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::setParameter(VstInt32, float) {}

float AudioEffect::getParameter(VstInt32) { return 0.0f; }

void AudioEffect::processReplacing(float**, float**, VstInt32) {}

void AudioEffect::open() {}

void AudioEffect::close() {}

VstInt32 AudioEffect::getProgram() { return curProgram; }

// Stores without a range check; the dispatcher passes only values from 0 to numPrograms-1.
void AudioEffect::setProgram(VstInt32 program) { curProgram = program; }

// The base has no names or texts: each leaves an empty text.
void AudioEffect::setProgramName(char* name) { name[0] = 0; }

void AudioEffect::getProgramName(char* name) { name[0] = 0; }

void AudioEffect::getParameterLabel(VstInt32, char* label) { label[0] = 0; }

void AudioEffect::getParameterDisplay(VstInt32, char* text) { text[0] = 0; }

void AudioEffect::getParameterName(VstInt32, char* text) { text[0] = 0; }

float AudioEffect::getVu() { return 0.0f; }

VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

// Until the host sets them, getSampleRate and getBlockSize answer the constructor's 44100 and
// 1024.
void AudioEffect::setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }

void AudioEffect::setBlockSize(VstInt32 newBlockSize) { blockSize = newBlockSize; }

void AudioEffect::suspend() {}

void AudioEffect::resume() {}

// These write straight into the record, replacing the defaults of 1 input, 2 outputs and 'NoEf'.
void AudioEffect::setUniqueID(VstInt32 uniqueID) { effectRecord.uniqueID = uniqueID; }

void AudioEffect::setNumInputs(VstInt32 numInputs) { effectRecord.numInputs = numInputs; }

void AudioEffect::setNumOutputs(VstInt32 numOutputs) { effectRecord.numOutputs = numOutputs; }

// If flags is 0x10, setFlag(effFlagsHasVu, true) makes it 0x14, and setFlag(effFlagsHasVu, false)
// brings it back to 0x10.
void AudioEffect::setFlag(VstInt32 flag, bool state) {
  if (state)
    effectRecord.flags |= flag;
  else
    effectRecord.flags &= ~flag;
}

void AudioEffect::hasVu(bool state) { setFlag(effFlagsHasVu, state); }

void AudioEffect::hasClip(bool state) { setFlag(effFlagsHasClip, state); }

void AudioEffect::canMono(bool state) { setFlag(effFlagsCanMono, state); }

void AudioEffect::canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }

void AudioEffect::programsAreChunks(bool state) { setFlag(effFlagsProgramChunks, state); }

void AudioEffect::setRealtimeQualities(VstInt32 qualities) {
  effectRecord.realQualities = qualities;
}

void AudioEffect::setOfflineQualities(VstInt32 qualities) { effectRecord.offQualities = qualities; }

void AudioEffect::setInitialDelay(VstInt32 delay) { effectRecord.initialDelay = delay; }

float AudioEffect::getSampleRate() { return sampleRate; }

VstInt32 AudioEffect::getBlockSize() { return blockSize; }
