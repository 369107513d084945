#pragma once
// The one German wording of system errors and file errors. Thread-safe: no shared buffer
// (strerror's) is used.

#include "core/Error.h"

#include <filesystem>
#include <functional>
#include <string>

namespace belegwart::platform {

// The German description of an errno value, e.g. "Kein Speicherplatz mehr auf dem Datenträger".
std::string SystemErrorText(int errorNumber);

// How a front end names a path in a message (e.g. the user's name of a private copy).
using PathNamer = std::function<std::string(const std::filesystem::path&)>;

// "Datei „…“ kann nicht geschrieben werden: Grund". Without a namer the path is shown as it is.
std::string FileErrorText(FileAction action, const std::filesystem::path& file, int errorNumber,
                          const PathNamer& nameOf = {});
// The text of any error, file errors composed with the namer.
std::string ErrorText(const std::exception& error, const PathNamer& nameOf = {});

} // namespace belegwart::platform
