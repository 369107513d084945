#pragma once
// What the invoice test run does to its front end. The window implements it with its controls;
// a command-line front end implements it with prints and no-ops.

#include <optional>
#include <string>

namespace belegwart::workflow {

class IInvoiceTestRunView {
public:
    virtual ~IInvoiceTestRunView() = default;

    // The Info log; an entry with line breaks of its own stays one entry (it shows as several lines).
    virtual void ClearInfoLog() = 0;
    virtual void AppendInfoLog(const std::string& entry) = 0;
    // Shows or hides the tab "Info" (the debug switch).
    virtual void SetInfoTabVisible(bool visible) = 0;
    // Selects the first tab ("Prüfprotokoll").
    virtual void SelectFirstTab() = 0;
    // Browser 1 (validation report), 2 (HTML rendering) or 3 (PDF rendering) shows the URL;
    // "about:blank" empties it.
    virtual void Navigate(int browserIndex, const std::string& url) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressVisible(bool visible) = 0;
    // Lets the front end handle waiting input and repaint; called at 5, 50, 80 and 95.
    virtual void ProcessPendingEvents() = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Asks for one invoice file; nothing when the user cancels. filter is in the form
    // "E-Rechnung (*.xml)|*.xml|ZugFred-PDF (*.pdf)|*.pdf".
    virtual std::optional<std::string> ChooseInvoiceFile(const std::string& filter,
                                                         const std::string& initialFileName) = 0;
    // Shows the chosen PDF in the PDF viewer. May throw PdfError.
    virtual void LoadPdf(const std::string& file) = 0;
    // The version choice: 0 = "2.3.1", 1 = "3.0.1".
    virtual int VersionIndex() const = 0;
    virtual void SetVersionIndex(int index) = 0;
};

} // namespace belegwart::workflow
