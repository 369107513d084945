#pragma once
// The invoice test run's view where no window shows it (the command line, benchmarks): it keeps
// the Info log and the version choice and ignores everything that only a window shows (tabs,
// browsers, progress, cursor).

#include "core/workflow/IInvoiceTestRunView.h"

#include <functional>
#include <string>
#include <vector>

namespace belegwart::workflow {

class HeadlessTestRunView : public IInvoiceTestRunView {
public:
    explicit HeadlessTestRunView(int versionIndex) : m_versionIndex(versionIndex) {}

    void ClearInfoLog() override { m_infoLog.clear(); }
    void AppendInfoLog(const std::string& entry) override { m_infoLog.push_back(entry); }
    void SetInfoTabVisible(bool) override {}
    void SelectFirstTab() override {}
    void Navigate(int, const std::string&) override {}
    void SetProgressPosition(int position) override {
        if (m_progress)
            m_progress(position);
    }
    void SetProgressVisible(bool) override {}
    void ProcessPendingEvents() override {}
    void SetBusyCursor(bool) override {}
    // The file comes from the command line; the run never asks for one.
    std::optional<std::string> ChooseInvoiceFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    // There is no viewer; the run reads the PDF's attachments itself.
    void LoadPdf(const std::string&) override {}
    int VersionIndex() const override { return m_versionIndex; }
    void SetVersionIndex(int index) override { m_versionIndex = index; }

    // The Info log with LF line ends, as written to "info.log".
    std::string InfoLogText() const;
    // Told every progress position of the run.
    void OnProgress(std::function<void(int)> listener) { m_progress = std::move(listener); }

private:
    std::vector<std::string> m_infoLog;
    int m_versionIndex;
    std::function<void(int)> m_progress;
};

} // namespace belegwart::workflow
