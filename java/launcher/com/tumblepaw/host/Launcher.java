package com.tumblepaw.host;

import java.io.File;
import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * The JVM host's first class, alone on the class path: it puts the app (the Java part and the
 * Activity that runs the game, tumblepaw.jar, named by the property tumblepaw.app: jars separated by
 * the path separator, searched in that order) in a class loader of its own, as a phone loads an app's classes apart from the system's, and hands it the arguments.
 * The game library is loaded from there, so it must find the app's classes as an app's library does.
 *
 * The launcher script hands the arguments over on a file descriptor, NUL-separated, named by the
 * property tumblepaw.args, so a device key among them never shows on the command line (ps). They
 * stay bytes all the way to the game: a path is the file the user named, in any locale.
 */
public final class Launcher {
    public static void main(String[] args) {
        byte[] arguments = joined(args);
        String from = System.getProperty("tumblepaw.args");
        if (from != null) {
            try {
                arguments = Files.readAllBytes(Paths.get(from));
            } catch (IOException e) {
                System.err.println("tumblepaw: cannot read the arguments from " + from + ": " + e.getMessage());
                System.exit(2);
            }
        }
        String app = System.getProperty("tumblepaw.app");
        if (app == null) {
            System.err.println("tumblepaw: the launcher was given no app (-Dtumblepaw.app=JAR)");
            System.exit(2);
        }
        int status;
        try {
            String[] names = app.split(File.pathSeparator);
            URL[] jars = new URL[names.length];
            for (int k = 0; k < names.length; ++k) {
                jars[k] = Paths.get(names[k]).toUri().toURL();
            }
            ClassLoader appLoader = new URLClassLoader("app", jars, ClassLoader.getPlatformClassLoader());
            Method run = Class.forName("com.tumblepaw.host.GameActivity", true, appLoader).getMethod("run",
                    byte[].class);
            status = (Integer) run.invoke(null, (Object) arguments);
        } catch (InvocationTargetException e) {
            Throwable cause = e.getCause();
            System.err.println("tumblepaw: the app stopped: " + cause);
            status = 1;
        } catch (IOException | ReflectiveOperationException | RuntimeException e) {
            System.err.println("tumblepaw: the app cannot be started from " + app + ": " + e);
            status = 2;
        }
        System.exit(status);
    }

    // Arguments given on java's own command line (not the script's way), as the bytes they were.
    private static byte[] joined(String[] args) {
        StringBuilder text = new StringBuilder();
        for (String arg : args) {
            text.append(arg).append('\0');
        }
        return text.toString().getBytes(StandardCharsets.UTF_8);
    }

    private Launcher() {}
}
