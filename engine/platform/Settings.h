#pragma once
// The key-value settings store: bool, int and string values by key, kept in one file in the
// XML format of Android's shared preferences:
//   <map><boolean name="k" value="true"/><int name="k" value="3"/><string name="k">text</string></map>
// On the phone the file is shared with the app's other code, so the store drops nothing: every
// entry it does not use (<long>, <float>, <set>, <null>, an unknown element, a boolean or int
// whose value does not read) is kept as the exact text it had and written back in its place. A
// set replaces its key's entry in place, whatever type that entry had; a new key goes at the end.
// Booleans read "true" and "false" in any case and are written in lower case.
//
// Every set that changes a value writes the whole file atomically and durably (temporary file in
// the same folder, its data synced, rename, the folder synced: RegularFile.h), so a crash leaves
// the old or the new file, never a torn one, and a set that returned is on the disk. Sets made
// inside a Batch are written once, when the outermost batch ends. A write that fails leaves the
// store behind its file; every later set (even of an unchanged value), the end of a batch and
// flush() try again until the file holds what memory holds. The failure is logged once, and so
// is the write that catches up. A settings file that is a symbolic link is written through to
// its target: the temporary file and the rename are in the target's folder, the link stays.
//
// Only a regular file of at most 16 MiB is read, opened without waiting (a FIFO or a device in
// its place never blocks). open() moves a file that does not parse aside (name + ".corrupt-<n>")
// with a log line and starts empty, and removes the temporary files of a writer killed mid-save:
// the caller must be the folder's one owner (the hosts hold its lock). What could not be read is
// never saved over: when the file is there but cannot be opened or read (any reason but "not
// found"), is not a regular file, is too large, or does not parse and cannot be moved aside, the
// store holds its saves: it says once that this session's progress will not be saved and why,
// and writes nothing, moves nothing, removes nothing until the next open. openHeld() does the
// same from the start, for a reason found outside the store (the key the progress is under
// cannot be read, the folder's lock cannot be taken). openReadOnly() changes nothing on disk:
// sets stay in memory and an unreadable file is reported and left where it is.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/RegularFile.h"

namespace eng {

class Settings {
public:
    static Settings& shared();

    // What the last open found at the path.
    enum class FileState { Missing, Read, Unreadable };

    // Opens the store at `path` (created on the first write; its folder too). Replaces any
    // store opened before, after one more try to write it if it was behind. Without open(), the
    // default location is used on first access (defaultPath: $XDG_DATA_HOME/tumblepaw/settings.xml,
    // else <home>/.local/share/tumblepaw/settings.xml with the home from $HOME or, without it, from
    // the password database; "" when there is none, and the store then holds its saves).
    void open(const std::string& path);
    // Opens the store at `path` for reading: no file or folder is ever created, moved or
    // written; sets change memory only.
    void openReadOnly(const std::string& path);
    // Opens the store at `path` as open() reads it, holding every save of this session:
    // `reason` (with the path it is about) is said once, and nothing on disk changes.
    void openHeld(const std::string& path, const std::string& reason);
    // Holds every save from now on, as openHeld() does from the start, for a reason found out in
    // the middle of a session (the key the progress is under can no longer be had): `reason` is
    // said once, with the same words, and nothing on disk changes until the next open.
    void               holdSaves(const std::string& reason);
    static std::string defaultPath();
    const std::string& path();
    FileState          fileState();
    bool               isReadOnly() const { return m_bReadOnly; }

    bool        getBool(const std::string& key, bool fallback);
    int         getInt(const std::string& key, int fallback);
    std::string getString(const std::string& key, const std::string& fallback);
    void        setBool(const std::string& key, bool value);
    void        setInt(const std::string& key, int value);
    void        setString(const std::string& key, const std::string& value);
    bool        has(const std::string& key); // a bool, int or string value is stored under `key`
    // The keys that hold a bool, int or string value, in file order (new keys last).
    std::vector<std::string> keys();
    // Removes the value under `key` (written like a set); an entry the store does not use stays.
    void erase(const std::string& key);

    // Writes now if the file is behind memory (a failed write, or sets of a read-only store that
    // are never written); nothing otherwise. Inside a batch it waits for the batch's end, so a
    // save still reaches the file whole. For the moments the game may be killed: background, end.
    void flush();
    // True while the file does not hold what memory holds.
    bool isBehind() const { return m_bBehind; }
    // False when the last write failed (the log says why); values stay in memory.
    bool lastWriteSucceeded() const { return m_bLastWriteOk; }
    // True while this session's saves are held (see above): nothing of it reaches the file.
    bool savesHeld() const { return m_bHeld; }
    // True when every save of this session is in the file: none held, none behind. A host
    // checks it at the end of a run; a read-only store counts as saved (it saves nothing).
    bool savesReachedFile() const { return !m_bHeld && (m_bReadOnly || !m_bBehind); }

    // The largest settings file read: the phone's own store holds far less.
    static constexpr size_t MAX_FILE_BYTES = size_t(16) << 20;

    // Where the file is kept beyond the process when the file alone does not last (a page: its
    // files live in memory, so the browser's storage keeps the text). Told after every write of
    // the file, with the file's whole text; false, with a reason, counts as a failed write: the
    // values stay in memory and the next save tries again, as above.
    class Keeper {
    public:
        virtual ~Keeper() = default;
        virtual bool keep(const std::string& path, const std::string& text, std::string& reason) = 0;
    };
    void setKeeper(Keeper* keeper) { m_pKeeper = keeper; } // not owned; null: the file is enough

    // Groups the sets of one save into one file write.
    class Batch {
    public:
        explicit Batch(Settings& settings = Settings::shared()) : m_settings(settings) {
            m_settings.beginBatch();
        }
        ~Batch() { m_settings.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Settings& m_settings;
    };
    void beginBatch();
    void endBatch();

private:
    using Value = std::variant<bool, int, std::string>;
    // One element of the file's <map>, in file order.
    struct Entry {
        std::string          key;       // its name attribute
        std::optional<Value> value;     // empty: an entry the store does not use, written as `text`
        std::string          text;      // that entry's exact text in the file it came from
        std::string          formatted; // the value's element as it is written, made when it is set
    };

    enum class Mode { Normal, ReadOnly, Held };
    void               openAt(const std::string& path, Mode mode, const std::string& heldReason = {});
    void               hold(const std::string& reason);
    void               ensureOpen();
    FileState          load();
    std::string        format() const;
    static std::string formatEntry(const std::string& key, const Value& value);
    void               write();
    void               store(const std::string& key, Value value);
    const Value*       find(const std::string& key);

    std::string                   m_sPath;
    bool                          m_bOpen = false;
    bool                          m_bReadOnly = false;
    FileState                     m_eFileState = FileState::Missing;
    bool                          m_bLastWriteOk = true;
    bool                          m_bBehind = false;        // memory holds what the file does not
    bool                          m_bFailureLogged = false; // the failing write has said why
    bool                          m_bHeld = false;          // this session's saves stay in memory
    int                           m_nBatchDepth = 0;
    std::vector<Entry>            m_aEntries; // the file's entries, then new keys
    std::map<std::string, size_t> m_aIndex;   // key -> its entry in m_aEntries
    Keeper*                       m_pKeeper = nullptr;
    FileReplacer                  m_replacer; // keeps the file's folder open between saves
};

} // namespace eng
