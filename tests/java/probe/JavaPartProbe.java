import com.tumblepaw.host.GameActivity;
import com.tumblepaw.jni.JavaPart;
import com.tumblepaw.jni.JniHelper;

/** What the Java part's tests do from Java: load the game library and call its natives. */
public final class JavaPartProbe {
    /** Loads the library already mapped into the test (the same copy) and journals its frames. */
    public static void load(String library) {
        System.load(library);
        JavaPart.setFrameSource(GameActivity::nativeFrame);
    }

    public static void scene(int type, int amount, int index) {
        JniHelper.nativeUpdateGameScene(type, amount, index);
    }

    public static void alerts(int count) {
        JniHelper.nativeUpdateAlertCount(count);
    }

    public static void clickId(boolean flag) {
        JniHelper.nativeSetClickID(flag);
    }

    /** The call a screen running on its own thread makes; returns once that thread is done. */
    public static void sceneFromAnotherThread(int type, int amount, int index) throws InterruptedException {
        onAnotherThread(() -> JniHelper.nativeUpdateGameScene(type, amount, index));
    }

    public static void alertsFromAnotherThread(int count) throws InterruptedException {
        onAnotherThread(() -> JniHelper.nativeUpdateAlertCount(count));
    }

    /** The Activity's callbacks as a UI thread of its own calls them. */
    public static void pauseFromAnotherThread() throws InterruptedException {
        onAnotherThread(JniHelper::nativeOnPause);
    }

    public static void resumeFromAnotherThread() throws InterruptedException {
        onAnotherThread(JniHelper::nativeOnResume);
    }

    public static void backFromAnotherThread() throws InterruptedException {
        onAnotherThread(JniHelper::nativeOnBackPressed);
    }

    public static void dataFolderFromAnotherThread(String path) throws InterruptedException {
        onAnotherThread(() -> JniHelper.nativeSetDataFolder(path));
    }

    private static Thread burst;
    private static long[] burstFrames = new long[0];

    /**
     * A screen that sets the alert count to 1, 2, ... `count` from its own thread while the game
     * runs its frames; the frame count as each call returns (the call is in the game's hands by
     * then) is kept for burstFrames.
     */
    public static void startAlertBurst(int count) {
        burstFrames = new long[count];
        burst = new Thread(() -> {
            for (int i = 0; i < count; ++i) {
                JniHelper.nativeUpdateAlertCount(i + 1);
                burstFrames[i] = GameActivity.nativeFrame();
                Thread.yield();
            }
        }, "java-screen");
        burst.start();
    }

    public static boolean burstRunning() {
        return burst != null && burst.isAlive();
    }

    public static long[] burstFrames() throws InterruptedException {
        burst.join();
        return burstFrames;
    }

    private static void onAnotherThread(Runnable call) throws InterruptedException {
        Thread screen = new Thread(call, "java-screen");
        screen.start();
        screen.join();
    }

    private JavaPartProbe() {}
}
