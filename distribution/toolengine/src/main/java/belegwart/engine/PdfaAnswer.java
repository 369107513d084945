package belegwart.engine;

import java.util.ArrayList;
import java.util.List;

/** The PDF/A check of a carrier: the flavour checked, whether the file declares one, the verdict. */
final class PdfaAnswer {
    String flavour = "";
    boolean declared;
    boolean compliant;
    final List<PdfaFinding> findings = new ArrayList<>();
}
