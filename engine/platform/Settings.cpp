#include "engine/platform/Settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/RegularFile.h"

// Index
//   [paths]   default location, folders, links, moving a bad file aside, stray temporary files
//   [scan]    where each entry of the file starts and ends, to keep the ones the store does not use
//   [read]    parsing the shared-preferences XML
//   [write]   formatting it and replacing the file atomically
//   [open]    opening, loading, writing and retrying
//   [access]  getters and setters

namespace eng {

namespace {
const char* const TAG = "Settings";

// The file is the user's alone, and so are the folders made for it; a link is saved through.
const ReplaceRules SETTINGS_FILE{ReplaceRules::Place::Replace, 0600, true, 0700, true};

// A whole number in decimal, as the file writes it.
std::string decimal(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// [paths] ------------------------------------------------------------------------------------

bool fileExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Moves a file that does not parse to path.corrupt-N (first free N, beside its target when it is
// linked) so nothing saved is lost. Empty on success, else why it could not be moved.
std::string moveAside(const std::string& path, const char* reason) {
    std::string target;
    std::string error;
    if (!followLinks(path, target, error)) {
        return error;
    }
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = target + ".corrupt-" + decimal(n);
        if (fileExists(aside)) {
            continue;
        }
        if (std::rename(target.c_str(), aside.c_str()) != 0) {
            return std::strerror(errno);
        }
        ENG_LOGW(TAG, "\"%s\" cannot be read (%s): moved to \"%s\", starting empty", path.c_str(), reason,
                 aside.c_str());
        return {};
    }
    return "every name for a copy is taken";
}

// A writer killed between creating its temporary file and renaming it leaves the file behind.
// Only the folder's one owner opens the store for writing, so at open no such file belongs to a
// live save.
void removeStrayTemporaries(const std::string& path) {
    std::string target = path;
    std::string ignored;
    followLinks(path, target, ignored);
    const StrayRemoval strays = eng::removeStrayTemporaries(folderOf(target), nameOf(target));
    for (const std::string& stray : strays.removed) {
        ENG_LOGI(TAG, "removed \"%s\", left by a save that did not finish", stray.c_str());
    }
    for (const auto& [stray, why] : strays.failed) {
        ENG_LOGW(TAG, "cannot remove \"%s\", left by a save that did not finish: %s", stray.c_str(),
                 why.c_str());
    }
}

// [scan] -------------------------------------------------------------------------------------

// A piece of the file: [begin, end) in bytes.
struct Span {
    size_t begin;
    size_t end;
};

// Finds where each child element of the root starts and ends. It runs on a text pugixml has
// already accepted, so it only follows nesting, quoted attribute values, comments, CDATA,
// processing instructions and a DOCTYPE; the bytes it finds are what an entry is kept as.
class ElementScanner {
public:
    explicit ElementScanner(const std::string& text) : m_sText(text) {}

    bool childrenOfRoot(std::vector<Span>& out) {
        if (at("\xEF\xBB\xBF")) {
            m_nAt = 3;
        }
        for (;;) { // the prolog
            if (!toNextTag()) {
                return false;
            }
            const int skipped = skipNonElement(true);
            if (skipped < 0) {
                return false;
            }
            if (skipped == 0) {
                break;
            }
        }
        bool empty = false;
        if (!skipStartTag(empty)) {
            return false;
        }
        while (!empty) {
            if (!toNextTag()) {
                return false;
            }
            const int skipped = skipNonElement(false);
            if (skipped < 0) {
                return false;
            }
            if (skipped > 0) {
                continue;
            }
            if (at("</")) {
                return true;
            }
            const size_t begin = m_nAt;
            if (!skipElement()) {
                return false;
            }
            out.push_back({begin, m_nAt});
        }
        return true;
    }

private:
    bool at(const char* literal) const { return m_sText.compare(m_nAt, std::strlen(literal), literal) == 0; }

    bool skipPast(const char* literal) {
        const size_t found = m_sText.find(literal, m_nAt);
        if (found == std::string::npos) {
            return false;
        }
        m_nAt = found + std::strlen(literal);
        return true;
    }

    bool toNextTag() {
        m_nAt = m_sText.find('<', m_nAt);
        return m_nAt != std::string::npos;
    }

    // At a '<': skips a comment, CDATA, processing instruction or (in the prolog) a DOCTYPE.
    // 1 skipped, 0 not one of those, -1 unterminated or unexpected.
    int skipNonElement(bool prolog) {
        if (at("<!--")) {
            return skipPast("-->") ? 1 : -1;
        }
        if (at("<?")) {
            return skipPast("?>") ? 1 : -1;
        }
        if (!prolog && at("<![CDATA[")) {
            return skipPast("]]>") ? 1 : -1;
        }
        if (prolog && at("<!DOCTYPE")) {
            // Its internal subset may hold '>' inside brackets or quotes.
            int  depth = 0;
            char quote = 0;
            for (++m_nAt; m_nAt < m_sText.size(); ++m_nAt) {
                const char c = m_sText[m_nAt];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++depth;
                } else if (c == ']') {
                    --depth;
                } else if (c == '>' && depth <= 0) {
                    ++m_nAt;
                    return 1;
                }
            }
            return -1;
        }
        return at("<!") ? -1 : 0;
    }

    // At the '<' of a start tag: moves past its '>', telling whether it was "<... />".
    bool skipStartTag(bool& empty) {
        char quote = 0;
        for (++m_nAt; m_nAt < m_sText.size(); ++m_nAt) {
            const char c = m_sText[m_nAt];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                empty = m_sText[m_nAt - 1] == '/';
                ++m_nAt;
                return true;
            }
        }
        return false;
    }

