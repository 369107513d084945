#pragma once
// A view of the test run that records what the run does to it, and answers the file choice
// from a queue.

#include "core/workflow/IInvoiceTestRunView.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace belegwart::test {

class FakeView : public workflow::IInvoiceTestRunView {
public:
    std::vector<std::string> log;          // the Info log, one entry each
    std::vector<std::string> events;       // everything else, in order
    std::vector<std::string> urls[4];      // per browser 1..3, every address navigated to
    std::optional<std::string> chosenFile; // nullopt: the user cancels
    std::vector<std::string> chooserArguments;
    int versionIndex = 0;
    bool infoTabVisible = true;
    bool busy = false;
    bool progressVisible = false;
    int progress = 0;
    std::vector<int> progressAtEvents; // the position whenever pending events were processed
    std::function<void()> onPendingEvents;

    void ClearInfoLog() override { log.clear(); }
    void AppendInfoLog(const std::string& entry) override { log.push_back(entry); }
    void SetInfoTabVisible(bool visible) override { infoTabVisible = visible; }
    void SelectFirstTab() override { events.push_back("first tab"); }
    void Navigate(int browserIndex, const std::string& url) override {
        urls[browserIndex].push_back(url);
        events.push_back("navigate " + std::to_string(browserIndex));
    }
    void SetProgressPosition(int position) override { progress = position; }
    void SetProgressVisible(bool visible) override { progressVisible = visible; }
    void ProcessPendingEvents() override {
        progressAtEvents.push_back(progress);
        if (onPendingEvents) {
            onPendingEvents();
        }
    }
    void SetBusyCursor(bool value) override { busy = value; }
    std::optional<std::string> ChooseInvoiceFile(const std::string& filter,
                                                 const std::string& initialFileName) override {
        chooserArguments = {filter, initialFileName};
        return chosenFile;
    }
    void LoadPdf(const std::string& file) override { events.push_back("load pdf " + file); }
    int VersionIndex() const override { return versionIndex; }
    void SetVersionIndex(int index) override { versionIndex = index; }
};

} // namespace belegwart::test
