package belegwart.validator;

import java.io.PrintStream;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/** The command line, in the form of the KoSIT validator 1.5.0 that the runner composes. */
final class Options {
    Path scenarios;
    Path repository;
    Path outputDirectory;
    boolean html;
    boolean print;
    boolean help;
    boolean version;
    final List<Path> inputs = new ArrayList<>();

    static Options parse(String[] args) {
        Options o = new Options();
        for (int i = 0; i < args.length; ++i) {
            String a = args[i];
            switch (a) {
                case "-s":
                case "--scenarios":
                    o.scenarios = Paths.get(value(args, ++i, a));
                    break;
                case "-r":
                case "--repository":
                    o.repository = Paths.get(value(args, ++i, a));
                    break;
                case "-o":
                case "--output-directory":
                    o.outputDirectory = Paths.get(value(args, ++i, a));
                    break;
                case "-h":
                case "--html":
                    o.html = true;
                    break;
                case "-p":
                case "--print":
                    o.print = true;
                    break;
                case "-?":
                case "--help":
                    o.help = true;
                    break;
                case "-v":
                case "--version":
                    o.version = true;
                    break;
                default:
                    if (a.startsWith("-") && a.length() > 1) {
                        throw new IllegalArgumentException("Unbekannte Option: " + a);
                    }
                    o.inputs.add(Paths.get(a));
            }
        }
        if (o.help || o.version) {
            return o;
        }
        if (o.scenarios == null) {
            throw new IllegalArgumentException("Die Szenario-Datei fehlt (-s).");
        }
        if (o.repository == null) {
            throw new IllegalArgumentException("Das Repository fehlt (-r).");
        }
        if (o.inputs.isEmpty()) {
            throw new IllegalArgumentException("Keine zu prüfende Datei angegeben.");
        }
        if (o.outputDirectory == null) {
            o.outputDirectory = Paths.get("").toAbsolutePath();
        }
        return o;
    }

    private static String value(String[] args, int i, String option) {
        if (i >= args.length) {
            throw new IllegalArgumentException("Option " + option + " erwartet einen Wert.");
        }
        return args[i];
    }

    static void usage(PrintStream out) {
        out.println("Aufruf: java -jar validationtool-1.5.0-standalone.jar -s <scenarios.xml> -r <repository> [-h] [-p] [-o <ordner>] <datei|ordner>...");
        out.println("  -s, --scenarios         Szenario-Konfiguration (KoSIT-Format)");
        out.println("  -r, --repository        Ordner, gegen den die Ressourcen der Szenarien aufgelöst werden");
        out.println("  -h, --html              HTML-Inhalte des Berichts als <name>-<typ>.html ablegen");
        out.println("  -p, --print             Bericht zusätzlich auf der Konsole ausgeben");
        out.println("  -o, --output-directory  Ordner für die Berichte (Vorgabe: aktueller Ordner)");
        out.println("  -?, --help              diese Hilfe");
        out.println("  -v, --version           Version");
        out.println("Rückgabewert: Anzahl abgelehnter Dateien; 254 falscher Aufruf, 255 Konfigurationsfehler.");
    }
}
