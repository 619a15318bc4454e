// Global's text helpers: a number's decimal text and a text split at delimiters. Apart from the
// saving that uses them, so what reads saved values (SaveRecovery.cpp) needs nothing of the save.
#include <charconv>

#include "core/Global.h"

std::string Global::to_string(long value) {
    // The decimal digits with a leading '-', as a stream in the "C" locale writes them, without
    // the stream: the balance's text is made at every save.
    char       digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

void Global::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    size_t start = text.find_first_not_of(delimiters);
    size_t end = text.find_first_of(delimiters, start);
    // No start means no end either: find_first_of from npos finds nothing.
    while (start != std::string::npos) {
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = text.find_first_not_of(delimiters, end);
        end = text.find_first_of(delimiters, start);
    }
}
