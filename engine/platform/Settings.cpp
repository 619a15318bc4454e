#include "engine/platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"

// Index
//   [paths]   default location, folders, moving a bad file aside
//   [read]    parsing the shared-preferences XML
//   [write]   formatting it and replacing the file atomically
//   [access]  getters and setters

namespace eng {

namespace {
const char* const TAG = "Settings";

// [paths] ------------------------------------------------------------------------------------

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p with mode 0700 for the folders it creates.
bool makeFolders(const std::string& folder) {
    struct stat info {};
    if (folder.empty() || stat(folder.c_str(), &info) == 0) {
        return folder.empty() || S_ISDIR(info.st_mode);
    }
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent)) {
        return false;
    }
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Moves an unreadable file to path.corrupt-N (first free N) so nothing saved is lost.
void moveAside(const std::string& path, const char* reason) {
    for (int n = 1; n < 10000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        if (fileExists(target)) {
            continue;
        }
        if (std::rename(path.c_str(), target.c_str()) == 0) {
            ENG_LOGW(TAG, "\"%s\" does not parse (%s): moved to \"%s\", starting empty", path.c_str(), reason,
                     target.c_str());
        } else {
            ENG_LOGE(TAG, "\"%s\" does not parse (%s) and cannot be moved aside: %s", path.c_str(), reason,
                     std::strerror(errno));
        }
        return;
    }
    ENG_LOGE(TAG, "\"%s\" does not parse (%s); too many corrupt copies to move it aside", path.c_str(),
             reason);
}

// [read] -------------------------------------------------------------------------------------

// A whole decimal int32, nothing else.
bool parseInt(const char* text, int& out) {
    if (!text || !*text) {
        return false;
    }
    errno = 0;
    char*     end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    out = int(v);
    return true;
}

// [write] ------------------------------------------------------------------------------------

void appendEscaped(std::string& out, const std::string& text, bool attribute) {
    for (unsigned char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            // Control characters (and line breaks inside attributes) as references, so the parser
            // gives back exactly the bytes that were stored.
            if (c < 0x20 && (attribute || (c != '\t' && c != '\n'))) {
                out += "&#" + std::to_string(int(c)) + ";";
            } else {
                out += char(c);
            }
        }
    }
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += size_t(n);
    }
    return true;
}
} // namespace

Settings& Settings::shared() {
    static Settings* s_pShared = new Settings();
    return *s_pShared;
}

std::string Settings::defaultPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        return std::string(data) + "/tumblepaw/settings.xml";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.local/share/tumblepaw/settings.xml";
    }
    return "tumblepaw-settings.xml";
}

void Settings::open(const std::string& path) {
    m_sPath = path;
    m_bOpen = true;
    m_bLastWriteOk = true;
    m_bBatchDirty = false;
    load();
}

const std::string& Settings::path() {
    ensureOpen();
    return m_sPath;
}

void Settings::ensureOpen() {
    if (!m_bOpen) {
        open(defaultPath());
    }
}

void Settings::load() {
    m_aValues.clear();
    if (!fileExists(m_sPath)) {
        return; // first run: an empty store, the file comes with the first write
    }
    pugi::xml_document     document;
    pugi::xml_parse_result result =
        document.load_file(m_sPath.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        moveAside(m_sPath, result.description());
        return;
    }
    pugi::xml_node map = document.document_element();
    if (std::strcmp(map.name(), "map") != 0) {
        moveAside(m_sPath, "no <map> element");
        return;
    }
    for (pugi::xml_node entry : map.children()) {
        if (entry.type() != pugi::node_element) {
            continue;
        }
        const char*         kind = entry.name();
        pugi::xml_attribute name = entry.attribute("name");
        if (!name) {
            ENG_LOGW(TAG, "<%s> without a name skipped", kind);
            continue;
        }
        const char* key = name.value();
        if (std::strcmp(kind, "boolean") == 0) {
            const std::string value = entry.attribute("value").value();
            if (value == "true" || value == "false") {
                m_aValues[key] = value == "true";
            } else {
                ENG_LOGW(TAG, "boolean \"%s\" has the value \"%s\": skipped", key, value.c_str());
            }
        } else if (std::strcmp(kind, "int") == 0) {
            int value = 0;
            if (parseInt(entry.attribute("value").value(), value)) {
                m_aValues[key] = value;
            } else {
                ENG_LOGW(TAG, "int \"%s\" has the value \"%s\": skipped", key,
                         entry.attribute("value").value());
            }
        } else if (std::strcmp(kind, "string") == 0) {
            m_aValues[key] = std::string(entry.child_value());
        } else {
            ENG_LOGW(TAG, "<%s name=\"%s\"> is not a kind this store keeps: skipped", kind, key);
        }
    }
}

