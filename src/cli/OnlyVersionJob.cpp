/*
 * Reads each file's XRechnung version on several threads and prints the results in the order
 * given. Examine turns one file into a FileResult holding either the version name or a German
 * error line. Run shares an atomic index among the threads, joins them, then writes each result to
 * out or err.
 */
#include "cli/OnlyVersionJob.h"

#include "cli/OutputError.h"
#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/text/PrintableText.h"
#include "core/xml/TXRechnungValidationHelper.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

namespace belegwart::cli {

namespace {

struct FileResult {
    bool ok = false;
    std::string text; // the version name, or the error line
};

std::string ErrorLine(const std::string& file, const std::string& message, int line) {
    // Core messages about the document itself ("Element ... enthält ...") do not name the file.
    if (message.find(file) != std::string::npos)
        return "Fehler: " + message;
    std::string where = "Datei „" + file + "“";
    if (line > 0)
        where += " (Zeile " + std::to_string(line) + ")";
    return "Fehler: " + where + ": " + message;
}

FileResult Examine(const std::string& file) {
    if (!platform::FileExists(file))
        return {false, ErrorLine(file, "Datei „" + file + "“ nicht gefunden (oder keine reguläre Datei)", 0)};
    try {
        return {true, std::string(xml::ToString(xml::TXRechnungValidationHelper::GetXRechnungVersion(file)))};
    } catch (const XmlError& e) {
        return {false, ErrorLine(file, e.what(), e.line())};
    } catch (const std::exception& e) {
        return {false, ErrorLine(file, e.what(), 0)};
    }
}

} // namespace

int OnlyVersionJob::Run(std::ostream& out, std::ostream& err) const {
    std::vector<FileResult> results(m_files.size());
    std::atomic<std::size_t> next{0};
    // Each index is taken by exactly one thread, so each results slot is written once and needs no
    // lock.
    auto worker = [&] {
        for (std::size_t i = next++; i < m_files.size(); i = next++)
            results[i] = Examine(m_files[i]);
    };
    // The calling thread is the last worker. With no files no thread is started, and a hardware
    // count of 0 is read as 1.
    const std::size_t threads =
        std::min<std::size_t>(m_files.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    pool.clear(); // joins

    int status = 0;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (results[i].ok) {
            out << text::Printable(m_files[i]) << '\t' << results[i].text << '\n';
        } else {
            // Flushing stdout before each error line keeps both streams in the files' order when
            // they share a terminal.
            out.flush();
            err << text::Printable(results[i].text) << '\n';
            err.flush();
            status = 1;
        }
    }
    errno = 0;
    out.flush();
    if (!out)
        throw OutputError(errno);
    return status;
}

} // namespace belegwart::cli
