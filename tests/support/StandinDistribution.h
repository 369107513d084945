#pragma once
// A stand-in tool distribution for tests: the "Distribution" folder with every file that the
// window and the runner look for, and a "java/bin/java" shell script (tests/support/standin/java)
// that plays the validator, Saxon and FOP: it checks the files named on its command line,
// writes the reports and renderings those tools would write (the validator names its reports
// from the file's URI, so "Rechnung 1.xml" gives "Rechnung%201-report.xml"), prints to both
// streams and exits with a chosen code.
//
// Usage:
//     belegwart::test::TempDir dir;
//     belegwart::test::StandinDistribution dist(dir.path());   // lays out dir/Distribution
//     runner->SetJavaRuntimeEnvironmentPath(dist.javaPath())
//         ->SetValidatorLibPath(dist.validatorPath())
//         ->SetValidatorConfigurationPath(dist.configurationPath("30x")) ...;
//     dist.set(StandinTool::Fop, StandinToolBehaviour().withExit(1).withErr("kaputt\n"));
//     dist.setVerdict(false, 2, 1);       // reject with two errors and one warning
//     dist.calls();                       // one entry per tool call, oldest first
//     dist.lastInput(StandinTool::Validator);  // the bytes of the invoice the validator got
// An invoice file that contains "STANDIN-REJECT" is always rejected, whatever the verdict; one
// that contains "STANDIN-SLOW" takes each tool three seconds longer.

#include "core/platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace belegwart::test {

enum class StandinTool { Validator, Saxon, Fop };

struct StandinToolBehaviour {
    int exitCode = 0;
    // Bytes for standard output; unset: one line naming the tool and its input file.
    std::optional<std::string> out;
    // Bytes for standard error, written after standard output.
    std::string err;
    // False: the tool writes none of its files (reports, renderings); Saxon and FOP then also
    // skip the check of their input, so that a stage can succeed without its product.
    bool writeFiles = true;
    // Seconds to sleep before files are written (for time limits).
    int sleepSeconds = 0;
    // Seconds that a background child of the tool keeps the output pipe open after it ended.
    int childHoldsPipeSeconds = 0;

    // Chainable, since designated initializers that leave members out trip -Wextra.
    StandinToolBehaviour& withExit(int code) {
        exitCode = code;
        return *this;
    }
    StandinToolBehaviour& withOut(std::string bytes) {
        out = std::move(bytes);
        return *this;
    }
    StandinToolBehaviour& withErr(std::string bytes) {
        err = std::move(bytes);
        return *this;
    }
    StandinToolBehaviour& withoutFiles() {
        writeFiles = false;
        return *this;
    }
    StandinToolBehaviour& withSleep(int seconds) {
        sleepSeconds = seconds;
        return *this;
    }
    // The tool ends by SIGKILL after its files are written (as when the system ends it).
    bool killed = false;
    StandinToolBehaviour& withKill() {
        killed = true;
        return *this;
    }
    // A path relative to the folder of the tool's input file where the tool makes a folder, so
    // that the run cannot write a file of that name there (as on a full disk).
    std::string blocks;
    StandinToolBehaviour& withBlocked(std::string path) {
        blocks = std::move(path);
        return *this;
    }
    StandinToolBehaviour& withChildHoldingPipe(int seconds) {
        childHoldsPipeSeconds = seconds;
        return *this;
    }
};

// One call of the stand-in: which tool, in which working folder, with which arguments.
struct StandinCall {
    std::string tool; // "validator", "saxon", "fop" or "unknown"
    std::string workingFolder;
    std::vector<std::string> arguments;
};

class StandinDistribution {
public:
    // Lays out base/"Distribution" (base must exist) with both versions "23x" and "30x".
    explicit StandinDistribution(const std::filesystem::path& base) : m_root(base / "Distribution") {
        namespace fs = std::filesystem;
        fs::create_directories(m_root / "java" / "bin");
        fs::create_directories(control());
        fs::copy_file(fs::path(BELEGWART_SOURCE_DIR) / "tests/support/standin/java", m_root / "java/bin/java",
                      fs::copy_options::overwrite_existing);
        fs::permissions(m_root / "java/bin/java", fs::perms::owner_all | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read |
                                                      fs::perms::others_exec);
        for (const char* jar :
             {"validator/validationtool-1.5.0-java8-standalone.jar",
              "validator/validationtool-1.5.0-standalone.jar", "validator/libs/Saxon-HE-11.4.jar",
              "validator/libs/xmlresolver-4.4.3.jar", "apache-fop/fop/build/fop.jar",
              "apache-fop/fop/lib/batik-all-1.16.jar", "apache-fop/fop/lib/commons-io-2.11.0.jar",
              "apache-fop/fop/lib/commons-logging-1.0.4.jar", "apache-fop/fop/lib/fontbox-2.0.24.jar",
              "apache-fop/fop/lib/serializer-2.7.2.jar", "apache-fop/fop/lib/xml-apis-1.4.01.jar",
              "apache-fop/fop/lib/xml-apis-ext-1.3.04.jar", "apache-fop/fop/lib/xmlgraphics-commons-2.8.jar"})
            write(m_root / jar, "");
        for (const char* version : {"23x", "30x"}) {
            write(m_root / (std::string("validator-configuration") + version) / "scenarios.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scenarios "
                  "xmlns=\"http://www.xoev.de/de/validator/framework/1/scenarios\"/>\n");
            for (const char* sheet : {"ubl-invoice-xr.xsl", "cii-xr.xsl", "xrechnung-html.xsl", "xr-pdf.xsl"})
                write(
                    m_root / (std::string("visualization") + version) / "xsl" / sheet,
                    "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"2.0\"/>\n");
        }
        write(control() / "sample.pdf", SamplePdf());
    }

