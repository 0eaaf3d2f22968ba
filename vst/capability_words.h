// The capability words a host asks a plug-in about (effCanDo), as hosts
// commonly ask them. A plug-in answers 1 to those it claims and -1 to the
// rest.
#pragma once

inline constexpr char kCanDoReceiveVstEvents[] = "receiveVstEvents";
inline constexpr char kCanDoReceiveVstMidiEvent[] = "receiveVstMidiEvent";

inline constexpr const char* kPlugCanDos[] = {
    "sendVstEvents",
    "sendVstMidiEvent",
    kCanDoReceiveVstEvents,
    kCanDoReceiveVstMidiEvent,
    "receiveVstTimeInfo",
    "offline",
    "midiProgramNames",
    "bypass",
    "plugAsChannelInsert",
    "plugAsSend",
    "mixDryWet",
    "noRealTime",
    "multipass",
    "metapass",
    "1in1out",
    "1in2out",
    "2in1out",
    "2in2out",
    "2in4out",
    "4in2out",
    "4in4out",
    "4in8out",
    "8in4out",
    "8in8out",
};
