package belegwart.engine;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.FileNotFoundException;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;

import org.junit.jupiter.api.Test;

class ComputeOnceTest {
    @Test
    void threadsAskingAtOnceShareOneMaking() throws Exception {
        ComputeOnce<String, Object> cache = new ComputeOnce<>();
        AtomicInteger made = new AtomicInteger();
        CountDownLatch release = new CountDownLatch(1);
        ExecutorService pool = Executors.newFixedThreadPool(8);
        try {
            List<Future<Object>> answers = new ArrayList<>();
            for (int i = 0; i < 8; ++i) {
                answers.add(pool.submit(() -> cache.get("regeln", () -> {
                    made.incrementAndGet();
                    release.await();
                    return new Object();
                })));
            }
            release.countDown();
            Object first = answers.get(0).get();
            for (Future<Object> answer : answers) {
                assertSame(first, answer.get());
            }
            assertEquals(1, made.get());
        } finally {
            pool.shutdownNow();
        }
    }

    @Test
    void aFailureReachesItsCallerAndIsNotKept() throws Exception {
        ComputeOnce<String, String> cache = new ComputeOnce<>();
        assertThrows(FileNotFoundException.class, () -> cache.get("k", () -> {
            throw new FileNotFoundException("fehlt");
        }));
        assertEquals("da", cache.get("k", () -> "da"));
        assertEquals("da", cache.get("k", () -> "nicht noch einmal"));
    }

    @Test
    void aFailedPrefetchIsNotKeptForTheFirstUse() throws Exception {
        ComputeOnce<String, String> cache = new ComputeOnce<>();
        cache.prefetch("k", () -> {
            throw new IllegalStateException("kaputt");
        }, Runnable::run);
        // Repaired before anybody asked: the first use makes it anew.
        assertEquals("repariert", cache.get("k", () -> "repariert"));
    }

    @Test
    void aBoundDropsTheEntryUsedLeastRecently() throws Exception {
        ComputeOnce<String, String> cache = new ComputeOnce<>(2);
        AtomicInteger made = new AtomicInteger();
        cache.get("a", () -> "a" + made.incrementAndGet());
        cache.get("b", () -> "b" + made.incrementAndGet());
        cache.get("a", () -> "a" + made.incrementAndGet());
        cache.get("c", () -> "c" + made.incrementAndGet());
        assertEquals("a1", cache.get("a", () -> "a" + made.incrementAndGet()));
        assertEquals("b4", cache.get("b", () -> "b" + made.incrementAndGet()));
        assertEquals(2, cache.size());
    }
}
