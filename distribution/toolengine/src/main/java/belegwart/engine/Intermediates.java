package belegwart.engine;

import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.concurrent.Callable;

import net.sf.saxon.s9api.XdmNode;

/**
 * The intermediate documents of the last few invoices, so that the HTML and the PDF stage of one
 * invoice (two requests) make it once. An entry belongs to the invoice's path and content: a
 * file written anew under the same name gets its own. A failure is not kept.
 */
final class Intermediates {
    // Two stages of a few invoices at once; a large invoice's document is tens of megabytes.
    private static final int KEEP = 4;

    private final ComputeOnce<String, XdmNode> entries = new ComputeOnce<>(KEEP);

    XdmNode get(Path invoice, boolean ubl, Callable<XdmNode> make) throws Exception {
        String digest;
        try {
            digest = digest(invoice);
        } catch (Exception e) {
            return make.call(); // it reports the unreadable file in its own words
        }
        return entries.get(prefix(invoice) + ubl + "\n" + digest, make);
    }

    void forget(Path invoice) {
        String prefix = prefix(invoice);
        entries.removeIf(k -> k.startsWith(prefix));
    }

    private static String prefix(Path invoice) {
        return invoice.toAbsolutePath() + "\n";
    }

    private static String digest(Path file) throws Exception {
        MessageDigest sha = MessageDigest.getInstance("SHA-256");
        byte[] buffer = new byte[64 * 1024];
        try (InputStream in = Files.newInputStream(file)) {
            for (int n; (n = in.read(buffer)) > 0;) {
                sha.update(buffer, 0, n);
            }
        }
        StringBuilder hex = new StringBuilder();
        for (byte b : sha.digest()) {
            hex.append(String.format("%02x", b));
        }
        return hex.toString();
    }
}
