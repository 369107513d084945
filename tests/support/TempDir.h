#pragma once
// A private temporary folder for one test, removed with everything in it afterwards.

#include "core/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace belegwart::test {

class TempDir {
public:
    TempDir() : m_path(platform::MakeTempFolder()) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Points TMPDIR at a folder of its own while it lives, to see what a run leaves there.
class PrivateTmpDir {
public:
    PrivateTmpDir() {
        const char* old = std::getenv("TMPDIR");
        m_old = old ? old : "";
        ::setenv("TMPDIR", m_dir.path().c_str(), 1);
    }
    ~PrivateTmpDir() {
        if (m_old.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_old.c_str(), 1);
    }
    PrivateTmpDir(const PrivateTmpDir&) = delete;
    PrivateTmpDir& operator=(const PrivateTmpDir&) = delete;
    const std::filesystem::path& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    std::string m_old;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shared real invoices; empty when they are not beside the checkout.
inline std::filesystem::path TestData() {
    std::filesystem::path p = BELEGWART_TESTDATA_DIR;
    return std::filesystem::exists(p / "expected.tsv") ? p : std::filesystem::path();
}

} // namespace belegwart::test
