/*
 * Builds an SVG picture by appending one element of markup per call to a single string, which
 * str() wraps with the viewBox and title. Elements are painted in the order they were added, so
 * later shapes cover earlier ones. Numbers go through Num to keep the markup short, and label text
 * and title through HtmlText; colours, point lists and `extra` are inserted as given and must
 * already be valid markup.
 */
#include "Svg.h"

#include <cmath>
#include <cstdio>

// Goes through the input once, so the & of an entity just written is not escaped again. Other
// bytes, UTF-8 included, pass unchanged.
std::string HtmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Each character counts once, by its first byte, in one of three width classes; anything outside
// ASCII takes the widest. "10%" at size 12 gives (0.34 + 0.6 + 0.9) * 12, about 22.1.
double TextWidth(const std::string& text, double size) {
    double units = 0;
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b & 0xC0) == 0x80) continue; // a UTF-8 continuation byte
        units += (c == ' ' || c == '.' || c == ',' || c == ':' || c == 'i' || c == 'l' || c == '1') ? 0.34
                 : (c == 'm' || c == 'w' || c == '%' || c == 'M' || c == 'W' || b >= 0x80)          ? 0.9
                                                                                                    : 0.6;
    }
    return units * size;
}

Svg::Svg(double width, double height, const std::string& title)
    : m_fWidth(width), m_fHeight(height), m_sTitle(title) {}

std::string Svg::Num(double value) {
    char text[32];
    // Rounding first sends halves away from zero: 2.25 becomes 2.3. Adding 0.0 turns a negative
    // zero into a plain one, so -0.04 is written as 0.
    std::snprintf(text, sizeof text, "%.1f", std::round(value * 10.0) / 10.0 + 0.0);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

void Svg::rect(double x, double y, double w, double h, const char* fill, const char* extra) {
    m_sBody += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
               "\" fill=\"" + fill + "\" " + extra + "/>";
}

void Svg::line(double x1, double y1, double x2, double y2, const char* stroke, double width,
               const char* extra) {
    m_sBody += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) +
               "\" stroke=\"" + stroke + "\" stroke-width=\"" + Num(width) + "\" " + extra + "/>";
}

void Svg::circle(double x, double y, double r, const char* fill, const char* extra) {
    m_sBody += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + Num(r) + "\" fill=\"" + fill +
               "\" " + extra + "/>";
}

// Only `text` is escaped; `anchor` and `extra` become attributes as they stand.
void Svg::text(double x, double y, const std::string& text, const char* anchor, double size,
               const char* extra) {
    m_sBody += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\" font-size=\"" +
               Num(size) + "\" " + extra + ">" + HtmlText(text) + "</text>";
}

void Svg::polygon(const std::string& points, const char* fill, const char* extra) {
    // The std::string starts the concatenation, since two character pointers cannot be added.
    m_sBody += "<polygon fill=\"" + std::string(fill) + "\" points=\"" + points + "\" " + extra + "/>";
}

void Svg::polyline(const std::string& points, const char* stroke, double width) {
    m_sBody += "<polyline fill=\"none\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + Num(width) +
               "\" points=\"" + points + "\"/>";
}

// Leaves the body as it is, so shapes may still be added and str() called again. No width or
// height is written, only the viewBox, which lets the page set the size.
std::string Svg::str() const {
    return "<svg viewBox=\"0 0 " + Num(m_fWidth) + " " + Num(m_fHeight) +
           "\" role=\"img\" font-family=\"sans-serif\"><title>" + HtmlText(m_sTitle) + "</title>" + m_sBody +
           "</svg>";
}
