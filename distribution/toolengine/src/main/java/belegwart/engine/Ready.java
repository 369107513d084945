package belegwart.engine;

import com.fasterxml.jackson.annotation.JsonPropertyOrder;

/** The engine's first line: ready, with the names and versions it runs on. */
@JsonPropertyOrder({"ready", "engine", "validator", "saxon", "jobs"})
final class Ready {
    final boolean ready = true;
    final String engine;
    final String validator;
    final String saxon;
    final int jobs;

    Ready(String engine, String validator, String saxon, int jobs) {
        this.engine = engine;
        this.validator = validator;
        this.saxon = saxon;
        this.jobs = jobs;
    }
}
