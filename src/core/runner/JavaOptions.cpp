#include "core/runner/JavaOptions.h"

namespace belegwart::runner {

std::vector<std::string> JavaOptions() {
    return {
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
