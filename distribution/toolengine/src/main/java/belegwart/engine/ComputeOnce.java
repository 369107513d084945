package belegwart.engine;

import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Executor;
import java.util.concurrent.FutureTask;
import java.util.function.Predicate;

/**
 * Values made once per key, even when several threads ask at the same time: the first to ask
 * makes it (or a background thread started ahead of the need), the others wait for it. A failure
 * is not kept: rules or sheets installed or repaired later are used. With a bound, the entries
 * used least recently go first.
 */
final class ComputeOnce<K, V> {
    private final int keep;
    private final LinkedHashMap<K, FutureTask<V>> tasks = new LinkedHashMap<>(16, 0.75f, true);

    ComputeOnce() {
        this(Integer.MAX_VALUE);
    }

    ComputeOnce(int keep) {
        this.keep = keep;
    }

    /** The value for the key; made here unless it is made or under way already. */
    V get(K key, Callable<V> make) throws Exception {
        FutureTask<V> task = task(key, make);
        task.run(); // nothing when it ran or runs already
        try {
            return task.get();
        } catch (ExecutionException e) {
            forget(key, task);
            Throwable cause = e.getCause();
            throw cause instanceof Exception ? (Exception) cause : new RuntimeException(cause);
        }
    }

    /** Starts making the value on the executor; its first use waits for it. */
    void prefetch(K key, Callable<V> make, Executor executor) {
        FutureTask<V> task = task(key, make);
        if (task.isDone()) {
            return;
        }
        executor.execute(() -> {
            task.run();
            try {
                task.get();
            } catch (ExecutionException e) {
                // Nobody may ask before the files are repaired: the next one makes it anew.
                forget(key, task);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        });
    }

    /** Drops the entries whose keys match. */
    synchronized void removeIf(Predicate<K> matches) {
        tasks.keySet().removeIf(matches);
    }

    synchronized int size() {
        return tasks.size();
    }

    private synchronized FutureTask<V> task(K key, Callable<V> make) {
        FutureTask<V> task = tasks.get(key);
        if (task == null) {
            task = new FutureTask<>(make);
            tasks.put(key, task);
            Iterator<K> oldest = tasks.keySet().iterator();
            while (tasks.size() > keep) {
                oldest.next();
                oldest.remove();
            }
        }
        return task;
    }

    private synchronized void forget(K key, FutureTask<V> task) {
        tasks.remove(key, task);
    }
}
