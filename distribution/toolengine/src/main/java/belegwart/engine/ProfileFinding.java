package belegwart.engine;

/** One finding of a profile check, as the schema or a Schematron rule reported it. */
final class ProfileFinding {
    static final String ERROR = "error";
    static final String WARNING = "warning";
    static final String INFORMATION = "information";

    final String level;
    final String rule;
    final String location;
    final String message;

    ProfileFinding(String level, String rule, String location, String message) {
        this.level = level;
        this.rule = rule;
        this.location = location == null ? "" : location;
        this.message = message;
    }
}
