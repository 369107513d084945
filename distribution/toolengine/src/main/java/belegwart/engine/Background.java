package belegwart.engine;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * Threads for work done ahead of a request that will need it (compiling the sheets of an invoice
 * while its validation runs): one per core, at least two, so that a first check uses both cores.
 */
final class Background {
    private static final ExecutorService POOL = Executors.newFixedThreadPool(
            Math.max(2, Runtime.getRuntime().availableProcessors()), r -> {
                Thread t = new Thread(r, "belegwart-vorarbeit");
                t.setDaemon(true);
                return t;
            });

    private Background() {
    }

    static void run(Runnable work) {
        POOL.execute(work);
    }
}
