#include "SweepHtml.h"

#include <algorithm>

namespace
{
const char kStyle[] =
    "body{font-family:sans-serif;font-size:14px;margin:1em}"
    "table{border-collapse:collapse}"
    "th,td{border:1px solid #bbb;padding:3px 6px;text-align:left;vertical-align:middle;white-space:nowrap}"
    "td.result{white-space:normal;max-width:40em}"
    "tr.pass td.result{background:#d8f0d8}tr.limited td.result,tr.fail td.result{background:#f6efc8}"
    "tr.crash td.result,tr.hang td.result{background:#f4d0d0}"
    "svg{background:#f4f4f4;display:block}small{color:#555}";

std::string cell(const std::string &text, const char *cssClass = nullptr)
{
    std::string open = cssClass ? std::string("<td class=\"") + cssClass + "\">" : "<td>";
    return open + escapeHtml(text) + "</td>";
}

std::string pictureCell(bool shown, const WavePicture &wave)
{
    return shown && !wave.empty() ? "<td>" + waveSvg(wave) + "</td>" : "<td>-</td>";
}

// Messages the child answered, shown under the result even when the machine passed, unless
// the result already says it.
std::string resultCell(const std::string &result, const ChildReport &report)
{
    std::string html = "<td class=\"result\">" + escapeHtml(result);
    for (const std::string &message : report.messages)
        if (result.find(message) == std::string::npos)
            html += "<br><small>" + escapeHtml(message) + "</small>";
    return html + "</td>";
}

std::string rowHtml(const SweepRow &row)
{
    std::vector<std::string> cells = rowCells(row);
    std::string html = std::string("<tr class=\"") + verdictName(row.verdict.verdict) + "\">";
    for (size_t i = 0; i + 1 < cells.size(); ++i)
        html += cell(cells[i]);
    html += resultCell(cells.back(), row.report);
    html += pictureCell(row.report.played, row.report.playWave);
    html += pictureCell(row.report.reopened, row.report.reopenWave);
    return html + "</tr>\n";
}

std::string headingHtml()
{
    std::string html = "<tr>";
    for (const std::string &column : sweepColumns())
        html += "<th>" + escapeHtml(column) + "</th>";
    return html + "<th>played</th><th>reopened</th></tr>\n";
}
} // namespace

std::string escapeHtml(const std::string &text)
{
    std::string safe;
    for (char c : text)
    {
        switch (c)
        {
        case '&': safe += "&amp;"; break;
        case '<': safe += "&lt;"; break;
        case '>': safe += "&gt;"; break;
        case '"': safe += "&quot;"; break;
        case '\'': safe += "&#39;"; break;
        default: safe += c;
        }
    }
    return safe;
}

std::string waveSvg(const WavePicture &wave)
{
    const size_t points = std::min(wave.low.size(), wave.high.size());
    const int scale = sweep::kWaveScale;
    std::string outline;
    for (size_t i = 0; i < points; ++i)
        outline += std::to_string(i) + "," + std::to_string(scale - wave.high[i]) + " ";
    for (size_t i = points; i-- > 0;)
        outline += std::to_string(i) + "," + std::to_string(scale - wave.low[i]) + " ";
    const std::string width = std::to_string(points > 1 ? points - 1 : 1);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"40\" viewBox=\"0 0 " + width + " " +
           std::to_string(2 * scale) + "\" preserveAspectRatio=\"none\">"
           "<line x1=\"0\" y1=\"" + std::to_string(scale) + "\" x2=\"" + width + "\" y2=\"" + std::to_string(scale) +
           "\" stroke=\"#999\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>"
           "<polygon points=\"" + outline + "\" fill=\"#2f7f4f\" stroke=\"#2f7f4f\" stroke-width=\"1\" "
           "vector-effect=\"non-scaling-stroke\"/></svg>";
}

std::string sweepHtml(const std::string &gearFolder, const std::vector<SweepRow> &rows)
{
    // File names come from the "A" functions, in the Western code page of a Windows system.
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"windows-1252\">"
                       "<title>Quarnel sweep of " + escapeHtml(gearFolder) + "</title><style>" + kStyle +
                       "</style></head>\n<body><h1>Quarnel sweep</h1>\n<p>Gear folder: " + escapeHtml(gearFolder) +
                       "</p>\n<p>" + escapeHtml(summaryLine(rows)) + "</p>\n<table>\n" + headingHtml();
    for (const SweepRow &row : rows)
        html += rowHtml(row);
    return html + "</table>\n</body></html>\n";
}
