#pragma once
// Internal to the xml area. Documents are read from a caller's stream from its beginning; this
// puts the stream back where it stood, with its state and exception mask, however reading ends.

#include <istream>

namespace belegwart::xml::detail {

class StreamPositionGuard {
public:
    explicit StreamPositionGuard(std::istream& stream)
        : m_stream(stream), m_state(stream.rdstate()), m_exceptions(stream.exceptions()) {
        // The caller's exception mask is set aside while we read and restored afterwards.
        m_stream.exceptions(std::ios::goodbit);
        m_stream.clear();
        m_position = m_stream.tellg();
    }
    ~StreamPositionGuard() {
        m_stream.clear();
        if (m_position != std::streampos(-1))
            m_stream.seekg(m_position);
        m_stream.clear(m_state);
        try {
            m_stream.exceptions(m_exceptions);
        } catch (const std::ios_base::failure&) {
            // The caller's state already held a bit of its mask; it stays as it was.
        }
    }
    StreamPositionGuard(const StreamPositionGuard&) = delete;
    StreamPositionGuard& operator=(const StreamPositionGuard&) = delete;
    bool positioned() const { return m_position != std::streampos(-1); }

private:
    std::istream& m_stream;
    std::ios::iostate m_state;
    std::ios::iostate m_exceptions;
    std::streampos m_position;
};

} // namespace belegwart::xml::detail
