#pragma once
// The tool scripts of a run: one line that changes to the invoice's folder, then the Java
// command lines of the validator, Saxon or FOP. Every folder and file is quoted by the rule of
// the conventions, so that no name can change what a script does. Folders end with the
// conventions' separator, as the runner's setters store them.

#include "core/platform/Conventions.h"

#include <string>
#include <vector>

namespace belegwart::runner {

// The three kinds of tool run; each needs its own set of tool files.
enum class ToolOperation { Validation, Html, Pdf };

struct ToolFolders {
    std::string java;          // J
    std::string validator;     // V
    std::string configuration; // S
    std::string visualization; // X
    std::string fop;           // F
};

class ToolScripts {
public:
    ToolScripts(const platform::Conventions& conventions, ToolFolders folders);

    // The tool files, as composed from the folders.
    std::string launcher() const;
    std::string validatorTestedJar() const; // "validationtool-1.5.0-java8-standalone.jar"
    std::string validatorJar() const;       // "validationtool-1.5.0-standalone.jar"
    std::string scenarios() const;
    std::string saxonJar() const;
    std::string invoiceSheet(bool ubl) const;
    std::string htmlSheet() const;
    std::string pdfSheet() const;
    std::string fopJar() const;
    std::string fopClassPath() const;

    // The tool files that the operation tests before it runs anything, in the order tested
    // (for a rendering, the sheet of the given syntax only).
    std::vector<std::string> testedFiles(ToolOperation operation, bool ubl) const;
    // Every tool file that the operation's scripts name (both jars of the validator, the whole
    // class paths, every sheet of both syntaxes): a distribution without one of them is
    // incomplete for that operation, whatever the test before the run says.
    std::vector<std::string> neededFiles(ToolOperation operation) const;
    // Those of neededFiles that are not there, in the same order.
    std::vector<std::string> missingFiles(ToolOperation operation) const;

    // "cd "/"pushd " and the quoted folder of the invoice, with its trailing separator.
    std::string changeToFolderOf(const std::string& invoice) const;
    std::string saxonLine(const std::string& source, const std::string& sheet,
                          const std::string& output) const;

    // The validation script for invoice I: the folder line and the validator line.
    std::vector<std::string> validation(const std::string& invoice) const;
    // The transform script: folder line, I to "-xr.xml", then to "-.html" or (pdf) "-.fo".
    std::vector<std::string> transform(const std::string& invoice, bool ubl, bool pdf) const;
    // The FOP script: folder line, "-.fo" to "-.pdf".
    std::vector<std::string> fopRun(const std::string& invoice) const;

    const platform::Conventions& conventions() const { return m_conventions; }

    // Every word of a script goes through here: the conventions' safe quoting (the name is
    // historical; a blank is only one of the characters that lead to quotes).
    std::string QuoteIfContainsSpace(const std::string& _Value) const { return m_conventions.quote(_Value); }

private:
    std::string q(const std::string& value) const { return QuoteIfContainsSpace(value); }
    std::string n(const char* relative) const { return m_conventions.native(relative); }

    const platform::Conventions& m_conventions;
    ToolFolders m_folders;
};

} // namespace belegwart::runner
