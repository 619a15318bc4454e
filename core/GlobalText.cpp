// Global's text helpers: a number's decimal text and a text split at delimiters. Apart from the
// saving that uses them, so what reads saved values (SaveRecovery.cpp) needs nothing of the save.
#include <sstream>

#include "core/Global.h"

std::string Global::to_string(long value) {
    std::ostringstream out;
    out << value;
    return out.str();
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
