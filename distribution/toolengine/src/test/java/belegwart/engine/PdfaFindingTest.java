package belegwart.engine;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

import org.junit.jupiter.api.Test;

class PdfaFindingTest {
    @Test
    void rulesAreOrderedByClauseThenTest() {
        List<String> ordered = Arrays.asList("6.1.2-1", "6.2.3-5", "6.2.3.3-1", "6.4-3", "6.6.4-2", "6.6.4-10", "6.7.3-3",
                "6.10-1", "7-1", "7.a-1");
        List<String> shuffled = new ArrayList<>(ordered);
        Collections.reverse(shuffled);
        Collections.swap(shuffled, 2, 7);
        shuffled.sort(PdfaFinding.CLAUSE_ORDER);
        assertEquals(ordered, shuffled);
    }
}
