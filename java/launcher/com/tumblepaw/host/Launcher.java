package com.tumblepaw.host;

import com.tumblepaw.jni.JavaPart;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The JVM host: loads the game library (its JNI_OnLoad hands this VM to the engine's bridge) and
 * runs the game on this thread, which becomes the engine's main thread, so the game's calls into
 * the Java part and the natives the Java part calls share it. Takes the flags of `tumblepaw`.
 *
 * The launcher script hands the arguments over on a file descriptor, NUL-separated, named by the
 * property tumblepaw.args, so a device key among them never shows on the command line (ps).
 */
public final class Launcher {
    /** The whole host: the exit status. */
    static native int nativeRun(String[] args);

    /** The engine's frame count, for the Java part's journal. */
    public static native long nativeFrame();

    public static void main(String[] args) {
        String[] arguments = args;
        String from = System.getProperty("tumblepaw.args");
        if (from != null) {
            try {
                arguments = readArguments(from);
            } catch (IOException e) {
                System.err.println("tumblepaw: cannot read the arguments from " + from + ": " + e.getMessage());
                System.exit(2);
            }
        }
        System.loadLibrary("tumblepaw");
        JavaPart.setFrameSource(Launcher::nativeFrame);
        int status = nativeRun(arguments);
        JavaPart.close();
        System.exit(status);
    }

    private static String[] readArguments(String path) throws IOException {
        byte[] bytes = Files.readAllBytes(Paths.get(path));
        List<String> out = new ArrayList<>();
        int start = 0;
        for (int k = 0; k < bytes.length; ++k) {
            if (bytes[k] == 0) {
                out.add(new String(bytes, start, k - start, StandardCharsets.UTF_8));
                start = k + 1;
            }
        }
        return out.toArray(new String[0]);
    }

    private Launcher() {}
}
