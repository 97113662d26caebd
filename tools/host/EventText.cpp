/*
 * Turns command-line text into host events. parseEventText cuts the text at commas and gives each
 * piece to a fresh CEventItemParser, whose position only moves forward through frame, colon and
 * bytes. A problem travels back as a message, empty for success, and the first one ends the parse.
 */
#include "EventText.h"

namespace
{
class CEventItemParser
{
public:
    // Keeps a reference, so the item must outlive the parser.
    explicit CEventItemParser(const std::string &item) : m_text(item) {}

    // An empty result means the item was good.
    std::string parse(HostEvent &event)
    {
        skipSpaces();
        if (!frame(event.frame))
            return "a frame number from 0 to " + std::to_string(kMaxEventTextFrame) + " must come first";
        skipSpaces();
        if (!expect(':'))
            return "a ':' must follow the frame";
        std::vector<uint8_t> bytes;
        std::string problem = hexBytes(bytes);
        if (!problem.empty())
            return problem;
        // hexBytes reports an empty list as a problem, so there is a first byte to look at here.
        if (bytes[0] == 0xF0)
        {
            event = sysexMessage(event.frame, std::move(bytes));
            return std::string();
        }
        if (bytes.size() > 3)
            return "a short message has at most three bytes";
        event = midiMessage(event.frame, bytes.data(), bytes.size());
        return std::string();
    }

private:
    bool frame(int64_t &value)
    {
        value = 0;
        size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
        {
            // The limit is checked after each digit, so value never grows past about ten times
            // 2^40 and cannot overflow, however many digits are written.
            value = value * 10 + (m_text[m_pos++] - '0');
            if (value > kMaxEventTextFrame)
                return false;
        }
        // False if no digit was read, as for an item that starts with ':'.
        return m_pos > start;
    }

    std::string hexBytes(std::vector<uint8_t> &bytes)
    {
        for (skipSpaces(); m_pos < m_text.size(); skipSpaces())
        {
            int value = 0, digits = 0;
            // Takes up to three digits so that a third one shows the byte is too long: "9" gives
            // 09 and "90" gives 90, but "903C" stops at three digits and is refused.
            for (; m_pos < m_text.size() && digits < 3 && hexDigit(m_text[m_pos]) >= 0; ++m_pos, ++digits)
                value = value * 16 + hexDigit(m_text[m_pos]);
            if (digits == 0 || digits > 2)
                return "bytes must be one or two hex digits each";
            // Tested before the byte is added, so exactly kMaxEventTextSysexBytes bytes still
            // pass.
            if (bytes.size() >= kMaxEventTextSysexBytes)
                return "more than " + std::to_string(kMaxEventTextSysexBytes) + " bytes";
            bytes.push_back((uint8_t)value);
        }
        return bytes.empty() ? "no bytes after the ':'" : std::string();
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void skipSpaces()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    bool expect(char c)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    const std::string &m_text;
    size_t m_pos = 0;
};
} // namespace

// Events from items before a bad one stay in the vector when this returns false.
bool parseEventText(const std::string &text, std::vector<HostEvent> &events, std::string &error)
{
    size_t start = 0;
    for (int index = 1;; ++index)
    {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        HostEvent event;
        std::string problem = CEventItemParser(item).parse(event);
        if (!problem.empty())
        {
            error = "event " + std::to_string(index) + " (\"" + item + "\"): " + problem;
            return false;
        }
        events.push_back(std::move(event));
        if (comma == std::string::npos)
            return true;
        // After a trailing comma start equals the text's length, which substr accepts; the empty
        // item then fails for want of a frame, just as an empty text does.
        start = comma + 1;
    }
}
