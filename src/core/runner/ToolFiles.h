#pragma once
// What both runners do with the files around a tool call: the invoice text as a private file,
// the tools' text and PDF results taken back, every file removed however the call ends.

#include "core/runner/RunPlace.h"
#include "core/runner/ToolScripts.h"
#include "core/text/ByteBuffer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace belegwart::runner {

// True when every file the operation's scripts are tested by exists (ToolScripts::testedFiles);
// both runners refuse alike without them.
bool ToolsPresent(const ToolScripts& scripts, ToolOperation operation, bool ubl);

// Deletes a file when the scope ends, also on the way out of an error.
class DeleteOnExit {
public:
    explicit DeleteOnExit(std::string file) : m_file(std::move(file)) {}
    ~DeleteOnExit();
    DeleteOnExit(const DeleteOnExit&) = delete;
    DeleteOnExit& operator=(const DeleteOnExit&) = delete;

private:
    std::string m_file;
};

// The UTF-8 text of a tool's file (a byte-order mark skipped, every line followed by CR LF),
// and the file deleted; empty when the tool wrote none.
std::string TakeTextFile(const std::string& file);

// All bytes of a file, positioned at 0. Throws FileError when it cannot be read.
std::unique_ptr<text::ByteBuffer> ReadBytes(const std::string& file);

// A new file in the private folder holding the text as UTF-8 with CR LF line ends.
std::filesystem::path WriteInvoiceText(const PrivateFolder& folder, const std::string& text);

} // namespace belegwart::runner
