/*
 * Packs timed MIDI messages into the variable-length VST event list and hands it to the plug-in in
 * a single dispatch; the pointers in the list are valid only during that call.
 */
#include "TimedEvents.h"

void sendEvents(CVstHost &host, const std::vector<TimedEvent> &timed)
{
    std::vector<VstMidiEvent> midi(timed.size());
    // One pointer per event is added after the struct, whose own array is short; an empty list
    // still gets a whole header.
    std::vector<uint8_t> block(sizeof(VstEvents) + timed.size() * sizeof(VstEvent *));
    VstEvents *events = reinterpret_cast<VstEvents *>(block.data());
    events->numEvents = static_cast<VstInt32>(timed.size());
    for (size_t i = 0; i < timed.size(); ++i)
    {
        midi[i].type = kVstMidiType;
        midi[i].byteSize = sizeof(VstMidiEvent);
        midi[i].deltaFrames = timed[i].deltaFrames;
        midi[i].midiData[0] = static_cast<char>(timed[i].status);
        midi[i].midiData[1] = static_cast<char>(timed[i].data1);
        midi[i].midiData[2] = static_cast<char>(timed[i].data2);
        events->events[i] = reinterpret_cast<VstEvent *>(&midi[i]);
    }
    host.dispatch(effProcessEvents, 0, 0, events);
}