    // At the '<' of a start tag: moves past the element's end tag.
    bool skipElement() {
        bool empty = false;
        if (!skipStartTag(empty)) {
            return false;
        }
        for (int depth = empty ? 0 : 1; depth > 0;) {
            if (!toNextTag()) {
                return false;
            }
            const int skipped = skipNonElement(false);
            if (skipped < 0) {
                return false;
            }
            if (skipped > 0) {
                continue;
            }
            if (at("</")) {
                if (!skipPast(">")) {
                    return false;
                }
                --depth;
            } else {
                if (!skipStartTag(empty)) {
                    return false;
                }
                depth += empty ? 0 : 1;
            }
        }
        return true;
    }

    const std::string& m_sText;
    size_t             m_nAt = 0;
};

// Does `text` start with the tag "<name" (and not a longer name)?
bool startsWithTag(const std::string& text, const Span& span, const char* name) {
    const size_t length = std::strlen(name);
    if (span.end - span.begin < length + 2 || text[span.begin] != '<' ||
        text.compare(span.begin + 1, length, name) != 0) {
        return false;
    }
    const char next = text[span.begin + 1 + length];
    return next == '/' || next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r';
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

// "true" or "false" in any case, as the platform's own reader takes them.
bool parseBool(const char* text, bool& out) {
    if (strcasecmp(text, "true") == 0 || strcasecmp(text, "false") == 0) {
        out = strcasecmp(text, "true") == 0;
        return true;
    }
    return false;
}

// The text of a <string>: its character data and CDATA; false when it holds elements.
bool stringText(const pugi::xml_node& entry, std::string& out) {
    out.clear();
    for (pugi::xml_node child : entry.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            return false;
        }
    }
    return true;
}

// [write] ------------------------------------------------------------------------------------

// True for a byte appendEscaped writes as itself.
bool isPlainByte(unsigned char c, bool attribute) {
    return c != '&' && c != '<' && c != '>' && (c != '"' || !attribute) &&
           (c >= 0x20 || (!attribute && (c == '\t' || c == '\n')));
}

void appendEscaped(std::string& out, const std::string& text, bool attribute) {
    size_t plain = 0; // the start of the run of plain bytes not yet appended
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (isPlainByte(c, attribute)) {
            continue; // appended with its run, in one piece
        }
        out.append(text, plain, i - plain);
        plain = i + 1;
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
        case '"': // in an attribute only
            out += "&quot;";
            break;
        default:
            // Control characters (and line breaks inside attributes) as references, so the parser
            // gives back exactly the bytes that were stored.
            out += "&#" + decimal(int(c)) + ";";
        }
    }
    out.append(text, plain, text.size() - plain);
}

} // namespace

