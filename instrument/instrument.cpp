#include "instrument.h"

namespace quarvine {

BlockBuffers BlockBuffers::from(int32_t offset) const {
  return {firstInput + offset, secondInput != nullptr ? secondInput + offset : nullptr,
          firstOutput + offset, secondOutput + offset};
}

Instrument::Instrument(LoopEngine preparedEngine) : engine(std::move(preparedEngine)) {
  selectProgram(0);
}

void Instrument::setParameter(int32_t index, float value) {
  if (!facts::isParameter(index)) return;
  bank.currentProgram().value(index) = value;
  live.store(index, value);
}

float Instrument::parameter(int32_t index) const {
  return facts::isParameter(index) ? live.load(index) : 0.0f;
}

bool Instrument::selectProgram(int32_t number) {
  if (!bank.select(number)) return false;
  // One store each: a block that starts while they are made may play with
  // some values of the new program and some of the old, for that block only.
  const LooperProgram& selected = bank.currentProgram();
  for (int32_t index = 0; index < facts::kNumParams; ++index) {
    live.store(index, selected.value(index));
  }
  return true;
}

void Instrument::handleMidi(uint8_t status, uint8_t data1, uint8_t data2) {
  // The one place where a message's bytes are read: the channel bits go,
  // as all sixteen channels play the looper alike, and data bytes are read
  // as signed, so a byte from 128 to 255 (no valid MIDI) reads as negative
  // and triggers nothing (see LoopEngine::handleMidiMessage).
  engine.handleMidiMessage(status & midi::kStatusTypeBits, static_cast<int8_t>(data1),
                           static_cast<int8_t>(data2));
}

}  // namespace quarvine
