#pragma once
// What /metrics tells, in the Prometheus text format: requests by outcome, the latency of checks
// as a histogram, the checks running and waiting, the engine's restarts and whether it is ready.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace belegwart::server {

class Metrics {
public:
    // outcome: "akzeptiert", "abgelehnt", "nicht_verarbeitbar", "nicht_moeglich", "ueberlastet",
    // "fehlerhafte_anfrage" … ; only checks count into the latency histogram.
    void Count(const std::string& outcome);
    void CheckTook(std::chrono::duration<double> seconds);

    // The text, with the gauges of this moment.
    std::string Text(std::size_t running, std::size_t waiting, int engineRestarts, bool engineReady) const;

private:
    static constexpr std::array<double, 12> Bounds = {0.01, 0.025, 0.05, 0.1,  0.2,  0.5,
                                                      1.0,  2.5,   5.0,  10.0, 30.0, 120.0};
    mutable std::mutex m_mutex;
    std::map<std::string, std::uint64_t> m_requests;
    std::array<std::uint64_t, Bounds.size()> m_buckets{};
    std::uint64_t m_count = 0;
    double m_sum = 0;
};

} // namespace belegwart::server
