package belegwart.engine;

import java.util.HashSet;
import java.util.Set;

import org.apache.fop.events.Event;
import org.apache.fop.events.EventListener;
import org.apache.fop.events.LoggingEventListener;
import org.apache.fop.events.model.EventSeverity;

/**
 * The formatter's messages of one rendering, each kind of notice once. FOP's own listener
 * formats every event before it decides to drop a repeated one, and the visualisation asks for
 * a missing font on every piece of text and warns about the table layout on every table: on a
 * 1,000-line invoice that formatting was a fifth of the formatter's time. Errors always pass.
 */
final class FormatterMessages implements EventListener {
    private final LoggingEventListener log = new LoggingEventListener();
    private final Set<String> seen = new HashSet<>();

    @Override
    public void processEvent(Event event) {
        EventSeverity severity = event.getSeverity();
        boolean notice = severity == EventSeverity.INFO || severity == EventSeverity.WARN;
        if (notice && !seen.add(event.getEventID())) {
            return;
        }
        log.processEvent(event);
    }
}
