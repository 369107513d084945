/*
 * Checks, before a batch writes anything, that the page, the report file and the out folder
 * neither coincide with nor lie inside what the batch reads, and that no input lies where the out
 * folder keeps results. Every path is first resolved to an absolute, link-free, normalised form so
 * that different spellings compare equal, and inputs are resolved once into ResolvedFile entries.
 * The page is tested first, then the report, then the out folder, and only the first problem found
 * is returned as a German sentence.
 */
#include "cli/OutputTargets.h"

#include "cli/CheckJob.h"
#include "core/platform/Files.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace belegwart::cli {

namespace fs = std::filesystem;

namespace {

// Links of the existing part resolved, so that two names of one place compare equal.
fs::path Resolved(const fs::path& path) {
    // When resolving fails, the absolute path is used as it stands, with its links unresolved.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec)
        resolved = fs::absolute(path);
    resolved = resolved.lexically_normal();
    // "aus/" and "aus" are one folder.
    return resolved.has_filename() || !resolved.has_relative_path() ? resolved : resolved.parent_path();
}

// `path` is `folder` or lies somewhere below it (both resolved).
bool Within(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    // A path equal to the folder gives "." and counts as within; "/a/x" against "/a/b" gives
    // "../x" and does not; paths with no common root give an empty result and do not.
    return !relative.empty() && *relative.begin() != "..";
}

std::string Quoted(const std::string& text) {
    return "„" + text + "“";
}

// The inputs resolved once: a batch may have many thousands.
struct ResolvedFile {
    // Refers into inputs.files, so an entry is only valid during the call.
    const std::string& given;
    fs::path path;
    std::optional<platform::FileIdentity> identity; // also finds a hard link
};

} // namespace

std::optional<std::string> OutputTargetProblem(const std::string& outFolder, const std::string& htmlFile,
                                               const std::string& reportFile, const InputFiles& inputs,
                                               const std::vector<std::string>& outNames) {
    // An empty report name or "-" writes no report file and is not checked.
    const bool reportToFile = !reportFile.empty() && reportFile != "-";
    if (outFolder.empty() && htmlFile.empty() && !reportToFile)
        return std::nullopt;
    std::vector<ResolvedFile> files;
    files.reserve(inputs.files.size());
    for (const auto& file : inputs.files)
        files.push_back({file, Resolved(file), platform::IdentityOf(file)});
    std::vector<fs::path> folders;
    for (const auto& folder : inputs.folders)
        folders.push_back(Resolved(folder));

    const auto againstInputs = [&](const std::string& target,
                                   const std::string& what) -> std::optional<std::string> {
        const fs::path resolved = Resolved(target);
        // A target that does not exist yet has no identity and is matched by its path alone.
        const auto identity = platform::IdentityOf(target);
        for (const auto& file : files)
            if (file.path == resolved || (identity && identity == file.identity))
                return what + " " + Quoted(target) + " ist eine der zu prüfenden Dateien" +
                       (file.given == target ? std::string() : " (" + Quoted(file.given) + ")") +
                       "; sie bliebe nicht erhalten.";
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (Within(resolved, folders[i]))
                return what + " " + Quoted(target) + " liegt im Ordner " +
                       Quoted(inputs.folders[i].string()) + ", der nach Rechnungen durchsucht wird.";
        return std::nullopt;
    };
    if (!htmlFile.empty())
        if (auto why = againstInputs(htmlFile, "Die Seite"))
            return why;
    if (reportToFile)
        if (auto why = againstInputs(reportFile, "Der Bericht"))
            return why;
    if (outFolder.empty())
        return std::nullopt;
    if (auto why = againstInputs(outFolder, "Der Ausgabeordner"))
        return why;
    // Where the out folder keeps results: the folder of each file and the summary.
    const fs::path out = Resolved(outFolder);
    // A file's folder may lie in sub-folders ("2024/r.xml"): the first of them is taken.
    std::set<std::string> kept{SummaryJsonName};
    // With out "/o" and an outName "2024/r.xml", "2024" is kept, so an input "/o/2024/x.xml" is
    // refused while "/o/notes.txt" is not.
    for (const auto& name : outNames)
        kept.insert(fs::path(name).begin()->string());
    const auto keptThere = [&](const fs::path& path) {
        const fs::path relative = path.lexically_relative(out);
        // An input outside the out folder gives a first part of "..", which is never among the
        // kept names.
        return !relative.empty() && kept.count(relative.begin()->string()) != 0;
    };
    for (const auto& file : files)
        if (keptThere(file.path))
            return "Die Datei " + Quoted(file.given) + " liegt dort, wo der Ausgabeordner " +
                   Quoted(outFolder) + " Ergebnisse behält; sie bliebe nicht erhalten.";
    if (!htmlFile.empty() && keptThere(Resolved(htmlFile)))
        return "Die Seite " + Quoted(htmlFile) + " liegt dort, wo der Ausgabeordner " + Quoted(outFolder) +
               " Ergebnisse behält.";
    return std::nullopt;
}

} // namespace belegwart::cli
