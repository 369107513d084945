#pragma once
// What a tool's captured output says about its run, for the reason shown when a run did not
// give what it should: the line that explains a failure, an error the tool reports of its own
// (besides its products), and a Java tool that ran out of memory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belegwart::runner {

// The lines of a tool's output (CR, LF or CRLF), the Java launcher's notes of the options it
// was given left out.
std::vector<std::string_view> OutputLines(std::string_view output);

// The line that best says why a run failed: the last line that reports an error (Java
// exceptions, "Fehler…", "SEVERE", "Error…"), stack frames left out; else the last line that
// is not blank. Trimmed, on one line, at most 300 bytes; empty when the output holds nothing.
std::string ReasonLine(std::string_view output);

// The line of an error that the tool reports about its own work (an exception while it wrote
// its report, a jar it could not open, a run ended by the time limit, a lack of memory);
// nothing when it reports none. Findings about the invoice are no such error.
std::optional<std::string> OwnErrorLine(std::string_view output);

// True when a Java tool of the run ran out of memory.
bool RanOutOfMemory(std::string_view output);

} // namespace belegwart::runner
