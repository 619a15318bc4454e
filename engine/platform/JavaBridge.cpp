#include "engine/platform/JavaBridge.h"

#include "engine/platform/JavaVm.h"

// Index
//   [utf8]     standard <-> modified UTF-8
//   [stand-in] what answers when no VM hosts the game
//   [methods]  lookup and calls: the VM's (JavaVm.h) or the stand-in's

namespace eng {

namespace {
// [utf8] -------------------------------------------------------------------------------------

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Surrogate halves pass through here unchecked, which toModifiedUtf8 relies on: 0xD83D
        // becomes ED A0 BD.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Decodes one sequence at text[i]; returns the code point and advances i. `modified` accepts
// the two-byte NUL and surrogate halves encoded on their own.
uint32_t decodeOne(const unsigned char* text, size_t size, size_t& i, bool modified) {
    const unsigned char lead = text[i];
    int                 extra = 0;
    uint32_t            code = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0 && !modified) {
        extra = 3;
        code = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the sequence's last byte, so a lead byte cut off by the end of the
    // text stops here before anything past it is read.
    if (i + size_t(extra) >= size) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD, then 'A'.
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (text[i + k] & 0x3F);
    }
    static constexpr uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
    // MIN holds the smallest code that needs each length. C1 81 decodes to 0x41, below 0x80, and
    // is refused; C0 80 passes only as the modified form of NUL.
    const bool                overlong = code < MIN[extra] && !(modified && extra == 1 && code == 0);
    const bool                surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || code > 0x10FFFF || (surrogate && !modified)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(extra) + 1;
    return code;
}

JavaStandIn* s_pStandIn = nullptr;
} // namespace

std::string toModifiedUtf8(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t      i = 0;
    while (i < utf8.size()) {
        uint32_t code = decodeOne(text, utf8.size(), i, false);
        if (code == 0) {
            // A raw zero byte would end the C string handed to JNI, so an embedded NUL is written
            // as two non-zero bytes.
            out += "\xC0\x80";
        } else if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00, three bytes each.
            code -= 0x10000;
            appendUtf8(out, 0xD800 + (code >> 10));
            appendUtf8(out, 0xDC00 + (code & 0x3FF));
        } else {
            appendUtf8(out, code);
        }
    }
    return out;
}

std::string fromModifiedUtf8(const char* modified) {
    std::string out;
    if (!modified) {
        return out;
    }
    const auto*  text = reinterpret_cast<const unsigned char*>(modified);
    const size_t size = std::char_traits<char>::length(modified);
    size_t       i = 0;
    while (i < size) {
        uint32_t code = decodeOne(text, size, i, true);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // The look ahead uses a copy of the index. i moves past the second half only when the
            // pair is complete; otherwise whatever follows is decoded on its own next time round.
            size_t   next = i;
            uint32_t low = next < size ? decodeOne(text, size, next, true) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            } else {
                code = 0xFFFD;
            }
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

// [stand-in] ---------------------------------------------------------------------------------

namespace java {

// Affects later lookups only: a method already found keeps the pointer it was given.
void setStandIn(JavaStandIn* standIn) {
    s_pStandIn = standIn;
}

JavaStandIn* standIn() {
    return s_pStandIn;
}

} // namespace java

// [methods] ----------------------------------------------------------------------------------

std::optional<JavaStaticMethod> JavaStaticMethod::find(const char* className, const char* name,
                                                       const char* signature) {
    if (!className || !name || !signature) {
        return std::nullopt;
    }
    if (!java::hasVM()) {
        if (s_pStandIn && s_pStandIn->answers(className, name, signature)) {
            return JavaStaticMethod(s_pStandIn, className, name);
        }
        return std::nullopt;
    }
    std::optional<javavm::Found> found = javavm::find(className, name, signature);
    if (!found) {
        return std::nullopt;
    }
    return JavaStaticMethod(found->cls, found->method, std::move(found->label));
}

void JavaStaticMethod::callVoid(const std::vector<JavaArg>& args, std::string* thrown) {
    if (thrown) {
        thrown->clear();
    }
    if (m_pStandIn) {
        m_pStandIn->callVoid(m_sClass, m_sName, args);
        return;
    }
    if (m_pMethod) {
        javavm::callVoid({m_pClass, m_pMethod, m_sName}, args, thrown);
    }
}

std::optional<std::string> JavaStaticMethod::callString(const std::vector<JavaArg>& args,
                                                        std::string*                thrown) {
    if (thrown) {
        thrown->clear();
    }
    if (m_pStandIn) {
        return m_pStandIn->callString(m_sClass, m_sName, args);
    }
    if (!m_pMethod) {
        return std::nullopt;
    }
    // An empty result may mean null, an exception or arguments that could not be built; only the
    // exception fills `thrown`.
    return javavm::callString({m_pClass, m_pMethod, m_sName}, args, thrown);
}

} // namespace eng
