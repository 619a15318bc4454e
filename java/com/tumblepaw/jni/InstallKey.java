package com.tumblepaw.jni;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.SecureRandom;
import java.util.Set;

/**
 * This install's device key, kept in the data folder as "device.key": 32 upper-case hexadecimal
 * digits and a newline from SecureRandom, readable by the user only (0600). The desktop host keeps
 * it the same way (host/InstallKey.cpp), so both hosts read a player's progress alike.
 *
 * A new key goes to a temporary file, is flushed, and is linked into place only if no key is
 * there yet: never half a key, and two launches at once agree on one; the temporary file of a
 * launch killed meanwhile goes at the next launch. A file that holds no key is moved aside
 * ("device.key.unreadable-N"), never overwritten. The key is never logged.
 */
final class InstallKey {
    static final String FILE = "device.key";

    private static final Set<PosixFilePermission> USER_ONLY = PosixFilePermissions.fromString("rw-------");
    private static final Set<PosixFilePermission> USER_FOLDER = PosixFilePermissions.fromString("rwx------");

    /** The key in `folder`, made when there is none; `readOnly`: null when there is none. */
    static String loadOrCreate(Path folder, boolean readOnly) throws IOException {
        Path file = folder.resolve(FILE);
        if (!readOnly) {
            removeStrayTemporaries(folder);
        }
        String key = read(file, readOnly);
        if (key != null || readOnly) {
            return key;
        }
        if (Files.exists(file, LinkOption.NOFOLLOW_LINKS)) {
            moveAside(file);
        }
        Files.createDirectories(folder, PosixFilePermissions.asFileAttribute(USER_FOLDER));
        key = newKey();
        Path temporary = Files.createTempFile(folder, FILE + ".tmp-", "", PosixFilePermissions.asFileAttribute(USER_ONLY));
        try {
            try (FileChannel out = FileChannel.open(temporary, StandardOpenOption.WRITE)) {
                ByteBuffer bytes = ByteBuffer.wrap((key + "\n").getBytes(StandardCharsets.US_ASCII));
                while (bytes.hasRemaining()) {
                    out.write(bytes);
                }
                out.force(true);
            }
            try {
                Files.createLink(file, temporary); // never replaces a key already there
            } catch (FileAlreadyExistsException e) {
                String theirs = read(file, false); // another launch got there first
                if (theirs != null) {
                    return theirs;
                }
                throw e;
            }
        } finally {
            Files.deleteIfExists(temporary);
        }
        JavaPart.log(JavaPart.INFO, "InstallKey", "a device key was made for this install in " + folder);
        return key;
    }

    // The key in `file`; null when there is no file or it holds no key.
    private static String read(Path file, boolean readOnly) throws IOException {
        if (!Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS)) {
            return null;
        }
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (NoSuchFileException e) {
            return null;
        }
        if (bytes.length > 64) {
            return null;
        }
        String text = new String(bytes, StandardCharsets.US_ASCII).replaceAll("[\r\n]+$", "");
        if (!text.matches("[0-9A-Fa-f]{32}")) {
            return null;
        }
        if (!readOnly && !USER_ONLY.containsAll(Files.getPosixFilePermissions(file, LinkOption.NOFOLLOW_LINKS))) {
            Files.setPosixFilePermissions(file, USER_ONLY);
            JavaPart.log(JavaPart.WARN, "InstallKey", file + " could be read by others: now by the user only");
        }
        return text;
    }

    private static void moveAside(Path file) throws IOException {
        for (int n = 1; n < 1000; ++n) {
            Path aside = file.resolveSibling(FILE + ".unreadable-" + n);
            try {
                Files.createLink(aside, file);
            } catch (FileAlreadyExistsException e) {
                continue;
            }
            Files.delete(file);
            JavaPart.log(JavaPart.WARN, "InstallKey", file + " does not hold a device key: moved to " + aside);
            return;
        }
        throw new IOException("cannot move " + file + " aside");
    }

    // What a launch killed while making a key left behind: never linked, so never anyone's key.
    private static void removeStrayTemporaries(Path folder) throws IOException {
        if (!Files.isDirectory(folder)) {
            return;
        }
        try (DirectoryStream<Path> stray = Files.newDirectoryStream(folder, FILE + ".tmp-*")) {
            for (Path temporary : stray) {
                Files.deleteIfExists(temporary);
            }
        }
    }

    private static String newKey() {
        byte[] bytes = new byte[16];
        new SecureRandom().nextBytes(bytes);
        StringBuilder key = new StringBuilder();
        for (byte b : bytes) {
            key.append(String.format("%02X", b & 0xff));
        }
        return key.toString();
    }

    private InstallKey() {}
}
