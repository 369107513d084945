package belegwart.validator;

import java.util.List;
import java.util.Map;

import net.sf.saxon.s9api.XPathExecutable;
import net.sf.saxon.s9api.XdmNode;
import net.sf.saxon.s9api.XsltExecutable;

/** One scenario of the configuration, compiled. */
final class Scenario {
    String name;
    XdmNode element;
    Map<String, String> namespaces;
    XPathExecutable match;
    List<XdmNode> schemaResources;
    javax.xml.validation.Schema schema;
    List<XdmNode> schematronResources;
    List<XsltExecutable> schematrons;
    XdmNode reportResource;
    XsltExecutable report;
    XPathExecutable acceptMatch;
}
