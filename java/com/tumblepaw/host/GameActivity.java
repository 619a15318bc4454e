package com.tumblepaw.host;

import com.tumblepaw.jni.JavaPart;
import com.tumblepaw.jni.JavaScreens;
import com.tumblepaw.jni.JniHelper;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.LinkedBlockingQueue;

/**
 * The JVM host's Activity, shaped as an Android app runs the game: a UI thread of its own delivers
 * the Java part's calls and the Activity's life (pause, resume, back, the surface, low memory) to
 * the game's natives, and the game runs on a render thread of the library's own (as a GL surface
 * view runs it), attached to this VM and detached before it ends. Loaded in the app's class loader
 * by the Launcher; the game library is loaded from here, so it finds the app's classes as an app's
 * library does.
 *
 * What an input script says the system or the Java part's screens do (a java line, background,
 * foreground, the back key, the surface, low memory) comes from the render thread through
 * fromScript: it is handed to the UI thread, which calls the natives, and the render thread waits
 * for it, so each arrives in the script's order at the frame the script gives.
 */
public final class GameActivity {
    /** Starts the game on its render thread with the host's arguments (NUL-separated bytes). */
    private static native boolean nativeStart(byte[] args);

    /** Waits for the render thread to end: the game's exit status. */
    private static native int nativeJoin();

    /** The engine's frame count, for the Java part's journal (any thread). */
    public static native long nativeFrame();

    /** The UI thread's last act, and the app's: the process's exit comes after both. */
    private static native void nativeUiThreadEnds();

    private static native void nativeEnd();

    private static final BlockingQueue<Runnable> UI = new LinkedBlockingQueue<>();
    private static final Runnable QUIT = () -> {};

    /** The whole app, from its creation to its end: the exit status. */
    public static int run(byte[] args) {
        System.loadLibrary("tumblepaw");
        JavaPart.setFrameSource(GameActivity::nativeFrame);
        Thread ui = new Thread(GameActivity::loop, "ui");
        ui.start();
        boolean[] started = {false};
        onUiThreadAndWait(() -> started[0] = onCreate(args));
        int status = started[0] ? nativeJoin() : 1;
        UI.add(QUIT);
        try {
            ui.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        JavaPart.close();
        nativeEnd();
        return status;
    }

    // The app's start on its UI thread: the files folder (an app's getFilesDir(); here the property
    // tumblepaw.files, when given), then the game's render thread.
    private static boolean onCreate(byte[] args) {
        String files = System.getProperty("tumblepaw.files");
        if (files != null) {
            JniHelper.nativeSetDataFolder(files);
        }
        return nativeStart(args);
    }

    /** A script's step, from the render thread: delivered by the UI thread before this returns. */
    static void fromScript(String what, int a, int b, int c) {
        onUiThreadAndWait(() -> deliver(what, a, b, c));
    }

    private static void deliver(String what, int a, int b, int c) {
        switch (what) {
        case "scene":
            JavaScreens.updateGameScene(a, b, c);
            break;
        case "alerts":
            JavaScreens.updateAlertCount(a);
            break;
        case "clickid":
            JavaScreens.setClickID(a == 1);
            break;
        case "pause":
            JniHelper.nativeOnPause();
            break;
        case "resume":
            JniHelper.nativeOnResume();
            break;
        case "back":
            JniHelper.nativeOnBackPressed();
            break;
        case "surface-lost":
            JniHelper.nativeOnSurfaceLost();
            break;
        case "surface-ready":
            JniHelper.nativeOnSurfaceReady(a, b);
            break;
        case "low-memory":
            JniHelper.nativeOnLowMemory();
            break;
        default:
            System.err.println("[W] GameActivity: no such step: " + what);
        }
    }

    private static void onUiThreadAndWait(Runnable work) {
        CountDownLatch done = new CountDownLatch(1);
        UI.add(() -> {
            try {
                work.run();
            } finally {
                done.countDown();
            }
        });
        boolean interrupted = false;
        while (true) {
            try {
                done.await();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    private static void loop() {
        while (true) {
            Runnable work;
            try {
                work = UI.take();
            } catch (InterruptedException e) {
                return;
            }
            if (work == QUIT) {
                nativeUiThreadEnds();
                return;
            }
            try {
                work.run();
            } catch (RuntimeException e) {
                System.err.println("[W] GameActivity: the UI thread caught " + e);
            }
        }
    }

    private GameActivity() {}
}
