// The host's command line from any bytes: split at 0 bytes into the arguments after the program
// name. Whatever the outcome, an error message never shows a device key given anywhere on the line.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Options.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool LooksLikeKey(const std::string& text) {
    if (text.size() < 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"tumblepaw"};
    std::string              word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size > 0) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr); // as main() gets it

    host::Options           options;
    std::string             error;
    const host::ParseResult result =
        host::parseOptions(static_cast<int>(words.size()), argv.data(), options, error);
    if (result == host::ParseResult::Error && error.empty()) fuzz::Broken("an error without a message");
    for (const std::string& w : words) {
        const size_t      equals = w.find('=');
        const std::string value = equals == std::string::npos ? w : w.substr(equals + 1);
        if (LooksLikeKey(value) && error.find(value) != std::string::npos)
            fuzz::Broken("an error message shows a device key");
    }
    return 0;
}
