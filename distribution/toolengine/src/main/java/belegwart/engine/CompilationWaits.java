package belegwart.engine;

import java.util.ArrayList;
import java.util.List;

/**
 * How long the request on this thread waited for rules or sheets to be compiled. A first request
 * of a rule set pays for its compilation; its caller (the server's log, the Info log) says so, so
 * that one slow answer after a start is not taken for a slow engine.
 */
public final class CompilationWaits {
    /** The first line of such a note in a request's output; the caller finds it by this text. */
    public static final String PREFIX = "Belegwart-Engine: wartete ";
    private static final long NOTED_FROM_MS = 100;
    private static final ThreadLocal<List<String>> WAITS = ThreadLocal.withInitial(ArrayList::new);

    private CompilationWaits() {
    }

    static void begin() {
        WAITS.get().clear();
    }

    /** Notes a wait that began at startNanos, when it was long enough to tell. */
    public static void note(String what, long startNanos) {
        long ms = (System.nanoTime() - startNanos) / 1_000_000;
        if (ms >= NOTED_FROM_MS) {
            WAITS.get().add(PREFIX + ms + " ms auf die Übersetzung: " + what);
        }
    }

    /** The notes of this request, from begin() on. */
    static List<String> taken() {
        List<String> notes = new ArrayList<>(WAITS.get());
        WAITS.get().clear();
        return notes;
    }
}
