/*
 * Merges one run's summary JSON into the summary file already in the out folder and writes the
 * result back in one step. Key gives each entry an identity, and Parse refuses text that is not a
 * JSON object with a files array. WriteMergedSummary tags the run's entries with their folders,
 * merges them by key, recounts the totals over all entries and writes one entry per line.
 */
#include "cli/SummaryFile.h"

#include "core/platform/Files.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace belegwart::cli {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// What tells one file's entry from another's across runs.
std::string Key(const Json& entry) {
    if (const auto folder = entry.find("folder"); folder != entry.end() && folder->is_string())
        return "folder:" + folder->get<std::string>();
    if (const auto file = entry.find("file"); file != entry.end() && file->is_string())
        return "file:" + file->get<std::string>();
    // An entry with neither a string folder nor a string file gets an empty key and is never
    // matched, so it is always appended.
    return {};
}

Json Parse(const std::string& text, const fs::path& file) {
    // Parsing without exceptions yields a discarded value on bad text instead of throwing.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
        throw SummaryUnreadable(file, "kein JSON");
    if (!json.is_object() || !json.contains("files") || !json["files"].is_array())
        throw SummaryUnreadable(file, "ohne Liste „files“");
    return json;
}

} // namespace

void WriteMergedSummary(const fs::path& file, const std::string& runSummary,
                        const std::vector<std::string>& folders) {
    Json run = Parse(runSummary, file);
    Json& runFiles = run["files"];
    for (std::size_t i = 0; i < runFiles.size() && i < folders.size(); ++i)
        if (!folders[i].empty())
            runFiles[i]["folder"] = folders[i];

    Json merged = run;
    std::error_code ec;
    // Without an earlier file, the run's summary is written as it is, with its own counts.
    if (fs::exists(file, ec)) {
        merged = Parse(platform::ReadWholeFile(file), file);
        Json& files = merged["files"];
        for (const Json& entry : runFiles) {
            const std::string key = Key(entry);
            bool replaced = false;
            for (Json& earlier : files)
                if (!replaced && !key.empty() && Key(earlier) == key) {
                    earlier = entry;
                    replaced = true;
                }
            if (!replaced)
                files.push_back(entry);
        }
        int accepted = 0, rejected = 0, notCheckable = 0;
        // The bottom lines by kind; kinds an entry names that are not yet counted are added.
        Json kinds = run.contains("bottomLines") && run["bottomLines"].is_object() ? run["bottomLines"]
                                                                                   : Json::object();
        // Kinds the run lists start at 0, so a kind that no entry names any more stays in the
        // counts as 0.
        for (auto& item : kinds.items())
            item.value() = 0;
        for (const Json& entry : files) {
            if (const auto line = entry.find("bottomLine"); line != entry.end() && line->is_object())
                if (const auto kind = line->find("kind"); kind != line->end() && kind->is_string())
                    kinds[kind->get<std::string>()] = kinds.value(kind->get<std::string>(), 0) + 1;
            // An entry without a boolean accepted counts as not checkable.
            const auto verdict = entry.find("accepted");
            if (verdict != entry.end() && verdict->is_boolean())
                (verdict->get<bool>() ? accepted : rejected) += 1;
            else
                ++notCheckable;
        }
        merged["checked"] = files.size();
        merged["accepted"] = accepted;
        merged["rejected"] = rejected;
        merged["notCheckable"] = notCheckable;
        merged["bottomLines"] = std::move(kinds);
        const auto seconds = [](const Json& summary) {
            const auto it = summary.find("seconds");
            return it != summary.end() && it->is_number_integer() ? it->get<long long>() : 0LL;
        };
        // merged still holds the earlier file's seconds here, so 40 earlier and 7 now give 47; a
        // missing or non-integer value counts as 0.
        merged["seconds"] = seconds(merged) + seconds(run);
    }
    // One file a line, as a run writes it.
    std::string text;
    for (const auto& [name, value] : merged.items())
        if (name != "files")
            text += (text.empty() ? "{" : ",") + Json(name).dump() + ":" + value.dump();
    text += (text.empty() ? "{" : ",") + std::string("\"files\":[");
    bool first = true;
    for (const Json& entry : merged["files"]) {
        // Invalid UTF-8 in an entry is replaced rather than making dump throw.
        text += (first ? "\n" : ",\n") + entry.dump(-1, ' ', false, Json::error_handler_t::replace);
        first = false;
    }
    platform::WriteFileAtomically(file, text + "\n]}\n");
}

} // namespace belegwart::cli
