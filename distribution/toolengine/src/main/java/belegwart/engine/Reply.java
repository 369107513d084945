package belegwart.engine;

import java.util.ArrayList;
import java.util.List;

import com.fasterxml.jackson.annotation.JsonInclude;
import com.fasterxml.jackson.annotation.JsonPropertyOrder;

/**
 * The answer to one request: what the operation made (a field it does not make stays out), "ok"
 * when it ran to its end, otherwise "error", and the tools' console lines.
 */
@JsonInclude(JsonInclude.Include.NON_NULL)
@JsonPropertyOrder({"id", "validate", "html", "pdf", "profile", "pdfa", "ok", "error", "ms", "output"})
final class Reply {
    String id;
    Boolean validate;
    Boolean html;
    Boolean pdf;
    ProfileAnswer profile;
    PdfaAnswer pdfa;
    boolean ok;
    String error;
    long ms;
    final List<String> output = new ArrayList<>();
}
