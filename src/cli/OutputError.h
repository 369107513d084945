#pragma once
// Standard output refused the results (a full disk, a closed pipe): no job may then count as
// done. Carries the system's error number of the failed write (0 when unknown).

#include <stdexcept>

namespace belegwart::cli {

class OutputError : public std::runtime_error {
public:
    explicit OutputError(int errorNumber)
        : std::runtime_error("Ausgabe nicht geschrieben"), m_errorNumber(errorNumber) {}
    int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

} // namespace belegwart::cli
