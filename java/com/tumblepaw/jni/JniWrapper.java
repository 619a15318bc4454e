package com.tumblepaw.jni;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * The static methods the game library calls on the main thread: analytics events, the ad request
 * after every throw, memory reports and the device key. Each call is journalled as one JSON line
 * (JavaPart), in the format the desktop host's stand-in writes, never with the key.
 */
public final class JniWrapper {
    private static final String TAG = "JniWrapper";

    /** An analytics event; a null text arrives as "". */
    public static void event(String name, int value, String data, boolean flag) {
        JavaPart.journal(JavaPart.callLine("event") + ",\"name\":" + Json.string(name) + ",\"value\":" + value
                + ",\"data\":" + Json.string(data) + ",\"flag\":" + flag + "}");
    }

    /** Logs the JVM heap and the process's resident memory (debug level). */
    public static void showMemInfo() {
        JavaPart.journal(JavaPart.callLine("showMemInfo") + "}");
        if (!JavaPart.logs(JavaPart.DEBUG)) {
            return;
        }
        Runtime runtime = Runtime.getRuntime();
        long used = runtime.totalMemory() - runtime.freeMemory();
        JavaPart.log(JavaPart.DEBUG, TAG, "heap " + kib(used) + " KiB used of " + kib(runtime.totalMemory())
                + " KiB (at most " + kib(runtime.maxMemory()) + " KiB), resident " + residentKib() + " KiB");
    }

    /** `count` throws had finished before this one: an interstitial after every third. */
    public static void showAd(int count) {
        boolean interstitial = AdPolicy.showsInterstitial(count);
        JavaPart.journal(JavaPart.callLine("showAd") + ",\"count\":" + count + ",\"interstitial\":" + interstitial
                + "}");
        JavaPart.log(JavaPart.DEBUG, TAG,
                     count + (count == 1 ? " throw" : " throws") + " before this one: " + (interstitial ? "an interstitial" : "no ad"));
    }

    /**
     * The device key: the host's override, else this install's own key (InstallKey). Null only when
     * none can be kept, and the game then uses its fallback key.
     */
    public static String getUUIDKey() {
        JavaPart.journal(JavaPart.callLine("getUUIDKey") + "}");
        return JavaPart.deviceKey();
    }

    private static long kib(long bytes) {
        return bytes / 1024;
    }

    // "VmRSS:	  123456 kB" of /proc/self/status; "?" where there is none.
    private static String residentKib() {
        try {
            for (String line : Files.readAllLines(Paths.get("/proc/self/status"), StandardCharsets.UTF_8)) {
                if (line.startsWith("VmRSS:")) {
                    return line.substring("VmRSS:".length()).replace("kB", "").trim();
                }
            }
        } catch (IOException | RuntimeException e) {
            // no /proc here: the report goes without it
        }
        return "?";
    }

    private JniWrapper() {}
}
