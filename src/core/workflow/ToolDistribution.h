#pragma once
// The tool distribution a program runs its checks with: where it is, what of it is missing, and
// the German message that says so. Shared by the command line and the server.

#include "core/workflow/FolderLayout.h"

#include <string>
#include <vector>

namespace belegwart::workflow {

// The tool folders: beside the executable (or where the package installed them), or in the given
// distribution folder.
FolderLayout DistributionLayout(const std::string& distribution);

// The tool files of either rule set that the runs need and that are missing, in a fixed order;
// empty when complete. With validateOnly the renderings' files are not needed.
std::vector<std::string> MissingToolFiles(const FolderLayout& layout, bool validateOnly);

// "Die Werkzeug-Distribution in „…“ fehlt oder ist unvollständig. Es fehlt: …" with how to
// install it, several lines, each ending in a line feed; program names the caller.
std::string MissingDistributionText(const std::string& program, const FolderLayout& layout,
                                    const std::vector<std::string>& missing);

} // namespace belegwart::workflow
