package com.tumblepaw.jni;

/** When the Java part shows an interstitial: after every third finished throw. */
final class AdPolicy {
    /** `count` throws had finished before this one. */
    static boolean showsInterstitial(int count) {
        return count >= 0 && (count + 1) % 3 == 0;
    }

    private AdPolicy() {}
}
