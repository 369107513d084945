package belegwart.engine;

import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;

import javax.xml.stream.XMLInputFactory;
import javax.xml.stream.XMLStreamConstants;
import javax.xml.stream.XMLStreamReader;

/** The namespace of a document's root element, read without the rest of the document. */
final class RootElement {
    private RootElement() {
    }

    /** The namespace ("" for none), or null when the file has no readable root element. */
    static String namespace(Path file) {
        XMLInputFactory factory = XMLInputFactory.newInstance();
        // Nothing outside the file is read, and no declaration is acted on.
        factory.setProperty(XMLInputFactory.SUPPORT_DTD, Boolean.FALSE);
        factory.setProperty(XMLInputFactory.IS_SUPPORTING_EXTERNAL_ENTITIES, Boolean.FALSE);
        try (InputStream in = Files.newInputStream(file)) {
            XMLStreamReader reader = factory.createXMLStreamReader(in);
            try {
                while (reader.hasNext()) {
                    if (reader.next() == XMLStreamConstants.START_ELEMENT) {
                        String ns = reader.getNamespaceURI();
                        return ns == null ? "" : ns;
                    }
                }
            } finally {
                reader.close();
            }
        } catch (Exception e) {
            // The check itself says what is wrong with the file.
        }
        return null;
    }
}
