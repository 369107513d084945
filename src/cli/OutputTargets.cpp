#include "cli/OutputTargets.h"

#include "cli/CheckJob.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace belegwart::cli {

namespace fs = std::filesystem;

namespace {

// Links of the existing part resolved, so that two names of one place compare equal.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec)
        resolved = fs::absolute(path);
    resolved = resolved.lexically_normal();
    // "aus/" and "aus" are one folder.
    return resolved.has_filename() || !resolved.has_relative_path() ? resolved : resolved.parent_path();
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return Resolved(a) == Resolved(b);
}

// `path` is `folder` or lies somewhere below it.
bool Within(const fs::path& path, const fs::path& folder) {
    const fs::path relative = Resolved(path).lexically_relative(Resolved(folder));
    return !relative.empty() && *relative.begin() != "..";
}

std::string Quoted(const std::string& text) {
    return "„" + text + "“";
}

} // namespace

std::optional<std::string> OutputTargetProblem(const std::string& outFolder, const std::string& htmlFile,
                                               const InputFiles& inputs,
                                               const std::vector<std::string>& outNames) {
    const auto againstInputs = [&](const std::string& target,
                                   const std::string& what) -> std::optional<std::string> {
        for (const auto& file : inputs.files)
            if (SameFile(target, file))
                return what + " " + Quoted(target) + " ist eine der zu prüfenden Dateien" +
                       (file == target ? std::string() : " (" + Quoted(file) + ")") +
                       "; sie bliebe nicht erhalten.";
        for (const auto& folder : inputs.folders)
            if (Within(target, folder))
                return what + " " + Quoted(target) + " liegt im Ordner " + Quoted(folder.string()) +
                       ", der nach Rechnungen durchsucht wird.";
        return std::nullopt;
    };
    if (!htmlFile.empty())
        if (auto why = againstInputs(htmlFile, "Die Seite"))
            return why;
    if (outFolder.empty())
        return std::nullopt;
    if (auto why = againstInputs(outFolder, "Der Ausgabeordner"))
        return why;
    // Where the out folder keeps results: the folder of each file and the summary.
    const fs::path out(outFolder);
    const auto kept = [&](const std::string& path) {
        if (SameFile(path, out / SummaryJsonName))
            return true;
        return std::any_of(outNames.begin(), outNames.end(),
                           [&](const std::string& name) { return Within(path, out / name); });
    };
    for (const auto& file : inputs.files)
        if (kept(file))
            return "Die Datei " + Quoted(file) + " liegt dort, wo der Ausgabeordner " + Quoted(outFolder) +
                   " Ergebnisse behält; sie bliebe nicht erhalten.";
    if (!htmlFile.empty() && kept(htmlFile))
        return "Die Seite " + Quoted(htmlFile) + " liegt dort, wo der Ausgabeordner " + Quoted(outFolder) +
               " Ergebnisse behält.";
    return std::nullopt;
}

} // namespace belegwart::cli
