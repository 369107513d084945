#pragma once
// The JVM options of every Java tool run (validation, both renderings, the PDF stage). They
// reach the tools through the environment variable JDK_JAVA_OPTIONS, which the java launcher
// reads in front of its command line, so the tool scripts keep their lines as they are.

#include <cstddef>
#include <string>
#include <vector>

namespace belegwart::runner {

// Sets the heap limit in MB instead of the machine's memory (a smaller engine, tests).
inline constexpr const char* JavaHeapVariable = "BELEGWART_JAVA_HEAP_MB";

// The heap limit of every Java tool run: from the variable above when it holds a number (128 to
// 16384), else from the machine's memory (at most 1536 MB).
std::size_t JavaHeapLimitMegabytes();
// The same for messages: "2048 MB".
std::string JavaHeapLimitText();

// The option that leaves a run to the quick compiler alone (part of JavaOptions()).
inline constexpr const char* QuickCompilerOnly = "-XX:TieredStopAtLevel=1";

// The options, one per entry, in the order the launcher gets them.
std::vector<std::string> JavaOptions();

// "JDK_JAVA_OPTIONS=" and the options, parted by blanks; an option that holds white space or a
// quote is enclosed in double quotes (single ones when it holds a double quote), the launcher's
// own rule, so it stays one option.
std::string JavaOptionsEnvironment();

} // namespace belegwart::runner
