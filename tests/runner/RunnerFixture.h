/*
 * Gives each runner test its own temporary folder, holding a StandinDistribution under a chosen
 * base folder and a sibling "Rechnungen" folder for invoices. runner() points a runner with POSIX
 * conventions at that distribution, and the free helpers list a folder's names and find the
 * executable's folder, where tests look for files a shell command might have created.
 */
#pragma once
// A stand-in distribution, a folder of invoices and runners set up for both.

#include "core/runner/TXRechnungValidationHelperJava.h"
#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace belegwart::runner::test {

using namespace belegwart::test;
namespace fs = std::filesystem;

// The XML declaration and the umlaut make a byte-for-byte comparison show any copy that changed
// the text or its encoding.
constexpr const char* InvoiceText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice>Größe</Invoice>\n";

inline std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

inline fs::path ExecutablePathFolder() {
    return platform::ExecutablePath().parent_path();
}

class RunnerFixture : public ::testing::Test {
protected:
    // The members are initialised in the order they are declared, so m_dir exists before m_base is
    // derived from it, and m_invoices before the body runs; the optional delays the
    // StandinDistribution until its base folder exists.
    explicit RunnerFixture(const std::string& base = "base") : m_base(m_dir / base) {
        fs::create_directories(m_base);
        m_dist.emplace(m_base);
        fs::create_directories(m_invoices);
    }

    // ubl30 chooses the "30x" or "23x" configuration and visualization folders; the time limit
    // defaults to ten minutes.
    XRechnungValidationHelperJavaPtr runner(std::chrono::milliseconds timeLimit = std::chrono::minutes(10),
                                            bool ubl30 = true) const {
        const std::string version = ubl30 ? "30x" : "23x";
        return GetXRechnungValidationHelperJava(platform::Conventions::Posix(), timeLimit)
            ->SetJavaRuntimeEnvironmentPath(dist().javaPath())
            ->SetValidatorLibPath(dist().validatorPath())
            ->SetValidatorConfigurationPath(dist().configurationPath(version))
            ->SetVisualizationLibPath(dist().visualizationPath(version))
            ->SetFopLibPath(dist().fopPath());
    }

    // An invoice file in the invoice folder.
    std::string invoice(const std::string& name = "invoice.xml",
                        const std::string& text = InvoiceText) const {
        // Overwrites a file of the same name, so one test can call this again to change the
        // invoice.
        WriteFile(m_invoices / name, text);
        return (m_invoices / name).string();
    }

    const StandinDistribution& dist() const { return *m_dist; }
    const fs::path& invoices() const { return m_invoices; }

private:
    TempDir m_dir;
    fs::path m_base;
    std::optional<StandinDistribution> m_dist;
    fs::path m_invoices = m_dir / "Rechnungen";
};

} // namespace belegwart::runner::test
