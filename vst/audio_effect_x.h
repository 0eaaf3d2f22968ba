// AudioEffectX: the extended base. It adds the host requests 25 to 58 as
// plug-in hooks with defaults, the rest of the calls back to the host, and
// four more flag setters.
#pragma once

#include "audio_effect.h"

class AudioEffectX : public AudioEffect {
 public:
  AudioEffectX(audioMasterCallback host, VstInt32 programCount, VstInt32 paramCount);
  ~AudioEffectX() override;

  // Handles only effProcessEvents (25) through effGetVstVersion (58) and sends every other opcode
  // to AudioEffect::dispatcher. A request that needs ptr but arrives with null is answered 0
  // before any hook runs.
  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt) override;

  virtual void wantEvents(VstInt32 filter);
  virtual void* getTimeInfo(VstInt32 filter);
  virtual VstInt32 tempoAt(VstInt32 pos);
  // Reached by effProcessEvents with ptr cast to VstEvents; its answer goes to the host unchanged.
  virtual VstInt32 processEvents(VstEvents* events);
  virtual VstInt32 getNumAutomatableParameters();
  virtual VstInt32 getParameterQuantization();
  // Each bool hook reaches the host as 1 or 0.
  virtual bool canParameterBeAutomated(VstInt32 index);
  virtual bool string2parameter(VstInt32 index, char* text);
  virtual float getChannelParameter(VstInt32 channel, VstInt32 index);
  virtual VstInt32 getNumCategories();
  // The dispatcher passes value as category and index as index, so the arguments arrive in a
  // different order from the request's fields.
  virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
  virtual bool copyProgram(VstInt32 destination);
  virtual bool ioChanged();
  virtual bool needIdle();
  virtual bool sizeWindow(VstInt32 width, VstInt32 height);
  virtual float updateSampleRate();
  virtual VstInt32 updateBlockSize();
  virtual VstInt32 getInputLatency();
  virtual VstInt32 getOutputLatency();
  virtual AEffect* getPreviousPlug(VstInt32 input);
  virtual AEffect* getNextPlug(VstInt32 output);
  // The dispatcher passes value != 0 as state and answers 1 whatever the hook does; the same holds
  // for outputConnected.
  virtual void inputConnected(VstInt32 index, bool state);
  virtual void outputConnected(VstInt32 index, bool state);
  virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);
  virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
  virtual VstInt32 getPlugCategory();
  virtual VstInt32 willProcessReplacing();
  virtual VstInt32 getCurrentProcessLevel();
  virtual VstInt32 getAutomationState();
  virtual void wantAsyncOperation(bool state);
  virtual void hasExternalBuffer(bool state);
  virtual VstInt32 reportCurrentPosition();
  // The pointer reaches the host cast to VstIntPtr, as does getIcon's.
  virtual float* reportDestinationBuffer();
  virtual bool offlineRead(void* offline, VstInt32 option, bool readSource);
  virtual bool offlineWrite(void* offline, VstInt32 option);
  virtual bool offlineStart(void* audioFiles, VstInt32 numAudioFiles, VstInt32 numNewAudioFiles);
  virtual VstInt32 offlineGetCurrentPass();
  virtual VstInt32 offlineGetCurrentMetaPass();
  virtual bool offlineNotify(void* audioFiles, VstInt32 numAudioFiles, bool start);
  virtual bool offlinePrepare(void* offline, VstInt32 count);
  virtual bool offlineRun(void* offline, VstInt32 count);
  virtual VstInt32 offlineGetNumPasses();
  virtual VstInt32 offlineGetNumMetaPasses();
  virtual void setOutputSamplerate(float samplerate);
  virtual bool getSpeakerArrangement(void* pluginInput, void* pluginOutput);
  virtual bool getHostVendorString(char* text);
  virtual bool getHostProductString(char* text);
  virtual VstInt32 getHostVendorVersion();
  virtual VstIntPtr hostVendorSpecific(VstInt32 first, VstIntPtr second, void* ptr, float opt);
  virtual VstInt32 canHostDo(char* text);
  virtual void isSynth(bool state);
  virtual void noTail(bool state);
  virtual VstInt32 getHostLanguage();
  virtual void* openWindow(void* window);
  virtual bool closeWindow(void* window);
  virtual void* getDirectory();
  virtual bool updateDisplay();
  virtual bool processVariableIo(void* varIo);
  // The input arrangement comes from the request's value, reinterpreted as a pointer, and the
  // output arrangement from ptr.
  virtual bool setSpeakerArrangement(void* pluginInput, void* pluginOutput);
  // effSetBlockSizeAndSampleRate passes value as blockSize and opt as sampleRate, and always
  // answers 1.
  virtual void setBlockSizeAndSampleRate(VstInt32 blockSize, float sampleRate);
  virtual bool setBypass(bool onOff);
  virtual bool getEffectName(char* name);
  virtual bool getErrorText(char* text);
  virtual bool getVendorString(char* text);
  virtual bool getProductString(char* text);
  virtual VstInt32 getVendorVersion();
  // Receives the request's index, value, ptr and opt as they arrived.
  virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);
  // ptr is the capability word being asked about, such as those in kPlugCanDos; the answer goes
  // back unchanged, and the default 0 claims nothing.
  virtual VstInt32 canDo(char* text);
  virtual void* getIcon();
  // Reached by effSetViewPosition with index as x and value as y.
  virtual bool setViewPosition(VstInt32 x, VstInt32 y);
  virtual VstInt32 getGetTailSize();
  virtual VstInt32 fxIdle();
  virtual bool getParameterProperties(VstInt32 index, void* properties);
  virtual bool keysRequired();
  virtual VstInt32 getVstVersion();
};
