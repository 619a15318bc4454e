package com.tumblepaw.jni;

/**
 * The natives of the game library. The first three are what the Java part's own screens call when
 * the player's animal, points or alert count change there; the others are what the Activity tells
 * the game of its life (see the README: which callback calls which). Each may be called from any
 * thread at any time: the game runs it on its own thread at its next frame; while the game is in the
 * background, what a call changes in the saved progress is saved before it returns.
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

    /** Activity.onPause: the game goes to the background; what it has booked is saved. */
    public static native void nativeOnPause();

    /** Activity.onResume: back from the background. */
    public static native void nativeOnResume();

    /** Activity.onLowMemory / onTrimMemory: the game lets go of what no screen shows. */
    public static native void nativeOnLowMemory();

    /** The GL surface went (and the textures with its context). */
    public static native void nativeOnSurfaceLost();

    /** A new GL surface of width x height pixels. */
    public static native void nativeOnSurfaceReady(int width, int height);

    /** Activity.onBackPressed: the game's back key. */
    public static native void nativeOnBackPressed();

    /** The app's own files folder (getFilesDir()), before the game starts: its progress lives there. */
    public static native void nativeSetDataFolder(String path);

    private JniHelper() {}
}
