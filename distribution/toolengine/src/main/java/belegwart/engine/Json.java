package belegwart.engine;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import com.fasterxml.jackson.core.JsonParser;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.core.type.TypeReference;
import com.fasterxml.jackson.databind.DeserializationFeature;
import com.fasterxml.jackson.databind.ObjectMapper;

/**
 * The line protocol's JSON, read and written by Jackson: flat objects of strings, numbers,
 * Booleans and string lists, both ways. One object per line: the writer escapes every
 * control character, so an answer never spans two lines.
 */
final class Json {
    private static final ObjectMapper MAPPER = new ObjectMapper()
            .enable(DeserializationFeature.FAIL_ON_TRAILING_TOKENS)
            .enable(JsonParser.Feature.STRICT_DUPLICATE_DETECTION);
    private static final TypeReference<LinkedHashMap<String, Object>> OBJECT =
            new TypeReference<LinkedHashMap<String, Object>>() {
            };

    private Json() {
    }

    /** Parses one flat object; nested objects and lists of anything but strings are refused. */
    static Map<String, Object> parseObject(String text) {
        Map<String, Object> m;
        try {
            m = MAPPER.readValue(text, OBJECT);
        } catch (JsonProcessingException e) {
            throw new IllegalArgumentException("Kein gültiger Auftrag: " + e.getOriginalMessage(), e);
        }
        if (m == null) {
            throw new IllegalArgumentException("Kein gültiger Auftrag: null");
        }
        for (Map.Entry<String, Object> e : m.entrySet()) {
            Object v = e.getValue();
            boolean nested = v instanceof Map;
            if (v instanceof List) {
                for (Object o : (List<?>) v) {
                    nested |= !(o instanceof String);
                }
            }
            if (nested) {
                throw new IllegalArgumentException("Verschachtelter Wert in \"" + e.getKey() + "\"");
            }
        }
        return m;
    }

    /** One object from keys and values (String, Boolean, Number or a list of strings). */
    static String object(Map<String, Object> fields) {
        Map<String, Object> clean = new LinkedHashMap<>();
        for (Map.Entry<String, Object> e : fields.entrySet()) {
            Object v = e.getValue();
            if (v instanceof String) {
                v = wellFormed((String) v);
            } else if (v instanceof List) {
                List<String> list = new ArrayList<>();
                for (Object o : (List<?>) v) {
                    list.add(wellFormed(String.valueOf(o)));
                }
                v = list;
            }
            clean.put(wellFormed(e.getKey()), v);
        }
        try {
            return MAPPER.writeValueAsString(clean);
        } catch (JsonProcessingException e) {
            throw new IllegalStateException(e);
        }
    }

    /**
     * A lone surrogate (a tool's message cut in the middle of a character) has no UTF-8 form:
     * it becomes U+FFFD, so that the line stays readable for the parent.
     */
    static String wellFormed(String s) {
        StringBuilder b = null;
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            boolean lone = Character.isHighSurrogate(c)
                    ? i + 1 >= s.length() || !Character.isLowSurrogate(s.charAt(i + 1))
                    : Character.isLowSurrogate(c) && (i == 0 || !Character.isHighSurrogate(s.charAt(i - 1)));
            if (lone && b == null) {
                b = new StringBuilder(s.substring(0, i));
            }
            if (b != null) {
                b.append(lone ? '\uFFFD' : c);
            }
        }
        return b == null ? s : b.toString();
    }
}
