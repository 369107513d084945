/*
 * Picks the largest whole unit: 120000 ms gives "2 Minuten", 1000 ms "1 Sekunde", 1500 ms "1500
 * Millisekunden", and 0 gives "0 Minuten".
 */
#include "core/runner/DurationText.h"

namespace belegwart::runner {

std::string DurationText(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    if (ms % 60000 == 0)
        return std::to_string(ms / 60000) + (ms == 60000 ? " Minute" : " Minuten");
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + (ms == 1000 ? " Sekunde" : " Sekunden");
    return std::to_string(ms) + " Millisekunden";
}

} // namespace belegwart::runner
