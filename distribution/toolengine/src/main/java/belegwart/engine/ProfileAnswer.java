package belegwart.engine;

import java.util.ArrayList;
import java.util.List;

/**
 * The verdict of a profile check: valid without errors; errors and warnings counted over every
 * finding, of which the first few hundred are handed on.
 */
final class ProfileAnswer {
    static final int MAX_FINDINGS = 500;

    boolean valid = true;
    int errors;
    int warnings;
    final List<ProfileFinding> findings = new ArrayList<>();

    void add(ProfileFinding finding) {
        if (ProfileFinding.ERROR.equals(finding.level)) {
            ++errors;
            valid = false;
        } else if (ProfileFinding.WARNING.equals(finding.level)) {
            ++warnings;
        }
        if (findings.size() < MAX_FINDINGS) {
            findings.add(finding);
        }
    }
}
