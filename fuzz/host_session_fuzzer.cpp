// libFuzzer target: each input is a host session with one instance, driven
// through its record only. The input is read as a list of steps: dispatcher
// requests with any opcode, index, value and float (the pointer null or a
// valid buffer), event lists of any length with any bytes and event types,
// parameter changes with any float, connecting and disconnecting the second
// input, and blocks of 0 to 4096 frames with exactly the pointer arrays a
// host passes. After every block it checks what a host relies on: its
// floating-point control state is back, every output sample was written, and
// no output is subnormal. The plug-in may allocate up to a cap, as in a host
// short of memory; past it, its allocations fail.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "create_instance.h"

namespace {

// What the plug-in may hold at once: one instance needs a few megabytes.
constexpr std::size_t kPluginMemoryCap = 64u << 20;
constexpr int kMaxSteps = 256;
constexpr int kMaxFrames = 4096;
constexpr int kMaxEvents = 64;
constexpr std::size_t kBufferBytes = 512;
// A signalling NaN: arithmetic never produces one, so an output sample that
// still holds it was not written.
constexpr uint32_t kUnwritten = 0x7FA5A5A5u;

// Allocations made while the plug-in runs count against the cap; the
// fuzzer's own pass through.
bool inPlugin = false;
std::size_t pluginBytes = 0;

struct Header {
  std::size_t size;
  bool counted;
  alignas(std::max_align_t) unsigned char pad[1];
};
constexpr std::size_t kHeaderBytes = offsetof(Header, pad);

void* allocate(std::size_t size) {
  const bool counted = inPlugin;
  if (counted && size > kPluginMemoryCap - pluginBytes) return nullptr;
  auto* header = static_cast<Header*>(std::malloc(kHeaderBytes + (size == 0 ? 1 : size)));
  if (header == nullptr) return nullptr;
  header->size = size;
  header->counted = counted;
  if (counted) pluginBytes += size;
  return reinterpret_cast<unsigned char*>(header) + kHeaderBytes;
}

void release(void* block) {
  if (block == nullptr) return;
  auto* header = reinterpret_cast<Header*>(static_cast<unsigned char*>(block) - kHeaderBytes);
  if (header->counted) pluginBytes -= header->size;
  std::free(header);
}

// Marks the calls into the plug-in.
struct PluginCall {
  PluginCall() { inPlugin = true; }
  ~PluginCall() { inPlugin = false; }
};

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

unsigned controlState() {
#if defined(__x86_64__) || defined(__i386__)
  return _mm_getcsr();
#else
  return 0;
#endif
}

float anyFloat(FuzzedDataProvider& data) {
  const uint32_t bits = data.ConsumeIntegral<uint32_t>();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

class Session {
 public:
  explicit Session(AEffect* plugin) : record(plugin) {}

  void dispatch(FuzzedDataProvider& data) {
    VstInt32 opcode = data.ConsumeIntegral<VstInt32>();
    if (data.ConsumeBool()) opcode = data.ConsumeIntegralInRange<VstInt32>(0, 80);
    // Closing ends the session; it comes last.
    if (opcode == effClose) return;
    const VstInt32 index = data.ConsumeIntegral<VstInt32>();
    VstIntPtr value = data.ConsumeIntegral<VstIntPtr>();
    const float opt = anyFloat(data);
    if (opcode == effProcessEvents) return events(data);
    // A request that passes a size with its buffer gets one that fits.
    if (opcode == effSetChunk) value = static_cast<VstIntPtr>(kBufferBytes);
    void* ptr = nullptr;
    if (data.ConsumeBool()) {
      std::memset(requestBuffer, 0, sizeof requestBuffer);
      const std::string text = data.ConsumeRandomLengthString(kBufferBytes - 1);
      std::memcpy(requestBuffer, text.data(), text.size());
      ptr = requestBuffer;
    }
    if (opcode == effConnectInput && index == 1) secondInput = value != 0;
    const PluginCall call;
    record->dispatcher(record, opcode, index, value, ptr, opt);
  }

  void events(FuzzedDataProvider& data) {
    const int count = data.ConsumeIntegralInRange(0, kMaxEvents);
    std::vector<VstMidiEvent> midi(static_cast<std::size_t>(count));
    // The list's array of pointers follows its head, as hosts lay it out.
    std::vector<unsigned char> list(sizeof(VstEvents) +
                                    sizeof(VstEvent*) * static_cast<std::size_t>(count + 1));
    auto* head = reinterpret_cast<VstEvents*>(list.data());
    head->numEvents = count;
    VstEvent** slots = head->events;
    for (int i = 0; i < count; ++i) {
      VstMidiEvent& event = midi[static_cast<std::size_t>(i)];
      event.type = data.ConsumeBool() ? kVstMidiType : data.ConsumeIntegral<VstInt32>();
      event.byteSize = data.ConsumeBool() ? static_cast<VstInt32>(sizeof event)
                                          : data.ConsumeIntegral<VstInt32>();
      event.deltaFrames = data.ConsumeIntegral<VstInt32>();
      for (char& byte : event.midiData) byte = static_cast<char>(data.ConsumeIntegral<uint8_t>());
      slots[i] =
          data.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : reinterpret_cast<VstEvent*>(&event);
    }
    const PluginCall call;
    record->dispatcher(record, effProcessEvents, 0, 0, head, 0.0f);
  }

  void setParameter(FuzzedDataProvider& data) {
    const VstInt32 index = data.ConsumeBool() ? data.ConsumeIntegralInRange<VstInt32>(-1, 3)
                                              : data.ConsumeIntegral<VstInt32>();
    const float value = anyFloat(data);
    const PluginCall call;
    record->setParameter(record, index, value);
    record->getParameter(record, index);
  }

  void connect(FuzzedDataProvider& data) {
    secondInput = data.ConsumeBool();
    const PluginCall call;
    record->dispatcher(record, effConnectInput, 1, secondInput ? 1 : 0, nullptr, 0.0f);
  }

  void block(FuzzedDataProvider& data) {
    const int frames = data.ConsumeIntegralInRange(0, kMaxFrames);
    const std::size_t size = static_cast<std::size_t>(frames);
    std::vector<float> left(size), right(size);
    const float level = anyFloat(data);
    for (std::size_t i = 0; i < size; ++i) {
      left[i] = data.remaining_bytes() >= 4 && data.ConsumeBool()
                    ? anyFloat(data)
                    : level * std::sin(0.01f * static_cast<float>(i));
      right[i] = -left[i];
    }
    std::vector<float> first(size), second(size);
    float unwritten;
    std::memcpy(&unwritten, &kUnwritten, sizeof unwritten);
    std::fill(first.begin(), first.end(), unwritten);
    std::fill(second.begin(), second.end(), unwritten);
    // Exactly as many input pointers as the plug-in was told it gets.
    std::vector<float*> inputs = {left.data()};
    if (secondInput) inputs.push_back(right.data());
    std::vector<float*> outputs = {first.data(), second.data()};

    const unsigned before = controlState();
    {
      const PluginCall call;
      record->processReplacing(record, inputs.data(), outputs.data(), frames);
    }
    if (controlState() != before) std::abort();
    for (const std::vector<float>* out : {&first, &second}) {
      for (const float sample : *out) {
        if (bitsOf(sample) == kUnwritten) std::abort();
        if (std::fpclassify(sample) == FP_SUBNORMAL) std::abort();
      }
    }
  }

  void close() {
    const PluginCall call;
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
  }

 private:
  AEffect* record;
  bool secondInput = false;
  alignas(16) char requestBuffer[kBufferBytes];
};

}  // namespace

void* operator new(std::size_t size) {
  void* block = allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t size) {
  void* block = allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  AudioEffect* effect = nullptr;
  {
    const PluginCall call;
    effect = createEffectInstance(hostCallback);
  }
  if (effect == nullptr) return 0;
  Session session(effect->getAeffect());
  for (int step = 0; step < kMaxSteps && data.remaining_bytes() > 0; ++step) {
    switch (data.ConsumeIntegralInRange(0, 5)) {
      case 0:
        session.dispatch(data);
        break;
      case 1:
        session.events(data);
        break;
      case 2:
        session.setParameter(data);
        break;
      case 3:
        session.connect(data);
        break;
      default:
        session.block(data);
        break;
    }
  }
  session.close();
  return 0;
}
