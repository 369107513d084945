#pragma once
// belegwart-cli --only-version: the detected version of each file, one line per file in the
// order given ("name<TAB>XRechnungVersion_..."). Files are examined in parallel; a file that
// cannot be read gets a German error line on `err` and the others go on.

#include <ostream>
#include <string>
#include <vector>

namespace belegwart::cli {

class OnlyVersionJob {
public:
    explicit OnlyVersionJob(std::vector<std::string> files) : m_files(std::move(files)) {}
    // 0 when every file was read, 1 otherwise.
    int Run(std::ostream& out, std::ostream& err) const;

private:
    std::vector<std::string> m_files;
};

} // namespace belegwart::cli
