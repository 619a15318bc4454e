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
        Thread screen = new Thread(() -> JniHelper.nativeUpdateGameScene(type, amount, index), "java-screen");
        screen.start();
        screen.join();
    }

    private JavaPartProbe() {}
}