    // The "Distribution" folder.
    const std::filesystem::path& root() const { return m_root; }
    // The tool folders as the window composes them, each with a trailing "/".
    std::string javaPath() const { return folder("java"); }
    std::string validatorPath() const { return folder("validator"); }
    std::string configurationPath(std::string_view version = "30x") const {
        return folder("validator-configuration" + std::string(version));
    }
    std::string visualizationPath(std::string_view version = "30x") const {
        return folder("visualization" + std::string(version));
    }
    std::string fopPath() const { return folder("apache-fop"); }

    // The behaviour of one tool for every later call (until changed).
    void set(StandinTool tool, const StandinToolBehaviour& b) const {
        const std::string t = name(tool);
        setting(t + ".exit", b.exitCode != 0, std::to_string(b.exitCode));
        setting(t + ".out", b.out.has_value(), b.out.value_or(""));
        setting(t + ".err", !b.err.empty(), b.err);
        setting(t + ".nowrite", !b.writeFiles, "");
        setting(t + ".sleep", b.sleepSeconds != 0, std::to_string(b.sleepSeconds));
        setting(t + ".child", b.childHoldsPipeSeconds != 0, std::to_string(b.childHoldsPipeSeconds));
        setting(t + ".kill", b.killed, "");
        setting(t + ".blocks", !b.blocks.empty(), b.blocks);
    }

    // The bytes FOP writes as its PDF (default: a small real PDF).
    void setPdf(const std::string& bytes) const { write(control() / "sample.pdf", bytes); }

    // The verdict of the XML report: accept, or reject; the number of error and warning messages.
    void setVerdict(bool accept, int errors = -1, int warnings = 0) const {
        setting("validator.reject", !accept, "");
        if (errors < 0)
            errors = accept ? 0 : 1;
        setting("validator.errors", true, std::to_string(errors));
        setting("validator.warnings", true, std::to_string(warnings));
    }

    // Verbatim report contents (bytes, e.g. with a byte-order mark); nullopt: the generated ones.
    void setReport(const std::optional<std::string>& xml) const {
        setting("validator.report", xml.has_value(), xml.value_or(""));
    }
    void setHtmlReport(const std::optional<std::string>& html) const {
        setting("validator.html", html.has_value(), html.value_or(""));
    }
    // Verbatim HTML rendering (Saxon's xrechnung-html.xsl stage); nullopt: the generated one.
    void setHtmlRendering(const std::optional<std::string>& html) const {
        setting("saxon.html", html.has_value(), html.value_or(""));
    }

    // Every tool call so far, oldest first.
    std::vector<StandinCall> calls() const {
        std::vector<StandinCall> result;
        std::ifstream in(control() / "calls.log", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Records end with RS LF and fields are parted by US, so that names may hold tabs and
        // line breaks.
        std::size_t start = 0;
        for (std::size_t end; (end = log.find("\x1e\n", start)) != std::string::npos; start = end + 2) {
            std::vector<std::string> fields;
            const std::string record = log.substr(start, end - start);
            std::size_t from = 0;
            for (std::size_t sep; (sep = record.find('\x1f', from)) != std::string::npos; from = sep + 1)
                fields.push_back(record.substr(from, sep - from));
            fields.push_back(record.substr(from));
            if (fields.size() >= 2)
                result.push_back({fields[0], fields[1], {fields.begin() + 2, fields.end()}});
        }
        return result;
    }
    void clearCalls() const { platform::DeleteFileQuietly(control() / "calls.log"); }

    // The bytes of the input file of the tool's last call (validator: the invoice, Saxon: the
    // invoice of its first stage, FOP: the FO file), kept by the stand-in; empty when there was none.
    std::string lastInput(StandinTool tool) const {
        std::ifstream in(control() / (name(tool) + ".input"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A small valid one-page PDF; the stand-in FOP writes exactly these bytes.
    static std::string SamplePdf() {
        const std::string content = "BT /F1 12 Tf 72 720 Td (Stand-in) Tj ET";
        const std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>",
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
        std::string pdf = "%PDF-1.4\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(pdf.size());
            pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const std::size_t xref = pdf.size();
        pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            pdf += entry;
        }
        pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        return pdf;
    }

private:
    std::filesystem::path control() const { return m_root / "java" / "standin"; }
    std::string folder(const std::string& name) const { return (m_root / name).string() + "/"; }
    static std::string name(StandinTool tool) {
        switch (tool) {
        case StandinTool::Validator:
            return "validator";
        case StandinTool::Saxon:
            return "saxon";
        case StandinTool::Fop:
            return "fop";
        }
        return "unknown";
    }
    void setting(const std::string& file, bool present, const std::string& bytes) const {
        if (present)
            write(control() / file, bytes);
        else
            platform::DeleteFileQuietly(control() / file);
    }
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::filesystem::path m_root;
};

} // namespace belegwart::test
