package belegwart.engine;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;

/**
 * One request of the line protocol. Fields a request leaves out keep their empty defaults; which
 * of them an operation reads is said where it reads them.
 */
final class Request {
    String id = "";
    String op = "";
    String file = "";
    // validate, all, preload: the scenario configuration
    String scenarios = "";
    String repository = "";
    // html, pdf, all (validate, preload: the sheets compiled ahead)
    String visualization = "";
    boolean ubl;
    // profile, preload: the profile's own rules, or the rules named file by file
    String profile = "";
    String rules = "";
    String cen = "";
    String schema = "";
    // with "schema": the compiled Schematron in the order it runs (empty: the schema alone)
    List<String> sheets;
    // pdfa
    boolean undeclared;

    /** The invoice, absolute. */
    Path file() {
        if (file.isEmpty()) {
            throw new IllegalArgumentException("Der Auftrag nennt keine Datei.");
        }
        return Paths.get(file).toAbsolutePath();
    }
}
