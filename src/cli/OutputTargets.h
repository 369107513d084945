#pragma once
// What a batch writes must never meet what it reads: the page of --html and the out folder are
// checked against the inputs before anything is written.

#include "cli/InputFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace belegwart::cli {

// Why the page (`htmlFile`) or the out folder (`outFolder`; either may be empty) cannot be used
// with these inputs, in German, or nothing when they can: the page or the folder is one of the
// input files, or lies in a folder being searched (or is one); an input file lies where the out
// folder keeps results (the folder of a file, `outNames`, or the summary); the page lies there.
std::optional<std::string> OutputTargetProblem(const std::string& outFolder, const std::string& htmlFile,
                                               const std::string& reportFile, const InputFiles& inputs,
                                               const std::vector<std::string>& outNames);

} // namespace belegwart::cli
