package belegwart.engine;

import java.util.Comparator;

/** A PDF/A rule that failed: its clause and test number, veraPDF's message, how often. */
final class PdfaFinding {
    /**
     * By clause, a clause before its subclauses ("6.2.3-5", "6.2.3.3-1", "6.10-1"), then by the
     * test's number; numbers compared as numbers.
     */
    static final Comparator<String> CLAUSE_ORDER = (a, b) -> {
        int c = compareNumbers(clause(a).split("\\."), clause(b).split("\\."));
        if (c == 0) {
            c = compareNumbers(new String[] {test(a)}, new String[] {test(b)});
        }
        return c != 0 ? c : a.compareTo(b);
    };

    private static String clause(String rule) {
        int dash = rule.lastIndexOf('-');
        return dash < 0 ? rule : rule.substring(0, dash);
    }

    private static String test(String rule) {
        int dash = rule.lastIndexOf('-');
        return dash < 0 ? "" : rule.substring(dash + 1);
    }

    private static int compareNumbers(String[] x, String[] y) {
        for (int i = 0; i < Math.min(x.length, y.length); ++i) {
            boolean numbers = x[i].matches("\\d{1,9}") && y[i].matches("\\d{1,9}");
            int c = numbers ? Integer.compare(Integer.parseInt(x[i]), Integer.parseInt(y[i])) : x[i].compareTo(y[i]);
            if (c != 0) {
                return c;
            }
        }
        return Integer.compare(x.length, y.length);
    }

    final String rule;
    final String message;
    final int times;

    PdfaFinding(String rule, String message, int times) {
        this.rule = rule;
        this.message = message;
        this.times = times;
    }
}