// [open] -------------------------------------------------------------------------------------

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
    // A service or a cron job may run without HOME: the home the system gives the user.
    std::vector<char> buffer(16384);
    struct passwd     entry {};
    struct passwd*    found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return std::string(found->pw_dir) + "/.local/share/tumblepaw/settings.xml";
    }
    return {};
}

void Settings::open(const std::string& path) {
    openAt(path, Mode::Normal);
}

void Settings::openReadOnly(const std::string& path) {
    openAt(path, Mode::ReadOnly);
}

void Settings::openHeld(const std::string& path, const std::string& reason) {
    openAt(path, Mode::Held, reason);
}

void Settings::openAt(const std::string& path, Mode mode, const std::string& heldReason) {
    if (m_bOpen) {
        flush(); // the store being replaced gets its last chance to reach its file
    }
    m_sPath = path;
    m_replacer.close();
    m_bOpen = true;
    m_bReadOnly = mode == Mode::ReadOnly;
    m_bHeld = false;
    m_bLastWriteOk = true;
    m_bBehind = false;
    m_bFailureLogged = false;
    if (mode == Mode::Held) {
        hold(heldReason);
    } else if (mode == Mode::Normal) {
        removeStrayTemporaries(m_sPath);
    }
    m_eFileState = load();
}

void Settings::holdSaves(const std::string& reason) {
    ensureOpen();
    if (!m_bHeld && !m_bReadOnly) {
        hold(reason);
    }
}

void Settings::hold(const std::string& reason) {
    m_bHeld = true;
    ENG_LOGE(TAG, "%s: this session's progress will not be saved", reason.c_str());
}

const std::string& Settings::path() {
    ensureOpen();
    return m_sPath;
}

Settings::FileState Settings::fileState() {
    ensureOpen();
    return m_eFileState;
}

void Settings::ensureOpen() {
    if (m_bOpen) return;
    const std::string path = defaultPath();
    if (path.empty()) {
        openHeld(path, "there is no home folder to keep the progress in (no HOME, no XDG_DATA_HOME, none "
                       "in the password database)");
    } else {
        open(path);
    }
}

