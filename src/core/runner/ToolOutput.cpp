/*
 * Splits a tool's captured output into lines and picks from them the line that explains a failure
 * or an error the tool reports itself, and spots a lack of memory. OutputLines drops the launcher
 * notes; the other functions work on its lines and bound what they return through ShortLine.
 */
#include "core/runner/ToolOutput.h"

#include "core/text/PrintableText.h"

#include <array>
#include <vector>

namespace belegwart::runner {

namespace {

constexpr std::size_t MaxReasonBytes = 300;

std::string_view Trimmed(std::string_view line) {
    // Every byte up to a space counts as blank, control characters included; bytes of 0x80 and
    // above are kept, so trimming never cuts into UTF-8 text.
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ')
        line.remove_prefix(1);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
        line.remove_suffix(1);
    return line;
}

// The launcher's note of the options it was given names them ("-XX:+ExitOnOutOfMemoryError"),
// which must not pass for an error.
bool IsLauncherNote(std::string_view line) {
    return line.find("Picked up JDK_JAVA_OPTIONS") != std::string_view::npos ||
           line.find("Picked up JAVA_TOOL_OPTIONS") != std::string_view::npos ||
           line.find("Picked up _JAVA_OPTIONS") != std::string_view::npos;
}

bool Contains(std::string_view line, std::string_view part) {
    return line.find(part) != std::string_view::npos;
}

bool IsStackFrame(std::string_view trimmed) {
    // These are the frames of a Java stack trace, such as "at …" and "... 12 more".
    return trimmed.starts_with("at ") || (trimmed.starts_with("... ") && trimmed.ends_with(" more"));
}

bool ReportsError(std::string_view trimmed) {
    // Each mark is a case-sensitive substring: "failed" matches but "Failed" does not, and "Error"
    // also matches inside "OutOfMemoryError".
    static constexpr std::array<std::string_view, 9> marks = {
        "Exception", "Error", "Fehler", "SEVERE", "FATAL", "Abgebrochen", "Failure", "failed", "Killed"};
    for (std::string_view mark : marks)
        if (Contains(trimmed, mark))
            return true;
    return false;
}

// One line of at most MaxReasonBytes, cut at a character.
std::string ShortLine(std::string_view line) {
    std::string text(line.substr(0, MaxReasonBytes));
    // A cut line loses its trailing continuation bytes and then their lead byte, so no partial
    // UTF-8 character is left. For example, a three-byte character starting at byte 298 leaves 298
    // bytes before " …".
    if (line.size() > MaxReasonBytes) {
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0)
            text.pop_back();
        text += " …";
    }
    return text::OnOneLine(std::move(text));
}

} // namespace

std::vector<std::string_view> OutputLines(std::string_view output) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A CR LF pair yields an extra empty line, because the LF is found at once. Empty lines carry
    // no mark and trim to nothing, so the callers pass over them. A final line end adds no line.
    while (start < output.size()) {
        std::size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = output.size();
        if (!IsLauncherNote(output.substr(start, end - start)))
            lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string ReasonLine(std::string_view output) {
    const auto lines = OutputLines(output);
    std::string_view lastText;
    // The walk goes backwards so that the last error line wins. lastText keeps the last line that
    // is neither blank nor a frame as the fallback; it stays empty when there is none.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string_view trimmed = Trimmed(*it);
        if (trimmed.empty() || IsStackFrame(trimmed))
            continue;
        if (lastText.empty())
            lastText = trimmed;
        if (ReportsError(trimmed))
            return ShortLine(trimmed);
    }
    return ShortLine(lastText);
}

std::optional<std::string> OwnErrorLine(std::string_view output) {
    static constexpr std::array<std::string_view, 8> marks = {
        "Fehler bei der Verarbeitung", // the validator caught an exception while checking or writing
        "Exception in thread",         // a Java tool ended by an uncaught exception
        "Error: Unable to access jarfile",
        "Error: Could not find or load main class",
        "Error occurred during initialization",
        "OutOfMemoryError",
        "Abgebrochen: Das Werkzeug", // our own time limit
        "Fehler in der Konfiguration",
    };
    // The first line from the top that bears a mark wins; the marks are checked before the
    // "Fehler:" prefix.
    for (const std::string_view line : OutputLines(output)) {
        const std::string_view trimmed = Trimmed(line);
        for (std::string_view mark : marks)
            if (Contains(trimmed, mark))
                return ShortLine(trimmed);
        // The validator's own errors about its input and output ("Fehler: …" at the start).
        if (trimmed.starts_with("Fehler:"))
            return ShortLine(trimmed);
    }
    return std::nullopt;
}

bool RanOutOfMemory(std::string_view output) {
    // Lines are checked untrimmed; a line naming either text anywhere counts.
    for (const std::string_view line : OutputLines(output))
        if (Contains(line, "OutOfMemoryError") || Contains(line, "Java heap space"))
            return true;
    return false;
}

} // namespace belegwart::runner
