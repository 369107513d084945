package belegwart.engine;

import java.io.IOException;

import com.fasterxml.jackson.annotation.JsonAutoDetect;
import com.fasterxml.jackson.annotation.JsonSetter;
import com.fasterxml.jackson.annotation.Nulls;
import com.fasterxml.jackson.annotation.PropertyAccessor;
import com.fasterxml.jackson.core.JsonGenerator;
import com.fasterxml.jackson.core.JsonParser;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.databind.DeserializationFeature;
import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.MapperFeature;
import com.fasterxml.jackson.databind.ObjectMapper;
import com.fasterxml.jackson.databind.SerializerProvider;
import com.fasterxml.jackson.databind.json.JsonMapper;
import com.fasterxml.jackson.databind.module.SimpleModule;
import com.fasterxml.jackson.databind.ser.std.StdSerializer;

/**
 * The line protocol's JSON, read into and written from the protocol's classes by Jackson, their
 * fields by name. One object per line: the writer escapes every control character, so an answer
 * never spans two lines.
 */
final class Json {
    private static final ObjectMapper MAPPER = JsonMapper.builder()
            .enable(DeserializationFeature.FAIL_ON_TRAILING_TOKENS)
            .enable(JsonParser.Feature.STRICT_DUPLICATE_DETECTION)
            // A value of the wrong kind ("ubl":"ja") is a faulty request, not a guess.
            .disable(MapperFeature.ALLOW_COERCION_OF_SCALARS)
            .visibility(PropertyAccessor.ALL, JsonAutoDetect.Visibility.NONE)
            .visibility(PropertyAccessor.FIELD, JsonAutoDetect.Visibility.ANY)
            // A null leaves the field's default, as a missing field does.
            .defaultSetterInfo(JsonSetter.Value.forValueNulls(Nulls.SKIP))
            .addModule(new SimpleModule().addSerializer(String.class, new WellFormedText()))
            .build();

    private Json() {
    }

    /** One line as a JSON object, not yet read into a request. */
    static JsonNode tree(String text) {
        JsonNode tree;
        try {
            tree = MAPPER.readTree(text);
        } catch (JsonProcessingException e) {
            throw new IllegalArgumentException("Kein gültiger Auftrag: " + e.getOriginalMessage(), e);
        }
        if (tree == null || !tree.isObject()) {
            throw new IllegalArgumentException("Kein gültiger Auftrag: kein JSON-Objekt");
        }
        return tree;
    }

    /** The request's id, also of a request that is faulty otherwise; "" when it has none. */
    static String id(JsonNode tree) {
        JsonNode id = tree.get("id");
        return id != null && id.isTextual() ? id.textValue() : "";
    }

    static Request request(JsonNode tree) {
        try {
            return MAPPER.treeToValue(tree, Request.class);
        } catch (JsonProcessingException e) {
            throw new IllegalArgumentException("Kein gültiger Auftrag: " + e.getOriginalMessage(), e);
        }
    }

    /** One line of the protocol, without its line end. */
    static String line(Object message) {
        try {
            return MAPPER.writeValueAsString(message);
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

    private static final class WellFormedText extends StdSerializer<String> {
        private static final long serialVersionUID = 1L;

        WellFormedText() {
            super(String.class);
        }

        @Override
        public void serialize(String value, JsonGenerator out, SerializerProvider provider) throws IOException {
            out.writeString(wellFormed(value));
        }
    }
}