void Settings::write() {
    std::string text = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    for (const auto& [key, value] : m_aValues) {
        if (const bool* flag = std::get_if<bool>(&value)) {
            text += "    <boolean name=\"";
            appendEscaped(text, key, true);
            text += *flag ? "\" value=\"true\" />\n" : "\" value=\"false\" />\n";
        } else if (const int* number = std::get_if<int>(&value)) {
            text += "    <int name=\"";
            appendEscaped(text, key, true);
            text += "\" value=\"" + std::to_string(*number) + "\" />\n";
        } else {
            text += "    <string name=\"";
            appendEscaped(text, key, true);
            text += "\">";
            appendEscaped(text, std::get<std::string>(value), false);
            text += "</string>\n";
        }
    }
    text += "</map>\n";

    // Temporary file in the same folder, flushed to disk, then renamed over the old one: a crash
    // at any point leaves either the old file or the new one.
    const std::string folder = folderOf(m_sPath);
    m_bLastWriteOk = false;
    if (!makeFolders(folder)) {
        ENG_LOGE(TAG, "cannot create the folder \"%s\": %s", folder.c_str(), std::strerror(errno));
        return;
    }
    std::string temporary = m_sPath + ".tmp-XXXXXX";
    int         fd = mkstemp(temporary.data()); // mode 0600
    if (fd < 0) {
        ENG_LOGE(TAG, "cannot create a temporary file next to \"%s\": %s", m_sPath.c_str(),
                 std::strerror(errno));
        return;
    }
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    const int  error = errno;
    if (::close(fd) != 0 || !written) {
        ENG_LOGE(TAG, "cannot write \"%s\": %s", temporary.c_str(), std::strerror(written ? errno : error));
        unlink(temporary.c_str());
        return;
    }
    if (std::rename(temporary.c_str(), m_sPath.c_str()) != 0) {
        ENG_LOGE(TAG, "cannot replace \"%s\": %s", m_sPath.c_str(), std::strerror(errno));
        unlink(temporary.c_str());
        return;
    }
    // The rename itself is durable only once the folder is flushed.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        ::close(folderFd);
    }
    m_bLastWriteOk = true;
}

// [access] -----------------------------------------------------------------------------------

bool Settings::getBool(const std::string& key, bool fallback) {
    ensureOpen();
    auto it = m_aValues.find(key);
    if (it == m_aValues.end()) {
        return fallback;
    }
    const bool* value = std::get_if<bool>(&it->second);
    if (!value) {
        ENG_LOGD(TAG, "\"%s\" is not a boolean", key.c_str());
    }
    return value ? *value : fallback;
}

int Settings::getInt(const std::string& key, int fallback) {
    ensureOpen();
    auto it = m_aValues.find(key);
    if (it == m_aValues.end()) {
        return fallback;
    }
    const int* value = std::get_if<int>(&it->second);
    if (!value) {
        ENG_LOGD(TAG, "\"%s\" is not an int", key.c_str());
    }
    return value ? *value : fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) {
    ensureOpen();
    auto it = m_aValues.find(key);
    if (it == m_aValues.end()) {
        return fallback;
    }
    const std::string* value = std::get_if<std::string>(&it->second);
    if (!value) {
        ENG_LOGD(TAG, "\"%s\" is not a string", key.c_str());
    }
    return value ? *value : fallback;
}

void Settings::setBool(const std::string& key, bool value) {
    store(key, Value(value));
}

void Settings::setInt(const std::string& key, int value) {
    store(key, Value(value));
}

void Settings::setString(const std::string& key, const std::string& value) {
    store(key, Value(value));
}

void Settings::store(const std::string& key, Value value) {
    ensureOpen();
    auto it = m_aValues.find(key);
    if (it != m_aValues.end() && it->second == value) {
        return; // the file already says so
    }
    m_aValues[key] = std::move(value);
    if (m_nBatchDepth > 0) {
        m_bBatchDirty = true;
    } else {
        write();
    }
}

void Settings::beginBatch() {
    ++m_nBatchDepth;
}

void Settings::endBatch() {
    if (m_nBatchDepth == 0) {
        return;
    }
    if (--m_nBatchDepth == 0 && m_bBatchDirty) {
        m_bBatchDirty = false;
        write();
    }
}

bool Settings::has(const std::string& key) {
    ensureOpen();
    return m_aValues.count(key) != 0;
}

} // namespace eng
