package belegwart.engine;

import java.io.File;
import java.util.HashMap;
import java.util.Map;
import java.util.TreeMap;

import org.verapdf.gf.foundry.VeraGreenfieldFoundryProvider;
import org.verapdf.pdfa.Foundries;
import org.verapdf.pdfa.PDFAParser;
import org.verapdf.pdfa.PDFAValidator;
import org.verapdf.pdfa.flavours.PDFAFlavour;
import org.verapdf.pdfa.results.TestAssertion;
import org.verapdf.pdfa.results.ValidationResult;
import org.verapdf.pdfa.validation.profiles.RuleId;

/**
 * PDF/A conformance of a ZUGFeRD/Factur-X carrier with veraPDF: the part and level the file
 * declares in its metadata (PDF/A-3B, PDF/A-4F, …); a file that declares none is checked as
 * PDF/A-3B, which ZUGFeRD and Factur-X require at least. Answers the flavour checked and the
 * failed rules, each rule once with how often it failed.
 */
final class PdfaCheck {
    private static final int MAX_RULES = 50;
    private static boolean initialised;

    private static synchronized void initialise() {
        if (!initialised) {
            VeraGreenfieldFoundryProvider.initialise();
            initialised = true;
        }
    }

    /** Loads veraPDF's foundry and profiles now. */
    void preload() {
        initialise();
    }

    /**
     * undeclared: the caller found no PDF/A identification in the file's metadata (veraPDF
     * would take such a file for PDF/A-1B); it is then checked as PDF/A-3B.
     */
    PdfaAnswer check(File pdf, boolean undeclared) throws Exception {
        initialise();
        PDFAFlavour declared;
        try (PDFAParser probe = Foundries.defaultInstance().createParser(pdf)) {
            declared = probe.getFlavour();
        }
        boolean hasDeclaration = !undeclared && declared != null && declared != PDFAFlavour.NO_FLAVOUR;
        PDFAFlavour flavour = hasDeclaration ? declared : PDFAFlavour.PDFA_3_B;
        ValidationResult result;
        try (PDFAParser parser = Foundries.defaultInstance().createParser(pdf, flavour)) {
            PDFAValidator validator = Foundries.defaultInstance().createValidator(flavour, false);
            result = validator.validate(parser);
        }
        // veraPDF's assertions come in no fixed order: the rules are told in the order of their clauses.
        Map<String, Integer> failed = new TreeMap<>(PdfaFinding.CLAUSE_ORDER);
        Map<String, String> messages = new HashMap<>();
        for (TestAssertion a : result.getTestAssertions()) {
            if (a.getStatus() != TestAssertion.Status.FAILED) {
                continue;
            }
            RuleId id = a.getRuleId();
            String rule = id.getClause() + "-" + id.getTestNumber();
            failed.merge(rule, 1, Integer::sum);
            messages.putIfAbsent(rule, a.getMessage() == null ? "" : a.getMessage().replaceAll("\\s+", " ").trim());
        }
        PdfaAnswer answer = new PdfaAnswer();
        for (Map.Entry<String, Integer> e : failed.entrySet()) {
            if (answer.findings.size() == MAX_RULES) {
                break;
            }
            answer.findings.add(new PdfaFinding(e.getKey(), messages.get(e.getKey()), e.getValue()));
        }
        answer.flavour = "PDF/A-" + flavour.getPart().getPartNumber() + flavour.getLevel().getCode().toUpperCase();
        answer.declared = hasDeclaration;
        answer.compliant = hasDeclaration && result.isCompliant();
        return answer;
    }
}
