package com.tumblepaw.jni;

/**
 * What the Java part's own screens (the shop, the offers, the alerts) send to the game when the
 * player acts there. The JVM host's script lines and window keys come in here, so they take the
 * road a real screen takes: from Java, through the natives.
 */
public final class JavaScreens {
    public static void updateGameScene(int type, int amount, int index) {
        JniHelper.nativeUpdateGameScene(type, amount, index);
    }

    public static void updateAlertCount(int count) {
        JniHelper.nativeUpdateAlertCount(count);
    }

    public static void setClickID(boolean flag) {
        JniHelper.nativeSetClickID(flag);
    }

    private JavaScreens() {}
}
