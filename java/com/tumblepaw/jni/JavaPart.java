package com.tumblepaw.jni;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.function.LongSupplier;

/**
 * The Java part's own state: where its data lives, its journal of the game's calls, its log, and
 * the device key. The host sets it up once (configure) before the game starts; the game's calls
 * arrive on its main thread, the screens' on any.
 */
public final class JavaPart {
    /** Log levels, as the engine numbers them. */
    static final int DEBUG = 0, INFO = 1, WARN = 2, ERROR = 3, SILENT = 4;

    private static final String TAG = "JavaPart";
    private static final Object LOCK = new Object();

    private static Path dataFolder = defaultDataFolder();
    private static String dataFolderShown = dataFolder.toString(); // the folder as the user named it
    /** Bytes of whole lines held back within one frame before they go at once. */
    private static final int PENDING_LIMIT = 64 * 1024;

    private static OutputStream journal; // null: no journal, or given up after a failed write
    private static String journalPath = ""; // as the user named it, for messages
    private static boolean journalFailed;
    private static final StringBuilder pending = new StringBuilder(); // whole lines, each with '\n'
    private static boolean framed; // the host ends its frames (endFrame): lines wait for it
    private static String override; // the host's device key; never logged
    private static boolean readOnly;
    private static int logLevel = INFO;
    private static boolean keyAsked;
    private static String installKey;
    private static String unreadableKey = ""; // why the key file is there but cannot be read
    private static LongSupplier frames = () -> 0;

    /**
     * Called by the host before the game starts. `journalPath` empty: no journal; `deviceKey`
     * empty: this install's key. `lookOnly` makes no key and writes nothing. Returns "" or why the
     * set-up failed, in one line.
     */
    public static String configure(String folder, String journalPath, String deviceKey, boolean lookOnly,
            int level) {
        return configure(folder, folder, journalPath, journalPath, deviceKey, lookOnly, level);
    }

    /**
     * The same, where the host opens the folder and the journal itself and hands them over as paths
     * that reach them whatever their names' bytes (/proc/self/fd/N): `folderShown` and
     * `journalShown` are the names the user gave, for every message.
     */
    public static String configure(String folder, String folderShown, String journalFile, String journalShown,
            String deviceKey, boolean lookOnly, int level) {
        synchronized (LOCK) {
            close();
            dataFolder = folder == null || folder.isEmpty() ? defaultDataFolder() : Paths.get(folder);
            dataFolderShown = folderShown == null || folderShown.isEmpty() ? dataFolder.toString() : folderShown;
            override = deviceKey == null || deviceKey.isEmpty() ? null : deviceKey;
            readOnly = lookOnly;
            logLevel = level;
            keyAsked = false;
            installKey = null;
            unreadableKey = "";
            JavaPart.journalPath = journalShown == null ? "" : journalShown;
            journalFailed = false;
            if (journalFile != null && !journalFile.isEmpty()) {
                try {
                    journal = Files.newOutputStream(Paths.get(journalFile), StandardOpenOption.CREATE,
                            StandardOpenOption.APPEND, StandardOpenOption.WRITE);
                } catch (IOException | RuntimeException e) {
                    return "--events: cannot open '" + JavaPart.journalPath + "': " + reason(e);
                }
            }
            return "";
        }
    }

    /** A path under the data folder as the user named it (the folder's own name in front). */
    static String shown(Path path) {
        String text = path.toString();
        String folder = dataFolder.toString();
        if (text.equals(folder) || text.startsWith(folder + "/")) {
            return dataFolderShown + text.substring(folder.length());
        }
        return text;
    }

    /** Where the journal's frame numbers come from (the JVM host: the engine's frame count). */
    public static void setFrameSource(LongSupplier source) {
        frames = source;
    }

    /**
     * Called by the host after every frame: the lines journalled since the last call go to the file
     * whole, in one write, so a killed run loses at most the frame under way and never part of a
     * line. From the first call on, lines wait for it; before it (callers that run no frames) each
     * line is written at once. A write that fails is said once and gives the journal up.
     */
    public static void endFrame() {
        synchronized (LOCK) {
            framed = true;
            writePending();
        }
    }

