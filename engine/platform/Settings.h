#pragma once
// The key-value settings store: bool, int and string values by key, kept in one file in the
// XML format of Android's shared preferences:
//   <map><boolean name="k" value="true"/><int name="k" value="3"/><string name="k">text</string></map>
// Every set that changes a value writes the whole file atomically (temporary file in the same
// folder, flush, rename), so a crash leaves the old or the new file, never a torn one. Sets made
// inside a Batch are written once, when the outermost batch ends. A file that does not parse is
// moved aside (name + ".corrupt-<n>") with a log line and the store starts empty.

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng {

class Settings {
public:
    static Settings& shared();

    // Opens the store at `path` (created on the first write; its folder too). Replaces any
    // store opened before. Without open(), the default location is used on first access:
    // $XDG_DATA_HOME/tumblepaw/settings.xml, else ~/.local/share/tumblepaw/settings.xml.
    void               open(const std::string& path);
    static std::string defaultPath();
    const std::string& path();

    bool        getBool(const std::string& key, bool fallback);
    int         getInt(const std::string& key, int fallback);
    std::string getString(const std::string& key, const std::string& fallback);
    void        setBool(const std::string& key, bool value);
    void        setInt(const std::string& key, int value);
    void        setString(const std::string& key, const std::string& value);
    bool        has(const std::string& key);

    // False when the last write failed (the log says why); values stay in memory.
    bool lastWriteSucceeded() const { return m_bLastWriteOk; }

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
    void ensureOpen();
    void load();
    void write();
    void store(const std::string& key, Value value);

    std::string                  m_sPath;
    bool                         m_bOpen = false;
    bool                         m_bLastWriteOk = true;
    int                          m_nBatchDepth = 0;
    bool                         m_bBatchDirty = false;
    std::map<std::string, Value> m_aValues;
};

} // namespace eng
