#pragma once
// Whether a standard stream of this process is a terminal (progress lines go only there).

namespace belegwart::platform {

enum class StandardStream { Input, Output, Error };

bool IsTerminal(StandardStream stream);

} // namespace belegwart::platform
