/*
 * Builds tool file paths and script lines from five folders that each end in a separator, so every
 * file name is simply appended to its folder. Names inside a distribution go through n() for the
 * platform's separators, and every word of a command line goes through q(). testedFiles is the
 * quick check made before a run, neededFiles is the full list that the scripts name, and
 * missingFiles checks that list against the disk.
 */
#include "core/runner/ToolScripts.h"

#include "core/platform/Files.h"

#include <algorithm>
#include <utility>

namespace belegwart::runner {

ToolScripts::ToolScripts(const platform::Conventions& conventions, ToolFolders folders)
    : m_conventions(conventions), m_folders(std::move(folders)) {}

std::string ToolScripts::launcher() const {
    return m_folders.java + std::string(m_conventions.launcher());
}
std::string ToolScripts::validatorTestedJar() const {
    return m_folders.validator + "validationtool-1.5.0-java8-standalone.jar";
}
std::string ToolScripts::validatorJar() const {
    return m_folders.validator + "validationtool-1.5.0-standalone.jar";
}
std::string ToolScripts::scenarios() const {
    return m_folders.configuration + "scenarios.xml";
}
std::string ToolScripts::saxonJar() const {
    return m_folders.validator + n("libs/Saxon-HE-11.4.jar");
}
std::string ToolScripts::invoiceSheet(bool ubl) const {
    return m_folders.visualization + n(ubl ? "xsl/ubl-invoice-xr.xsl" : "xsl/cii-xr.xsl");
}
std::string ToolScripts::htmlSheet() const {
    return m_folders.visualization + n("xsl/xrechnung-html.xsl");
}
std::string ToolScripts::pdfSheet() const {
    return m_folders.visualization + n("xsl/xr-pdf.xsl");
}
std::string ToolScripts::fopJar() const {
    return m_folders.fop + n("fop/build/fop.jar");
}

std::string ToolScripts::fopClassPath() const {
    // Every part, the last one included, ends with the separator.
    std::string path = fopJar() + m_conventions.classPathSeparator();
    // The order is FOP's own jar first, then the eight libraries from fop/lib, each followed by
    // the separator.
    for (const char* jar : {"batik-all-1.16.jar", "commons-io-2.11.0.jar", "commons-logging-1.0.4.jar",
                            "fontbox-2.0.24.jar", "serializer-2.7.2.jar", "xml-apis-1.4.01.jar",
                            "xml-apis-ext-1.3.04.jar", "xmlgraphics-commons-2.8.jar"})
        path += m_folders.fop + n("fop/lib/") + jar + m_conventions.classPathSeparator();
    return path;
}

std::vector<std::string> ToolScripts::testedFiles(ToolOperation operation, bool ubl) const {
    // For validation the java8 jar is tested, while the script runs validatorJar; neededFiles
    // lists both. Renderings test only the sheet of the chosen syntax, and PDF adds only fopJar
    // from its class path.
    switch (operation) {
    case ToolOperation::Validation:
        return {launcher(), validatorTestedJar(), scenarios()};
    case ToolOperation::Html:
        return {launcher(), saxonJar(), invoiceSheet(ubl), htmlSheet()};
    case ToolOperation::Pdf:
        return {launcher(), saxonJar(), invoiceSheet(ubl), htmlSheet(), fopJar()};
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

std::vector<std::string> ToolScripts::neededFiles(ToolOperation operation) const {
    std::vector<std::string> files{launcher()};
    if (operation == ToolOperation::Validation) {
        files.insert(files.end(), {validatorTestedJar(), validatorJar(), scenarios()});
        return files;
    }
    // Both syntax sheets are listed, along with the xmlresolver jar that saxonLine puts on its
    // class path, whatever syntax a given run uses.
    files.insert(files.end(), {saxonJar(), m_folders.validator + n("libs/xmlresolver-4.4.3.jar"),
                               invoiceSheet(true), invoiceSheet(false), htmlSheet()});
    if (operation == ToolOperation::Pdf) {
        files.push_back(pdfSheet());
        // The class path names each jar with a separator after it.
        const std::string classPath = fopClassPath();
        const std::string separator(1, m_conventions.classPathSeparator());
        // Only parts followed by a separator are taken, which is why fopClassPath ends every part
        // with one. Example: "f.jar;a.jar;" gives "f.jar" and "a.jar"; without the final
        // separator, "a.jar" would be dropped.
        for (std::size_t start = 0, end; (end = classPath.find(separator, start)) != std::string::npos;
             start = end + separator.size())
            files.push_back(classPath.substr(start, end - start));
    }
    return files;
}

std::vector<std::string> ToolScripts::missingFiles(ToolOperation operation) const {
    std::vector<std::string> missing;
    // A duplicate is reported once, at its first position.
    for (const std::string& file : neededFiles(operation))
        if (!platform::FileExists(file) && std::find(missing.begin(), missing.end(), file) == missing.end())
            missing.push_back(file);
    return missing;
}

std::string ToolScripts::changeToFolderOf(const std::string& invoice) const {
    return std::string(m_conventions.changeFolder()) + q(m_conventions.folderOf(invoice));
}

std::string ToolScripts::saxonLine(const std::string& source, const std::string& sheet,
                                   const std::string& output) const {
    // The class path is the Saxon jar and the xmlresolver jar, joined by the platform's class path
    // separator.
    const std::string classPath = saxonJar() + m_conventions.classPathSeparator() + m_folders.validator +
                                  n("libs/xmlresolver-4.4.3.jar");
    return q(launcher()) + " -cp " + q(classPath) + " net.sf.saxon.Transform" + " -s:" + q(source) +
           " -xsl:" + q(sheet) + " -o:" + q(output);
}

std::vector<std::string> ToolScripts::validation(const std::string& invoice) const {
    // The configuration folder goes to -r without its trailing separator, while -s gets the
    // scenarios file inside that folder.
    return {changeToFolderOf(invoice),
            q(launcher()) + " -classpath " + q(m_folders.validator + "libs") + " -jar " + q(validatorJar()) +
                " -s " + q(scenarios()) + " -r " +
                q(m_conventions.withoutTrailingSeparator(m_folders.configuration)) + " -h " + q(invoice)};
}

std::vector<std::string> ToolScripts::transform(const std::string& invoice, bool ubl, bool pdf) const {
    // The second line reads the intermediate that the first line writes, so the order of the lines
    // matters.
    const std::string intermediate = m_conventions.withSuffix(invoice, "-xr.xml");
    return {changeToFolderOf(invoice), saxonLine(invoice, invoiceSheet(ubl), intermediate),
            pdf ? saxonLine(intermediate, pdfSheet(), m_conventions.withSuffix(invoice, "-.fo"))
                : saxonLine(intermediate, htmlSheet(), m_conventions.withSuffix(invoice, "-.html"))};
}

std::vector<std::string> ToolScripts::fopRun(const std::string& invoice) const {
    // Reads the "-.fo" file that transform(invoice, ubl, true) wrote, so this script must run
    // after that one.
    return {changeToFolderOf(invoice), q(launcher()) + " -cp " + q(fopClassPath()) +
                                           " org.apache.fop.cli.Main " +
                                           q(m_conventions.withSuffix(invoice, "-.fo")) + " " +
                                           q(m_conventions.withSuffix(invoice, "-.pdf"))};
}

} // namespace belegwart::runner
