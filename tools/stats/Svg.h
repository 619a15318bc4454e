#pragma once
// A few SVG shapes as text, for plots inlined in the report: no scripts, no external references.
// Coordinates are the picture's own units (its viewBox); the page scales it to the screen's width.

#include <string>

std::string HtmlText(const std::string& text); // &, <, >, " escaped

// About how wide `text` is at font size `size` in a sans-serif face, in the same units: for fitting
// labels, so they neither clip nor overlap. Errs on the wide side.
double TextWidth(const std::string& text, double size);

class Svg {
public:
    // `title` is read out by screen readers and shown as the picture's tooltip.
    Svg(double width, double height, const std::string& title);

    void rect(double x, double y, double w, double h, const char* fill, const char* extra = "");
    void line(double x1, double y1, double x2, double y2, const char* stroke, double width = 1.0,
              const char* extra = "");
    void circle(double x, double y, double r, const char* fill, const char* extra = "");
    // anchor: "start", "middle" or "end".
    void text(double x, double y, const std::string& text, const char* anchor = "start", double size = 12.0,
              const char* extra = "");
    void polyline(const std::string& points, const char* stroke, double width = 1.5);
    void raw(const std::string& markup) { m_sBody += markup; }
    void polygon(const std::string& points, const char* fill, const char* extra = "");

    std::string str() const;

    static std::string Num(double value); // one decimal at most, no trailing ".0"

private:
    double      m_fWidth, m_fHeight;
    std::string m_sTitle;
    std::string m_sBody;
};
