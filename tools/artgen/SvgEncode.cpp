/*
 * Builds SVG text in two passes: a scan of each row collects rectangles as strings keyed by
 * colour, then each key's string is wrapped in one filled group.
 */
#include "SvgEncode.h"

#include <QColor>
#include <map>
#include <string>

namespace artgen {

namespace {

// Each channel gives its high then low four bits as digits, so 200 becomes c8; alpha is ignored.
std::string hexColour(QRgb c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "#";
    for (int v : {qRed(c), qGreen(c), qBlue(c)}) {
        out += kDigits[v >> 4];
        out += kDigits[v & 15];
    }
    return out;
}

}  // namespace

std::string encodePixelSvg(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const std::string w = std::to_string(image.width()), h = std::to_string(image.height());
    // The runs of each colour together, one group per colour, in a fixed order (by colour value).
    std::map<QRgb, std::string> runsByColour;
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            const QRgb c = image.pixel(x, y);
            // Alpha counts in the comparison, and end stops one past the run: equal pixels 3 to 5
            // give end 6, width 3.
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == c) ++end;
            if (qAlpha(c) != 0) {
                // The key drops alpha, so runs differing only in alpha share a group.
                runsByColour[qRgb(qRed(c), qGreen(c), qBlue(c))] += "<rect x=\"" + std::to_string(x) + "\" y=\"" +
                    std::to_string(y) + "\" width=\"" + std::to_string(end - x) + "\" height=\"1\"/>";
            }
            x = end;
        }
    }
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
           " " + h + "\" shape-rendering=\"crispEdges\">\n";
    // Rectangles never overlap, so group order cannot change the picture.
    for (const auto& [colour, runs] : runsByColour) svg += "<g fill=\"" + hexColour(colour) + "\">" + runs + "</g>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace artgen
