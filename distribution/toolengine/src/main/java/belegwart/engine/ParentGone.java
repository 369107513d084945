package belegwart.engine;

/**
 * The end of the engine's input means its parent has closed it or has died (a parent killed
 * outright closes it too). Nobody will read the answers under way then, so the work stops at
 * once instead of being finished: no sheet compiled, no file written into folders the parent
 * has already removed, no core and no memory held for nothing.
 */
final class ParentGone {
    private ParentGone() {
    }

    static void stopWork() {
        // halt, not exit: no shutdown hook of a tool may hold the end up.
        Runtime.getRuntime().halt(0);
    }
}
