package belegwart.engine;

import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/** The line protocol's JSON: flat objects of strings, numbers and Booleans in; the same and string lists out. */
final class Json {
    private Json() {
    }

    /** Parses one flat object; nested values are refused. */
    static Map<String, Object> parseObject(String text) {
        Parser p = new Parser(text);
        Map<String, Object> m = p.object();
        p.space();
        if (p.i != text.length()) {
            throw new IllegalArgumentException("Text nach dem Objekt");
        }
        return m;
    }

    static String quote(String s) {
        StringBuilder b = new StringBuilder(s.length() + 2).append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"':
                    b.append("\\\"");
                    break;
                case '\\':
                    b.append("\\\\");
                    break;
                case '\n':
                    b.append("\\n");
                    break;
                case '\r':
                    b.append("\\r");
                    break;
                case '\t':
                    b.append("\\t");
                    break;
                default:
                    if (c < 0x20 || c == 0x2028 || c == 0x2029) {
                        b.append(String.format("\\u%04x", (int) c));
                    } else {
                        b.append(c);
                    }
            }
        }
        return b.append('"').toString();
    }

    /** One object from keys and values (String, Boolean, Number or a list of strings). */
    static String object(Map<String, Object> fields) {
        StringBuilder b = new StringBuilder("{");
        boolean first = true;
        for (Map.Entry<String, Object> e : fields.entrySet()) {
            if (!first) {
                b.append(',');
            }
            first = false;
            b.append(quote(e.getKey())).append(':');
            Object v = e.getValue();
            if (v instanceof String) {
                b.append(quote((String) v));
            } else if (v instanceof List) {
                b.append('[');
                boolean f = true;
                for (Object o : (List<?>) v) {
                    if (!f) {
                        b.append(',');
                    }
                    f = false;
                    b.append(quote(String.valueOf(o)));
                }
                b.append(']');
            } else {
                b.append(String.valueOf(v));
            }
        }
        return b.append('}').toString();
    }

    private static final class Parser {
        final String s;
        int i;

        Parser(String s) {
            this.s = s;
        }

        void space() {
            while (i < s.length() && Character.isWhitespace(s.charAt(i))) {
                ++i;
            }
        }

        void expect(char c) {
            space();
            if (i >= s.length() || s.charAt(i) != c) {
                throw new IllegalArgumentException("'" + c + "' erwartet an Stelle " + i);
            }
            ++i;
        }

        Map<String, Object> object() {
            Map<String, Object> m = new LinkedHashMap<>();
            expect('{');
            space();
            if (i < s.length() && s.charAt(i) == '}') {
                ++i;
                return m;
            }
            while (true) {
                space();
                String key = string();
                expect(':');
                m.put(key, value());
                space();
                if (i < s.length() && s.charAt(i) == ',') {
                    ++i;
                    continue;
                }
                expect('}');
                return m;
            }
        }

        Object value() {
            space();
            if (i >= s.length()) {
                throw new IllegalArgumentException("Wert fehlt");
            }
            char c = s.charAt(i);
            if (c == '"') {
                return string();
            }
            if (s.startsWith("true", i)) {
                i += 4;
                return Boolean.TRUE;
            }
            if (s.startsWith("false", i)) {
                i += 5;
                return Boolean.FALSE;
            }
            if (s.startsWith("null", i)) {
                i += 4;
                return null;
            }
            int start = i;
            while (i < s.length() && "+-0123456789.eE".indexOf(s.charAt(i)) >= 0) {
                ++i;
            }
            if (start == i) {
                throw new IllegalArgumentException("Unerwartetes Zeichen an Stelle " + i);
            }
            return Double.valueOf(s.substring(start, i));
        }

        String string() {
            if (i >= s.length() || s.charAt(i) != '"') {
                throw new IllegalArgumentException("Zeichenkette erwartet an Stelle " + i);
            }
            ++i;
            StringBuilder b = new StringBuilder();
            while (i < s.length()) {
                char c = s.charAt(i++);
                if (c == '"') {
                    return b.toString();
                }
                if (c != '\\') {
                    b.append(c);
                    continue;
                }
                if (i >= s.length()) {
                    break;
                }
                char e = s.charAt(i++);
                switch (e) {
                    case 'n':
                        b.append('\n');
                        break;
                    case 'r':
                        b.append('\r');
                        break;
                    case 't':
                        b.append('\t');
                        break;
                    case 'b':
                        b.append('\b');
                        break;
                    case 'f':
                        b.append('\f');
                        break;
                    case 'u':
                        b.append((char) Integer.parseInt(s.substring(i, i + 4), 16));
                        i += 4;
                        break;
                    default:
                        b.append(e);
                }
            }
            throw new IllegalArgumentException("Zeichenkette nicht beendet");
        }
    }
}