Settings::FileState Settings::load() {
    m_aEntries.clear();
    m_aIndex.clear();
    // Whatever is there but cannot be read is never saved over: this session's saves are held.
    const auto refused = [this](const std::string& reason) {
        if (m_bReadOnly || m_bHeld) {
            ENG_LOGW(TAG, "\"%s\" cannot be read (%s): left as it is, reading an empty store",
                     m_sPath.c_str(), reason.c_str());
        } else {
            hold("\"" + m_sPath + "\" cannot be read (" + reason + ")");
        }
        return FileState::Unreadable;
    };
    // A file that does not parse goes aside, so the first save starts a good one.
    const auto unreadable = [this, &refused](const char* reason) {
        if (m_bReadOnly || m_bHeld) {
            return refused(reason);
        }
        if (const std::string error = moveAside(m_sPath, reason); !error.empty()) {
            hold("\"" + m_sPath + "\" does not read (" + reason + ") and cannot be moved aside (" + error +
                 ")");
        }
        return FileState::Unreadable;
    };
    std::string bytes;
    std::string reason;
    switch (readWholeFile(m_sPath, MAX_FILE_BYTES, bytes, reason)) {
    case ReadFile::Missing:
        return FileState::Missing; // first run: an empty store, the file comes with the first write
    case ReadFile::Refused:
    case ReadFile::TooLarge:
        return refused(reason);
    case ReadFile::Read:
        break;
    }

    pugi::xml_document     document;
    pugi::xml_parse_result result = document.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!result) {
        return unreadable(result.description());
    }
    pugi::xml_node map = document.document_element();
    if (std::strcmp(map.name(), "map") != 0) {
        return unreadable("no <map> element");
    }
    std::vector<Span>           spans;
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node entry : map.children()) {
        if (entry.type() == pugi::node_element) {
            elements.push_back(entry);
        }
    }
    if (!ElementScanner(bytes).childrenOfRoot(spans) || spans.size() != elements.size()) {
        return unreadable("its entries cannot be told apart");
    }

    for (size_t i = 0; i < elements.size(); ++i) {
        const pugi::xml_node element = elements[i];
        const char*          kind = element.name();
        if (!startsWithTag(bytes, spans[i], kind)) {
            return unreadable("its entries cannot be told apart");
        }
        Entry entry{{}, std::nullopt, bytes.substr(spans[i].begin, spans[i].end - spans[i].begin), {}};
        const pugi::xml_attribute name = element.attribute("name");
        if (!name) {
            ENG_LOGW(TAG, "<%s> without a name: kept as it is", kind);
            m_aEntries.push_back(std::move(entry));
            continue;
        }
        const char* key = name.value();
        const char* value = element.attribute("value").value();
        const bool  known = std::strcmp(kind, "boolean") == 0 || std::strcmp(kind, "int") == 0 ||
                           std::strcmp(kind, "string") == 0;
        bool        flag = false;
        int         number = 0;
        std::string text;
        entry.key = key;
        if (std::strcmp(kind, "boolean") == 0 && parseBool(value, flag)) {
            entry.value = flag;
        } else if (std::strcmp(kind, "int") == 0 && parseInt(value, number)) {
            entry.value = number;
        } else if (std::strcmp(kind, "string") == 0 && stringText(element, text)) {
            entry.value = std::move(text);
        } else if (known) {
            ENG_LOGW(TAG, "%s \"%s\" does not read: kept as it is, unused", kind, key);
        } else {
            ENG_LOGD(TAG, "<%s name=\"%s\"> is not a kind the game uses: kept as it is", kind, key);
        }
        if (entry.value) {
            entry.formatted = formatEntry(entry.key, *entry.value);
        }
        // A name given twice: the later entry is the one every reader sees; the earlier stays
        // in the file as it was.
        if (auto twice = m_aIndex.find(key); twice != m_aIndex.end()) {
            ENG_LOGW(TAG, "\"%s\" appears twice: the later entry counts", key);
            m_aEntries[twice->second].value.reset();
        }
        m_aIndex[key] = m_aEntries.size();
        m_aEntries.push_back(std::move(entry));
    }
    return FileState::Read;
}

std::string Settings::formatEntry(const std::string& key, const Value& value) {
    std::string text;
    if (const bool* flag = std::get_if<bool>(&value)) {
        text += "<boolean name=\"";
        appendEscaped(text, key, true);
        text += *flag ? "\" value=\"true\" />" : "\" value=\"false\" />";
    } else if (const int* number = std::get_if<int>(&value)) {
        text += "<int name=\"";
        appendEscaped(text, key, true);
        text += "\" value=\"" + decimal(*number) + "\" />";
    } else {
        text += "<string name=\"";
        appendEscaped(text, key, true);
        text += "\">";
        appendEscaped(text, std::get<std::string>(value), false);
        text += "</string>";
    }
    return text;
}

std::string Settings::format() const {
    static const char HEAD[] = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    static const char TAIL[] = "</map>\n";
    size_t            size = sizeof HEAD + sizeof TAIL;
    for (const Entry& entry : m_aEntries) {
        size += 5 + (entry.value ? entry.formatted : entry.text).size();
    }
    std::string text;
    text.reserve(size);
    text += HEAD;
    for (const Entry& entry : m_aEntries) {
        text += "    ";
        text += entry.value ? entry.formatted : entry.text;
        text += '\n';
    }
    text += TAIL;
    return text;
}

