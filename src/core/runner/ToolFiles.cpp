/*
 * Helpers for the files around a tool call: checking that the scripts' tested files exist, a scope
 * guard that deletes a file, reading a tool's text result and then deleting it, reading a file's
 * bytes, and writing invoice text into a private folder.
 */
#include "core/runner/ToolFiles.h"

#include "core/platform/Files.h"
#include "core/text/StringList.h"

#include <algorithm>

namespace belegwart::runner {

bool ToolsPresent(const ToolScripts& scripts, ToolOperation operation, bool ubl) {
    const auto files = scripts.testedFiles(operation, ubl);
    // An operation with no tested files counts as present, because all_of holds on an empty range.
    return std::all_of(files.begin(), files.end(),
                       [](const std::string& file) { return platform::FileExists(file); });
}

DeleteOnExit::~DeleteOnExit() {
    platform::DeleteFileQuietly(m_file);
}

std::string TakeTextFile(const std::string& file) {
    // A missing file gives empty text rather than an error, so a tool that wrote nothing reads as
    // empty.
    if (!platform::FileExists(file))
        return {};
    std::string text = text::ReadUtf8Text(file);
    platform::DeleteFileQuietly(file);
    return text;
}

std::unique_ptr<text::ByteBuffer> ReadBytes(const std::string& file) {
    auto buffer = std::make_unique<text::ByteBuffer>();
    const std::string bytes = platform::ReadWholeFile(file);
    buffer->bytes.assign(bytes.begin(), bytes.end());
    buffer->position = 0;
    return buffer;
}

std::filesystem::path WriteInvoiceText(const PrivateFolder& folder, const std::string& text) {
    const std::filesystem::path invoice = platform::MakeTempFile(folder.path());
    text::StringList list;
    list.setText(text);
    list.saveToFile(invoice, text::Encoding::Utf8);
    return invoice;
}

} // namespace belegwart::runner
