// Readable places over real invoices of the shared test data, with the business-term table the
// installation writes (XRechnung 3.0 visualisation). Skipped without the distribution ("Distribution"
// beside the executables, or where BELEGWART_DISTRIBUTION points) or the test data.

#include "core/pdf/InvoiceAttachment.h"
#include "core/pdf/PdfAttachments.h"
#include "core/report/BusinessTerms.h"
#include "core/report/ReadablePlace.h"
#include "core/xml/XmlDocument.h"
#include "support/InstalledDistribution.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace belegwart::report {
namespace {

namespace fs = std::filesystem;

// Both the skip check and BusinessTerms::Load use this path, so the test is skipped exactly when
// the table is absent from the visualization30x folder of the installed distribution.
fs::path TermTable() {
    return test::InstalledDistribution() / "visualization30x" / BusinessTermsFileName;
}

// The invoice of an XML file, or the invoice attachment of a ZUGFeRD/Factur-X PDF.
xml::XmlDocument Invoice(const fs::path& file) {
    // The extension comparison is exact, so any file not named ".pdf" is loaded directly as XML.
    if (file.extension() != ".pdf")
        return xml::XmlDocument::LoadFromFile(file);
    // For a PDF, all attachments are read and ChooseInvoiceAttachment picks one; when it picks
    // none, a default-constructed document is returned, and the ASSERT_TRUE in the test reports
    // that with the file name.
    const auto attachments = pdf::ReadPdfAttachments(file);
    const auto choice = pdf::ChooseInvoiceAttachment(attachments);
    if (!choice)
        return {};
    // The chosen Index points into the same attachments vector, and its bytes are copied into a
    // string for LoadFromText.
    const auto& bytes = attachments[choice->Index].Bytes;
    return xml::XmlDocument::LoadFromText(std::string(bytes.begin(), bytes.end()));
}

const std::string Ubl = "[namespace-uri()='urn:oasis:names:specification:ubl:schema:xsd:";

// One real invoice location: the gtest name, the invoice file relative to the test data, the XPath
// of the place, the finding's message (empty when there is none) and the expected readable text.
struct RealCase {
    const char* name;
    const char* file; // below the test data
    std::string xpath;
    const char* message;
    const char* text;
};

class RealPlace : public ::testing::TestWithParam<RealCase> {};

// Loads the term table and the invoice, then builds the readable place from the XPath, the
// message, the terms and the invoice. Its text must match exactly; on a mismatch the resolved path
// is printed.
TEST_P(RealPlace, ReadsAsTheBookkeeperNamesIt) {
    const fs::path data = test::TestData();
    // An empty path means no test data was found. The term table is checked separately because the
    // distribution may be missing on its own.
    if (data.empty() || !fs::exists(TermTable()))
        GTEST_SKIP() << "ohne Testdaten oder Distribution";
    const auto terms = BusinessTerms::Load(TermTable());
    const auto invoice = Invoice(data / GetParam().file);
    // ASSERT stops the case here, so MakeReadablePlace never gets a document that failed to load.
    ASSERT_TRUE(invoice) << GetParam().file;
    const auto place = MakeReadablePlace(GetParam().xpath, GetParam().message, terms, invoice);
    EXPECT_EQ(place.Text(), GetParam().text) << place.path;
}

// Each case is named by its name field. The expected texts show that a place inside a group reads
// as that group, so PartyTaxScheme with "CompanyID must be stated" gives "Informationen zum
// Verkäufer (BG-4)". The bare root "/Invoice[1]" reads as "Rechnung insgesamt". A line item is
// named by its position followed by a bracketed label, as in "Rechnungsposition 2
// (Versandkosten)".
INSTANTIATE_TEST_SUITE_P(
    Invoices, RealPlace,
    ::testing::Values(
        RealCase{"UblLineAsTheValidatorWritesIt", "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml",
                 "/*:Invoice" + Ubl + "Invoice-2'][1]/*:InvoiceLine" + Ubl +
                     "CommonAggregateComponents-2'][1]/*:LineExtensionAmount" + Ubl +
                     "CommonBasicComponents-2'][1]",
                 "", "Rechnungsposition 1 (Zeitschrift [...]) › Gesamtpreis (netto) (BT-131)"},
        RealCase{"UblSellerAroundTaxScheme", "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml",
                 "/Invoice[1]/AccountingSupplierParty[1]/Party[1]/PartyTaxScheme[1]",
                 "CompanyID must be stated", "Informationen zum Verkäufer (BG-4)"},
        RealCase{"UblDocumentLevel", "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml", "/Invoice[1]",
                 "Only one tax total with tax subtotals MUST be provided.", "Rechnung insgesamt"},
        RealCase{"PeppolCharge", "peppol/billing/Allowance-example.xml",
                 "/Invoice[1]/AllowanceCharge[1]/Amount[1]", "", "Zuschlag (BT-99)"},
        RealCase{"PeppolAllowanceGroup", "peppol/billing/Allowance-example.xml",
                 "/Invoice[1]/AllowanceCharge[2]", "", "Nachlass auf Ebene der Rechnung (BG-20)"},
        RealCase{"PeppolLineCharge", "peppol/billing/Allowance-example.xml",
                 "/Invoice[1]/InvoiceLine[1]/AllowanceCharge[1]/Amount[1]/@currencyID", "",
                 "Rechnungsposition 1 (1) › Zuschlag (netto) (BT-141)"},
        RealCase{
            "CiiLine", "xrechnung-3.0/cii/01.03a-INVOICE_uncefact.xml",
            "/CrossIndustryInvoice[1]/SupplyChainTradeTransaction[1]/IncludedSupplyChainTradeLineItem[2]/"
            "SpecifiedLineTradeSettlement[1]/SpecifiedTradeSettlementLineMonetarySummation[1]/"
            "LineTotalAmount[1]",
            "", "Rechnungsposition 2 (Versandkosten) › Gesamtpreis (netto) (BT-131)"},
        RealCase{"CiiSettlement", "xrechnung-3.0/cii/01.03a-INVOICE_uncefact.xml",
                 "/CrossIndustryInvoice[1]/SupplyChainTradeTransaction[1]/ApplicableHeaderTradeSettlement[1]",
                 "", "Abrechnung und Zahlung"},
        RealCase{
            "ZugferdAttachmentLinePrice", "zugferd-pdf/zugferd_2p0_EN16931_Einfach.pdf",
            "/CrossIndustryInvoice[1]/SupplyChainTradeTransaction[1]/IncludedSupplyChainTradeLineItem[2]/"
            "SpecifiedLineTradeAgreement[1]/NetPriceProductTradePrice[1]/ChargeAmount[1]",
            "", "Rechnungsposition 2 (2) › Preis pro Einheit (netto) (BT-146)"}),
    [](const ::testing::TestParamInfo<RealCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace belegwart::report