void Settings::write() {
    if (m_bReadOnly || m_bHeld) {
        return; // memory only, by promise or because what is there could not be read
    }
    std::string       reason;
    const std::string text = format();
    m_bLastWriteOk = m_replacer.replace(m_sPath, text, SETTINGS_FILE, reason) &&
                     (!m_pKeeper || m_pKeeper->keep(m_sPath, text, reason));
    if (!m_bLastWriteOk) {
        // Once with the reason; the retries at every later save would only repeat it.
        if (!m_bFailureLogged) {
            ENG_LOGE(TAG, "cannot save \"%s\" (%s): the values stay in memory and the next save tries again",
                     m_sPath.c_str(), reason.c_str());
            m_bFailureLogged = true;
        } else {
            ENG_LOGD(TAG, "\"%s\" still cannot be saved (%s)", m_sPath.c_str(), reason.c_str());
        }
        return;
    }
    m_bBehind = false;
    if (m_bFailureLogged) {
        ENG_LOGW(TAG, "\"%s\" caught up: it holds every value again", m_sPath.c_str());
        m_bFailureLogged = false;
    }
}

void Settings::flush() {
    if (m_bBehind && m_nBatchDepth == 0) {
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
    if (--m_nBatchDepth == 0 && m_bBehind) {
        write();
    }
}

// [access] -----------------------------------------------------------------------------------

const Settings::Value* Settings::find(const std::string& key) {
    ensureOpen();
    auto it = m_aIndex.find(key);
    if (it == m_aIndex.end() || !m_aEntries[it->second].value) {
        return nullptr;
    }
    return &*m_aEntries[it->second].value;
}

bool Settings::getBool(const std::string& key, bool fallback) {
    const Value* stored = find(key);
    if (!stored) {
        return fallback;
    }
    const bool* value = std::get_if<bool>(stored);
    if (!value) {
        ENG_LOGD(TAG, "\"%s\" is not a boolean", key.c_str());
    }
    return value ? *value : fallback;
}

int Settings::getInt(const std::string& key, int fallback) {
    const Value* stored = find(key);
    if (!stored) {
        return fallback;
    }
    const int* value = std::get_if<int>(stored);
    if (!value) {
        ENG_LOGD(TAG, "\"%s\" is not an int", key.c_str());
    }
    return value ? *value : fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) {
    const Value* stored = find(key);
    if (!stored) {
        return fallback;
    }
    const std::string* value = std::get_if<std::string>(stored);
    if (!value) {
        ENG_LOGD(TAG, "\"%s\" is not a string", key.c_str());
    }
    return value ? *value : fallback;
}

bool Settings::has(const std::string& key) {
    return find(key) != nullptr;
}

std::vector<std::string> Settings::keys() {
    ensureOpen();
    std::vector<std::string> out;
    for (const Entry& entry : m_aEntries) {
        if (entry.value) {
            out.push_back(entry.key);
        }
    }
    return out;
}

void Settings::erase(const std::string& key) {
    ensureOpen();
    const auto it = m_aIndex.find(key);
    if (it == m_aIndex.end() || !m_aEntries[it->second].value) {
        return;
    }
    m_aEntries.erase(m_aEntries.begin() + long(it->second));
    m_aIndex.clear();
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (m_aEntries[i].value || !m_aEntries[i].key.empty()) {
            m_aIndex[m_aEntries[i].key] = i; // the later of a name given twice, as at load
        }
    }
    m_bBehind = true;
    if (m_nBatchDepth == 0) {
        write();
    }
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
    if (auto it = m_aIndex.find(key); it == m_aIndex.end()) {
        m_aIndex.emplace(key, m_aEntries.size());
        std::string formatted = formatEntry(key, value);
        m_aEntries.push_back(Entry{key, std::move(value), {}, std::move(formatted)});
        m_bBehind = true;
    } else if (Entry& entry = m_aEntries[it->second]; entry.value != value) {
        // The game's set wins over whatever the entry held, in the entry's place.
        if (!entry.value) {
            ENG_LOGI(TAG, "\"%s\" held an entry the game does not read: replaced by the game's value",
                     key.c_str());
        }
        entry.formatted = formatEntry(key, value);
        entry.value = std::move(value);
        entry.text.clear();
        m_bBehind = true;
    }
    // An unchanged value still writes while the file is behind: that is the retry.
    if (m_nBatchDepth == 0 && m_bBehind) {
        write();
    }
}

} // namespace eng
