#include "core/runner/JavaOptions.h"

#include "core/platform/Files.h"

#include <algorithm>
#include <cstdlib>

namespace belegwart::runner {

std::size_t JavaHeapLimitMegabytes() {
    if (const char* value = std::getenv(JavaHeapVariable); value != nullptr && *value != '\0') {
        char* end = nullptr;
        const unsigned long long megabytes = std::strtoull(value, &end, 10);
        if (*end == '\0' && megabytes >= 128 && megabytes <= 16384)
            return static_cast<std::size_t>(megabytes);
    }
    // A quarter of the machine's memory, at least 256 MB, at most 1.5 GB: an invoice nested or
    // sized to exhaust memory ends its tool with an out-of-memory error, not the machine. With
    // what lives outside the heap (bounded below) and the program beside it, a whole check stays
    // under 2.5 GB; 2 GB of heap let one check of a 50,000-line invoice reach 3.98 GB.
    constexpr std::size_t least = 256, most = 1536;
    const std::size_t machine = platform::PhysicalMemoryBytes() / (1024 * 1024);
    return machine == 0 ? most : std::clamp<std::size_t>(machine / 4, least, most);
}

std::string JavaHeapLimitText() {
    return std::to_string(JavaHeapLimitMegabytes()) + " MB";
}

std::vector<std::string> JavaOptions() {
    return {
        "-Xmx" + std::to_string(JavaHeapLimitMegabytes()) + "m",
        // What lives outside the heap is bounded too. Measured in an engine after a 5,000-line
        // check: 15 MB of class metadata (most of it in the class-data archive), 15 MB of
        // compiled code with the quick compiler alone; the optimising compiler needs more.
        "-XX:MaxMetaspaceSize=128m",
        "-XX:ReservedCodeCacheSize=96m",
        "-XX:MaxDirectMemorySize=64m",
        // A channel's read or write of a large array takes a direct buffer of its size, which the
        // thread would keep for the next one: only small ones are kept.
        "-Djdk.nio.maxCachedBufferSize=262144",
        // A tool out of memory ends at once with the error on its output, instead of limping on.
        "-XX:+ExitOnOutOfMemoryError",
        // The quick compiler alone. Cold runs (measured, median of three): validation 3.70 s to
        // 2.17 s, the six tool runs of a whole check 19.0 s to 17.0 s. In the engine the
        // optimising compiler kept a whole core busy for minutes, so a second worker thread
        // gained nothing (0.151 s against 0.145 s per whole check; with this option 0.106 s
        // against 0.186 s, half the CPU time).
        QuickCompilerOnly,
        // The JDK's XML parsers read no external DTD, external entity or parameter entity and
        // fetch no schema: Saxon's -s: input and FOP's input are invoices or made from them.
        // The validator sets its own schema access explicitly and is not affected.
        "-Djavax.xml.accessExternalDTD=",
        "-Djavax.xml.accessExternalSchema=",
        // Saxon resolves entities through xmlresolver, which fetches them itself (http
        // included) before the parser's restriction is asked: it must not fetch any either.
        // Documents (xsl:import, document()) may still come from local files and jars.
        "-Dxml.catalog.accessExternalEntity=",
        "-Dxml.catalog.accessExternalDocument=file,jar",
    };
}

std::string JavaOptionsEnvironment() {
    std::string text = "JDK_JAVA_OPTIONS=";
    bool first = true;
    for (const std::string& option : JavaOptions()) {
        if (!first)
            text += ' ';
        first = false;
        if (option.find_first_of(" \t\r\n\"'") == std::string::npos) {
            text += option;
            continue;
        }
        // The launcher knows no escapes: a double quote can only stand inside single quotes.
        const char quote = option.find('"') == std::string::npos ? '"' : '\'';
        text += quote + option + quote;
    }
    return text;
}

} // namespace belegwart::runner
