/*
 * Walks one track's bytes event by event, adding each delta-time to a running tick and appending
 * what it finds to the content shared by the tracks. Each event is dispatched on its first byte to
 * the meta, sysex or channel handler. The loop stops at the end-of-track event or at the first
 * error, so a track that simply runs out of bytes is an error.
 */
#include "MidiTrack.h"

#include "ByteReader.h"
#include "MidiFile.h"

namespace
{
constexpr uint8_t kMetaEvent = 0xFF;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaSetTempo = 0x51;

std::string hexByte(uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

// Every event handler answers whether the track has ended, so only end-of-track answers true;
// a malformed event sets m_error instead.
class CTrackParser
{
public:
    CTrackParser(const uint8_t *data, size_t size, size_t fileOffset, MidiTrackContent &content)
        : m_reader(data, size), m_fileOffset(fileOffset), m_content(content)
    {
    }

    bool parse(std::string &error)
    {
        bool ended = false;
        // One of the two conditions must change for the loop to end: a handler answers true, or
        // fail stores a message. Bytes after the end-of-track event are not looked at.
        while (!ended && m_error.empty())
            ended = nextEvent();
        if (!ended)
            error = "byte " + std::to_string(m_fileOffset + m_errorOffset) + ": " + m_error;
        return ended;
    }

private:
    bool nextEvent()
    {
        // Kept so that an error names the start of the event, at its delta-time, and not the byte
        // where reading stopped.
        m_eventOffset = m_reader.offset();
        if (m_reader.remaining() == 0)
            return fail("the track has no end-of-track event");
        uint32_t delta;
        uint8_t first;
        if (!m_reader.variableLength(delta))
            return fail("delta-time truncated or longer than four bytes");
        m_tick += delta;
        // Checked after each addition, so the 64-bit sum cannot wrap, and CTempoMap can rely on
        // the bound.
        if (m_tick > kMaxMidiTicks)
            return fail("event time past " + std::to_string(kMaxMidiTicks) + " ticks");
        if (!m_reader.u8(first))
            return fail("the track ends after a delta-time");
        if (first == kMetaEvent)
            return metaEvent();
        if (first == 0xF0 || first == 0xF7)
            return sysexEvent(first);
        return channelEvent(first);
    }

    bool metaEvent()
    {
        m_runningStatus = 0;  // meta and sysex events cancel running status
        uint8_t type;
        uint32_t length;
        const uint8_t *data;
        if (!m_reader.u8(type) || !m_reader.variableLength(length) || !m_reader.take(length, data))
            return fail("meta event truncated or longer than the track");
        if (type == kMetaEndOfTrack)
            return true;
        if (type == kMetaSetTempo)
            return setTempo(data, length);
        // Other meta events, such as names and lyrics, are passed over; take has already moved the
        // reader beyond their data.
        return false;
    }

    bool setTempo(const uint8_t *data, uint32_t length)
    {
        if (length != 3)
            return fail("set-tempo event of " + std::to_string(length) + " bytes, not 3");
        // Three bytes, high byte first: 07 A1 20 is 500000 microseconds, or 120 BPM. Three bytes
        // also keep the tempo below 2^24.
        uint32_t micros = ((uint32_t)data[0] << 16) | ((uint32_t)data[1] << 8) | data[2];
        if (micros == 0)
            return fail("tempo of 0 microseconds per quarter note");
        m_content.tempos.push_back({m_tick, micros});
        return false;
    }

    bool sysexEvent(uint8_t first)
    {
        m_runningStatus = 0;
        uint32_t length;
        const uint8_t *data;
        if (!m_reader.variableLength(length) || !m_reader.take(length, data))
            return fail("sysex event truncated or longer than the track");
        // An F7 packet continues a split message or escapes raw bytes; neither is a whole
        // message a plug-in could take, so it is not sent.
        if (first == 0xF7)
            return false;
        // The file stores the length between the F0 and the data, so the F0 is put back in front
        // to make a whole message.
        std::vector<uint8_t> bytes(1, first);
        bytes.insert(bytes.end(), data, data + length);
        return add(sysexMessage(0, std::move(bytes)));
    }

    bool channelEvent(uint8_t first)
    {
        uint8_t message[3] = {first, 0, 0};
        size_t have = 1;
        // A first byte below 0x80 is data, and the status of the previous channel event applies.
        // After 90 3C 40, an event of 3E 40 becomes 90 3E 40, and reading goes on at the third
        // byte.
        if (first < 0x80)
        {
            if (!m_runningStatus)
                return fail("data byte with no running status");
            message[0] = m_runningStatus;
            message[1] = first;
            have = 2;
        }
        // Refused before the status is stored, so running status only ever holds 0 or a channel
        // status.
        if (message[0] >= 0xF0)
            return fail("status byte " + hexByte(message[0]) + " does not belong in a file");
        m_runningStatus = message[0];
        size_t length = 1 + (size_t)midiDataLength(message[0]);
        for (; have < length; ++have)
        {
            if (!m_reader.u8(message[have]))
                return fail("the track ends inside a channel message");
            if (message[have] >= 0x80)
                return fail("status byte where a data byte belongs");
        }
        return add(midiMessage(0, message, length));
    }

    bool add(HostEvent event)
    {
        // The list is shared by the tracks, so the limit is for the whole file and not for each
        // track.
        if (m_content.events.size() >= kMaxMidiEvents)
            return fail("more than " + std::to_string(kMaxMidiEvents) + " events");
        // Only the tick places the event for now; toFrames sets its frame once the tempo map is
        // known.
        m_content.events.push_back({m_tick, std::move(event)});
        return false;
    }

    // Answers false so that handlers can return it directly; the message it stores is what ends
    // the loop in parse, so it must not be empty.
    bool fail(const std::string &why)
    {
        m_error = why;
        m_errorOffset = m_eventOffset;
        return false;
    }

    CByteReader m_reader;
    size_t m_fileOffset;
    MidiTrackContent &m_content;
    uint64_t m_tick = 0;
    uint8_t m_runningStatus = 0;
    size_t m_eventOffset = 0;
    size_t m_errorOffset = 0;
    std::string m_error;
};
} // namespace

bool parseMidiTrack(const uint8_t *data, size_t size, size_t fileOffset, MidiTrackContent &content,
                    std::string &error)
{
    CTrackParser parser(data, size, fileOffset, content);
    return parser.parse(error);
}
