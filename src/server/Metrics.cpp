/*
 * Collects request counts by outcome and a check-latency histogram under one mutex. It renders
 * them, with gauges the caller passes in, in the Prometheus text format. Count and CheckTook may
 * be called from any thread, and Text takes the same lock, so buckets, sum and count are read
 * consistently.
 */
#include "server/Metrics.h"

#include <sstream>

namespace belegwart::server {

void Metrics::Count(const std::string& outcome) {
    std::lock_guard lock(m_mutex);
    ++m_requests[outcome];
}

void Metrics::CheckTook(std::chrono::duration<double> seconds) {
    std::lock_guard lock(m_mutex);
    // Buckets are cumulative, as Prometheus expects: 0.3 s increments every bucket from 0.5 up to
    // 120, seven in all; a value over 120 s counts only in m_count, which serves as the +Inf
    // bucket.
    for (std::size_t i = 0; i < Bounds.size(); ++i)
        if (seconds.count() <= Bounds[i])
            ++m_buckets[i];
    ++m_count;
    m_sum += seconds.count();
}

std::string Metrics::Text(std::size_t running, std::size_t waiting, int engineRestarts,
                          bool engineReady) const {
    std::lock_guard lock(m_mutex);
    std::ostringstream out;
    out << "# HELP belegwart_requests_total Anfragen nach Ergebnis.\n"
        << "# TYPE belegwart_requests_total counter\n";
    // std::map iterates in sorted order, so outcomes appear alphabetically, and only outcomes
    // counted at least once appear.
    for (const auto& [outcome, count] : m_requests)
        out << "belegwart_requests_total{outcome=\"" << outcome << "\"} " << count << "\n";
    out << "# HELP belegwart_check_duration_seconds Dauer einer Prüfung.\n"
        << "# TYPE belegwart_check_duration_seconds histogram\n";
    for (std::size_t i = 0; i < Bounds.size(); ++i)
        out << "belegwart_check_duration_seconds_bucket{le=\"" << Bounds[i] << "\"} " << m_buckets[i] << "\n";
    out << "belegwart_check_duration_seconds_bucket{le=\"+Inf\"} " << m_count << "\n"
        << "belegwart_check_duration_seconds_sum " << m_sum << "\n"
        << "belegwart_check_duration_seconds_count " << m_count << "\n"
        << "# HELP belegwart_checks_running Prüfungen in Arbeit.\n# TYPE belegwart_checks_running gauge\n"
        << "belegwart_checks_running " << running << "\n"
        << "# HELP belegwart_queue_length Wartende Prüfungen.\n# TYPE belegwart_queue_length gauge\n"
        << "belegwart_queue_length " << waiting << "\n"
        << "# HELP belegwart_engine_restarts_total Neustarts der Engine.\n"
        << "# TYPE belegwart_engine_restarts_total counter\n"
        << "belegwart_engine_restarts_total " << engineRestarts << "\n"
        << "# HELP belegwart_engine_ready 1, wenn die Engine Prüfungen annimmt.\n"
        << "# TYPE belegwart_engine_ready gauge\n"
        << "belegwart_engine_ready " << (engineReady ? 1 : 0) << "\n";
    return out.str();
}

} // namespace belegwart::server
