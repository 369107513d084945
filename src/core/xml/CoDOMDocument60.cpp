/*
 * Creates the XmlDocument objects the XPath helper uses. The remote variant only checks that the
 * given machine name refers to this host, then makes a local document.
 */
#include "core/xml/CoDOMDocument60.h"

#include "core/Error.h"
#include "core/xml/VersionRules.h"

#include "core/platform/Files.h"

namespace belegwart::xml {

namespace {

bool NamesThisMachine(const std::string& name) {
    if (name.empty() || rules::EqualsIgnoringAsciiCase(name, "localhost"))
        return true;
    // If the host name cannot be found, only an empty name and "localhost" count as this machine.
    const std::string full = platform::HostName();
    if (full.empty())
        return false;
    // The part before the first dot, for example "pc1" from "pc1.intern"; a name without a dot is
    // kept whole.
    const std::string shortName = full.substr(0, full.find('.'));
    // Host names ignore letter case.
    return rules::EqualsIgnoringAsciiCase(name, full) || rules::EqualsIgnoringAsciiCase(name, shortName);
}

} // namespace

XmlDocument CoDOMDocument60::Create() {
    return XmlDocument::Create();
}

XmlDocument CoDOMDocument60::CreateRemote(const std::string& MachineName) {
    if (!NamesThisMachine(MachineName))
        throw XmlError(
            "", 0,
            "Ein XML-Dokument kann nicht auf dem Rechner „" + MachineName +
                "“ erzeugt werden: entfernte Erzeugung wird nicht unterstützt, nur dieser Rechner");
    return Create();
}

} // namespace belegwart::xml