    /** Ends the journal: every line written so far is in the file, or its failure has been said. */
    public static void close() {
        synchronized (LOCK) {
            writePending(); // a failure gives the journal up
            if (journal != null) {
                try {
                    journal.close();
                } catch (IOException e) {
                    failJournal(e);
                }
                journal = null;
            }
            pending.setLength(0);
            framed = false;
        }
    }

    /** The journal's path when a line of it could not be written, else "": the host exits with 1. */
    public static String failedOutput() {
        synchronized (LOCK) {
            return journalFailed ? journalPath : "";
        }
    }

    // Said once, in the words of the desktop host, and the journal is given up: the lines after a
    // hole would tell a wrong story, and each would fail again. The game goes on.
    private static void failJournal(IOException e) {
        if (!journalFailed) {
            journalFailed = true;
            System.err.println("tumblepaw: --events: cannot write '" + journalPath + "': " + reason(e)
                    + "; the game goes on, the run will exit with status 1");
        }
        try {
            journal.close();
        } catch (IOException again) {
            // the same failure, already said
        }
        journal = null;
    }

    /** `{"frame":N,"call":"<call>"` : the start of every journal line. */
    static String callLine(String call) {
        return "{\"frame\":" + frames.getAsLong() + ",\"call\":\"" + call + "\"";
    }

    static void journal(String line) {
        synchronized (LOCK) {
            if (journal == null) {
                return;
            }
            pending.append(line).append('\n');
            if (!framed || pending.length() >= PENDING_LIMIT) {
                writePending();
            }
        }
    }

    // Under LOCK: the pending lines go to the file in one write.
    private static void writePending() {
        if (journal == null || pending.length() == 0) {
            pending.setLength(0);
            return;
        }
        byte[] bytes = pending.toString().getBytes(StandardCharsets.UTF_8);
        pending.setLength(0);
        try {
            journal.write(bytes);
        } catch (IOException e) {
            failJournal(e);
        }
    }

    static boolean logs(int level) {
        return level != SILENT && level >= logLevel;
    }

    /** A log line in the engine's format, to standard error: "[D] tag: message". */
    static void log(int level, String tag, String message) {
        if (logs(level)) {
            System.err.println("[" + "DIWE".charAt(Math.min(level, ERROR)) + "] " + tag + ": " + message);
        }
    }

    static String deviceKey() {
        synchronized (LOCK) {
            if (override != null) {
                return override;
            }
            if (!keyAsked) {
                keyAsked = true;
                try {
                    installKey = InstallKey.loadOrCreate(dataFolder, readOnly);
                } catch (InstallKey.Unreadable e) {
                    unreadableKey = e.getMessage(); // the host saves nothing this session and says why
                } catch (IOException | RuntimeException e) {
                    log(WARN, TAG, "no device key for this install (" + reason(e) + "): the fallback key is used");
                }
            }
            return installKey;
        }
    }

    /**
     * Why this install's key file is there but cannot be read ("" when it was read or made, or
     * the host overrides it): the host then saves nothing over the progress under it. Reads the
     * key now if the game has not asked for it yet.
     */
    public static String unreadableInstallKey() {
        synchronized (LOCK) {
            deviceKey();
            return unreadableKey;
        }
    }

    /** Why a file operation failed, worded as the C library words the common cases. */
    static String reason(Exception e) {
        if (e instanceof NoSuchFileException) {
            return "No such file or directory";
        }
        if (e instanceof AccessDeniedException) {
            return "Permission denied";
        }
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        String message = e.getMessage();
        return message == null || message.isEmpty() ? e.getClass().getSimpleName() : message;
    }

    // $XDG_DATA_HOME/tumblepaw, else ~/.local/share/tumblepaw: the folder of the engine's default
    // settings.xml, found by the same rules (absolute paths only, else the working folder).
    private static Path defaultDataFolder() {
        String data = System.getenv("XDG_DATA_HOME");
        if (data != null && data.startsWith("/")) {
            return Paths.get(data, "tumblepaw");
        }
        String home = System.getenv("HOME");
        if (home != null && home.startsWith("/")) {
            return Paths.get(home, ".local", "share", "tumblepaw");
        }
        return Paths.get(".");
    }

    private JavaPart() {}
}
