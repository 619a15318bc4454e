package com.tumblepaw.jni;

/**
 * The Java part of an install whose key store fails: put before the app's own jar in its class
 * loader, this JniWrapper answers the game's calls as the real one does, but getUUIDKey throws.
 */
public final class JniWrapper {
    public static void event(String name, int value, String data, boolean flag) {
        JavaPart.journal(JavaPart.callLine("event") + ",\"name\":" + Json.string(name) + ",\"value\":" + value
                + ",\"data\":" + Json.string(data) + ",\"flag\":" + flag + "}");
    }

    public static void showMemInfo() {
        JavaPart.journal(JavaPart.callLine("showMemInfo") + "}");
    }

    public static void showAd(int count) {
        JavaPart.journal(JavaPart.callLine("showAd") + ",\"count\":" + count + ",\"interstitial\":"
                + AdPolicy.showsInterstitial(count) + "}");
    }

    public static String getUUIDKey() {
        JavaPart.journal(JavaPart.callLine("getUUIDKey") + "}");
        throw new IllegalStateException("the key store is locked");
    }

    private JniWrapper() {}
}
