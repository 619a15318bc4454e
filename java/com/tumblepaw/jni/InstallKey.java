package com.tumblepaw.jni;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.channels.SeekableByteChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.SecureRandom;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * This install's device key, kept in the data folder as "device.key": 32 upper-case hexadecimal
 * digits and a newline from SecureRandom, readable by the user only (0600). The desktop host keeps
 * it by the same rule (host/InstallKey.cpp), so both hosts read a player's progress alike: a
 * regular file of at most 4 KiB holding 32 hexadecimal digits, then nothing but white space
 * (spaces, tabs, line ends).
 *
 * A regular file that holds anything else is moved aside ("device.key.unreadable-N"), never
 * overwritten, and a new key is made. Anything else in the key's place (a folder, a FIFO, a
 * device, a symbolic link) or a file that cannot be read is refused with its path, without
 * opening it to wait on it (Unreadable): the progress under that key must not be saved over. A
 * new key goes to a temporary file, is flushed, and is linked into place only if no key is there
 * yet; making a key and removing what a killed launch left happen only under the data folder's
 * lock, which the host holds. The key is never logged.
 */
final class InstallKey {
    static final String FILE = "device.key";
    static final int MAX_BYTES = 4096;

    /** A key file that is there but cannot be read; the message names its path and why. */
    static final class Unreadable extends IOException {
        private static final long serialVersionUID = 1L;

        Unreadable(Path file, String reason) {
            super("\"" + JavaPart.shown(file) + "\" cannot be read (" + reason + ")");
        }
    }

    private static final Pattern KEY_TEXT = Pattern.compile("[0-9A-Fa-f]{32}[ \t\r\n]*");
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
                String theirs = read(file, false); // should a key be there after all, it is the one read
                if (theirs != null) {
                    return theirs;
                }
                throw e;
            }
        } finally {
            Files.deleteIfExists(temporary);
        }
        JavaPart.log(JavaPart.INFO, "InstallKey", "a device key was made for this install in " + JavaPart.shown(folder));
        return key;
    }

    // The key in `file`; null when there is no file or it holds no key.
    private static String read(Path file, boolean readOnly) throws IOException {
        // Looked at before it is opened: opening a FIFO would wait for a writer.
        BasicFileAttributes attributes;
        try {
            attributes = Files.readAttributes(file, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        } catch (NoSuchFileException e) {
            return null;
        } catch (IOException e) {
            throw new Unreadable(file, JavaPart.reason(e));
        }
        if (attributes.isSymbolicLink()) {
            throw new Unreadable(file, "a symbolic link, not a regular file");
        }
        if (attributes.isDirectory()) {
            throw new Unreadable(file, "a folder, not a regular file");
        }
        if (!attributes.isRegularFile()) {
            throw new Unreadable(file, "not a regular file");
        }
        ByteBuffer bytes = ByteBuffer.allocate(MAX_BYTES + 1);
        try (SeekableByteChannel in = Files.newByteChannel(file, StandardOpenOption.READ, LinkOption.NOFOLLOW_LINKS)) {
            while (bytes.hasRemaining() && in.read(bytes) >= 0) {
                // until the end, or one byte past the limit
            }
        } catch (NoSuchFileException e) {
            return null;
        } catch (IOException e) {
            throw new Unreadable(file, JavaPart.reason(e));
        }
        if (bytes.position() > MAX_BYTES) {
            return null;
        }
        String text = new String(bytes.array(), 0, bytes.position(), StandardCharsets.ISO_8859_1);
        if (!KEY_TEXT.matcher(text).matches()) {
            return null;
        }
        if (!readOnly && !USER_ONLY.containsAll(Files.getPosixFilePermissions(file, LinkOption.NOFOLLOW_LINKS))) {
            Files.setPosixFilePermissions(file, USER_ONLY);
            JavaPart.log(JavaPart.WARN, "InstallKey", JavaPart.shown(file) + " could be read by others: now by the user only");
        }
        return text.substring(0, 32);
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
            JavaPart.log(JavaPart.WARN, "InstallKey",
                    JavaPart.shown(file) + " does not hold a device key: moved to " + JavaPart.shown(aside));
            return;
        }
        throw new IOException("cannot move " + JavaPart.shown(file) + " aside");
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
