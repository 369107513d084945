#pragma once
// The script runner on the stand-in tools, whose renderings stop on the invoice as the engine's
// do on an invalid date: the sheets ran, the invoice could not be shown.

#include "core/runner/TXRechnungValidationHelperJava.h"

#include <memory>
#include <string>

namespace belegwart::test {

class UnshowableRunner : public runner::TXRechnungValidationHelperJava {
public:
    static constexpr const char* Said = "Fehler bei der Transformation: Invalid date \"2024-13-45\"";

private:
    bool visualizeInvoice(const std::string&, bool, std::string& output, std::string&) override {
        output = std::string(Said) + "\r\n";
        setRenderingFailure(runner::RenderingFailure::InvoiceNotShown);
        return false;
    }
    bool visualizeInvoiceAsPdf(const std::string&, bool, std::string& output,
                               std::unique_ptr<text::ByteBuffer>&) override {
        output = std::string(Said) + "\r\n";
        setRenderingFailure(runner::RenderingFailure::InvoiceNotShown);
        return false;
    }
};

} // namespace belegwart::test
