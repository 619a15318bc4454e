package com.tumblepaw.jni;

/**
 * The natives of the game library that the Java part's own screens call when the player's animal,
 * points or alert count change there. The game runs a call made on another thread on its main
 * thread at the start of its next frame.
 */
public final class JniHelper {
    /** The click flag. */
    public static native void nativeSetClickID(boolean flag);

    /** The count shown on the play screen's badge. */
    public static native void nativeUpdateAlertCount(int count);

    /**
     * type -1: the idle animation again; 0: select animal `index`; 1: grant `amount` points; 2: buy
     * animal `index` for `amount` points. Animals are 0 to 4.
     */
    public static native void nativeUpdateGameScene(int type, int amount, int index);

    private JniHelper() {}
}
