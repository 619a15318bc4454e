// Static methods the bridge test calls: they record what arrived and answer back.
public final class BridgeProbe {
    public static String lastRecord = "";

    public static void record(String text, int number, boolean flag) {
        lastRecord = text + "|" + number + "|" + flag;
    }

    public static String last() {
        return lastRecord;
    }

    public static String echo(String text) {
        return text;
    }

    public static String nothing() {
        return null;
    }

    public static void fail() {
        throw new IllegalStateException("probe failure");
    }

    public static String failWithText() {
        throw new IllegalStateException("probe failure");
    }

    /** The live threads the VM knows by this name (a native thread attached under it counts). */
    public static int threadsNamed(String name) {
        int count = 0;
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().equals(name)) {
                ++count;
            }
        }
        return count;
    }

    private BridgeProbe() {}
}
