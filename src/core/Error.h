#pragma once
// The one small exception hierarchy of the core. Outcomes (an invalid invoice, a tool that
// exits non-zero, a missing report) are data, never exceptions; these are for failures to do
// the work at all. Messages are German because the front ends show them as they are.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace belegwart {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// What was being done with a file when the system refused.
enum class FileAction {
    Read,         // reading a file
    Write,        // writing a file
    Create,       // creating a new file
    CreateFolder, // creating a folder
    Copy,         // copying a file (file() is the source)
    Lock,         // taking the exclusive lock of a folder
};

// A file that cannot be read, written or created. Carries what was done, the path and the
// system's error number as fields; the German text is composed from them in one place
// (FileErrorText), so a front end can compose it again with the names its user knows.
class FileError : public Error {
public:
    FileError(FileAction action, std::filesystem::path file, int errorNumber);
    // A failure that no error number describes; the message is the whole text.
    FileError(std::filesystem::path file, const std::string& message)
        : Error(message), m_file(std::move(file)) {}
    const std::filesystem::path& file() const { return m_file; }
    FileAction action() const { return m_action; }
    // errno of the failing call; 0 when the error was not the system's.
    int errorNumber() const { return m_errorNumber; }

private:
    std::filesystem::path m_file;
    FileAction m_action = FileAction::Read;
    int m_errorNumber = 0;
};

// A document that is not well-formed XML, or that does not have the shape a step needs.
class XmlError : public Error {
public:
    XmlError(std::string file, int line, const std::string& message)
        : Error(message), m_file(std::move(file)), m_line(line) {}
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }

private:
    std::string m_file;
    int m_line;
};

// A PDF that cannot be loaded or whose attachments cannot be read.
class PdfError : public Error {
public:
    PdfError(std::filesystem::path file, const std::string& message)
        : Error(message), m_file(std::move(file)) {}
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

} // namespace belegwart
