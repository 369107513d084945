#pragma once
// A time limit in German words for the tools' messages: "10 Minuten", "1 Sekunde", "250 Millisekunden".

#include <chrono>
#include <string>

namespace belegwart::runner {

std::string DurationText(std::chrono::milliseconds limit);

} // namespace belegwart::runner
