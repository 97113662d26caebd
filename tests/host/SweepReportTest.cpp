// The sweep's text table, its summary line and its HTML report, from rows made here.
#include "SweepHtml.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Rows are made by hand and turned into text by rowCells, sweepTable, summaryLine, sweepHtml and
// waveSvg, and the text is compared with what a reader should see. The cells of rowCells are
// pinned first, and a later test looks for those same cells in the HTML. No verdict is worked out
// here: passingRow and rowThatStopped set it directly, so a test that changes a report must also
// change the verdict if the two are to agree.
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Three points falling from full scale to silence, few enough for the outline to be worked out by
// hand in ThePictureTracesTheOutline.
WavePicture rampPicture()
{
    WavePicture wave;
    wave.low = {-1000, -500, 0};
    wave.high = {1000, 500, 0};
    return wave;
}

// A row with every step taken. Tests change single fields of the copy they get, so a new default
// here shows up in the expected cells of several of them.
SweepRow passingRow(const std::string &name, bool effect = false)
{
    SweepRow row;
    row.machine = {effect ? "Effects" : "Generators", name, effect};
    ChildReport &r = row.report;
    r.formatSeen = r.loaded = r.played = r.reopened = r.reloaded = r.done = true;
    r.parameters = 4;
    r.playRms = 0.25;
    r.reopenRms = 0.25;
    // Not zero, yet the cell must read "silent" and not a level of 0.0000.
    r.reloadRms = 0.00001;
    r.savedBytes = 94;
    r.playWave = r.reopenWave = rampPicture();
    r.dsplib = "C:\\Buzz\\dsplib.dll";
    row.end.started = true;
    row.verdict = {Verdict::Pass, ""};
    return row;
}

// The report keeps its starting values, which is why the cells for the steps come out as "no" and
// dashes. Only the name, the verdict and its detail set such rows apart.
SweepRow rowThatStopped(const std::string &name, Verdict verdict, const std::string &detail)
{
    SweepRow row;
    row.machine = {"Generators", name, false};
    row.end.started = true;
    row.verdict = {verdict, detail};
    return row;
}

// A line feed at the end of the text adds no empty last line, so the number of lines is the
// heading plus one per row.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(SweepTable, CellsSayWhatEachStepGave)
{
    EXPECT_EQ(rowCells(passingRow("Synth.dll")),
              (std::vector<std::string>{"Synth.dll", "generator", "yes", "4", "0.2500", "94 bytes", "0.2500 same",
                                        "silent", "C:\\Buzz\\dsplib.dll", "pass"}));
    // Half the level after reopening turns "same" into "differs". The verdict is set to match by
    // hand, and its detail follows "fail: " in the last cell.
    SweepRow quieter = passingRow("Echo.dll", true);
    quieter.report.reopenRms = 0.125;
    quieter.report.dsplib = sweep::kNoDsplib;
    quieter.verdict = {Verdict::CleanFailure, "in reopen: plays at RMS 0.1250, 0.2500 before"};
    EXPECT_EQ(rowCells(quieter),
              (std::vector<std::string>{"Echo.dll", "effect", "yes", "4", "0.2500", "94 bytes", "0.1250 differs",
                                        "silent", "none", "fail: in reopen: plays at RMS 0.1250, 0.2500 before"}));
    EXPECT_EQ(rowCells(rowThatStopped("Crash.dll", Verdict::Crash, "0xC0000005 at 0x1 in Crash.dll+0x1 during load")),
              (std::vector<std::string>{"Crash.dll", "generator", "no", "-", "-", "-", "-", "-", "-",
                                        "crash: 0xC0000005 at 0x1 in Crash.dll+0x1 during load"}));
}

TEST(SweepTable, ColumnsLineUpUnderTheirHeadings)
{
    std::vector<SweepRow> rows = {passingRow("A.dll"), passingRow("AVeryMuchLongerMachineName.dll", true),
                                  rowThatStopped("Hang.dll", Verdict::Hang, "no sign of life for 30 s, during load")};
    std::vector<std::string> lines = linesOf(sweepTable(rows));
    ASSERT_EQ(lines.size(), 4u);
    const size_t result = lines[0].find("result");
    const size_t plays = lines[0].find("plays");
    // An assertion that stops the test, because substr throws when given npos as its start.
    ASSERT_NE(result, std::string::npos);
    // The comparison runs to the end of the line, so it checks both where the result column starts
    // and that nothing, not even padding, follows it.
    EXPECT_EQ(lines[1].substr(result), "pass");
    EXPECT_EQ(lines[2].substr(result), "pass");
    EXPECT_EQ(lines[3].substr(result), "hang: no sign of life for 30 s, during load");
    EXPECT_EQ(lines[1].substr(plays, 6), "0.2500");
    EXPECT_EQ(lines[3].substr(plays, 2), "- ");
    EXPECT_EQ(lines[0].find("machine"), 0u);
}

TEST(SweepTable, AVeryLongNameStandsOutOfItsColumn)
{
    const std::string name = std::string(200, 'n') + ".dll";
    std::vector<std::string> lines = linesOf(sweepTable({passingRow(name), passingRow("B.dll")}));
    ASSERT_EQ(lines.size(), 3u);
    // The name is 204 characters long, yet the next heading starts before column 50: one extreme
    // name must not push the columns apart for every other row.
    EXPECT_LT(lines[0].find("kind"), 50u);
    EXPECT_EQ(lines[2].find("generator"), lines[0].find("kind"));
    // The long name is not cut; its own row simply runs on after the usual two spaces.
    EXPECT_TRUE(contains(lines[1], name + "  generator"));
}

// The library's full path, however long, keeps the result column in line.
TEST(SweepTable, TheDsplibColumnIsAsWideAsItsLongestPath)
{
    SweepRow deep = passingRow("A.dll");
    // 3 + 150 + 11 = 164 characters. Unlike the name column, this one has to grow to fit.
    deep.report.dsplib = "C:\\" + std::string(150, 'd') + "\\dsplib.dll";
    SweepRow none = passingRow("B.dll");
    none.report.dsplib = sweep::kNoDsplib;
    std::vector<std::string> lines = linesOf(sweepTable({deep, none, passingRow("C.dll")}));
    ASSERT_EQ(lines.size(), 4u);
    const size_t dsplib = lines[0].find("dsplib.dll"), result = lines[0].find("result");
    ASSERT_GT(result, dsplib + deep.report.dsplib.size());
    // The length of the path plus two takes in the gap before the result column.
    EXPECT_EQ(lines[1].substr(dsplib, deep.report.dsplib.size() + 2), deep.report.dsplib + "  ");
    EXPECT_EQ(lines[2].substr(dsplib, 5), "none ");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(result), "pass") << lines[i];
}

TEST(SweepTable, TheSummaryCountsEachVerdict)
{
    // Seven rows, out of the summary's order and with the crashes apart, so the counts cannot come
    // from position. The summary names its verdicts in a fixed order, zeros included.
    std::vector<SweepRow> rows = {passingRow("A.dll"), passingRow("B.dll"),
                                  rowThatStopped("C.dll", Verdict::CleanFailure, "in load: x"),
                                  rowThatStopped("D.dll", Verdict::Crash, "y"), rowThatStopped("E.dll", Verdict::Hang, "z"),
                                  rowThatStopped("F.dll", Verdict::Crash, "w"),
                                  rowThatStopped("G.dll", Verdict::Limited, "in play: v")};
    EXPECT_EQ(summaryLine(rows), "2 pass, 1 limited, 1 fail cleanly, 2 crash, 1 hang");
    EXPECT_EQ(summaryLine({}), "0 pass, 0 limited, 0 fail cleanly, 0 crash, 0 hang");
}

TEST(SweepHtml, EscapesEveryCharacterThatMeansSomething)
{
    // The ampersand must not be escaped after the others, or the &lt; made from a < would turn
    // into &amp;lt;.
    EXPECT_EQ(escapeHtml("<b>Tom & \"Jerry's\"</b>"), "&lt;b&gt;Tom &amp; &quot;Jerry&#39;s&quot;&lt;/b&gt;");
    EXPECT_EQ(escapeHtml("plain.dll"), "plain.dll");
}

TEST(SweepHtml, MachineNamesAndMessagesAreEscaped)
{
    // Markup is placed in the name, a message and the folder, the three texts that reach the page
    // by different ways.
    SweepRow row = passingRow("<script>alert('x')</script>&.dll");
    row.report.messages = {"Quarnel: <img src=x onerror=alert(1)>"};
    const std::string html = sweepHtml("C:\\Buzz\\Gear<", {row});
    EXPECT_FALSE(contains(html, "<script>"));
    EXPECT_FALSE(contains(html, "<img"));
    EXPECT_TRUE(contains(html, "<td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;.dll</td>"));
    EXPECT_TRUE(contains(html, "<small>Quarnel: &lt;img src=x onerror=alert(1)&gt;</small>"));
    EXPECT_TRUE(contains(html, "Gear folder: C:\\Buzz\\Gear&lt;</p>"));
}

TEST(SweepHtml, AMessageStandsUnderTheResultOnce)
{
    // The verdict's detail already quotes the first message, so only the second may appear in
    // small print.
    SweepRow failed = rowThatStopped("A.dll", Verdict::CleanFailure, "in play: Quarnel: disabled");
    failed.report.messages = {"Quarnel: disabled", "Quarnel: a second box"};
    const std::string html = sweepHtml("G", {failed});
    EXPECT_TRUE(contains(html, "<td class=\"result\">fail: in play: Quarnel: disabled<br><small>Quarnel: a second "
                               "box</small></td>"))
        << html;
}

TEST(SweepHtml, OneFileWithNothingOutsideIt)
{
    const std::string html = sweepHtml("C:\\Buzz\\Gear", {passingRow("A.dll")});
    // rfind with position 0 can match only at the start, which makes this a test of the prefix.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_TRUE(contains(html, "<style>"));
    EXPECT_TRUE(contains(html, "</html>"));
    for (const char *outside : {"<link", "<script", "src=", "href=", "url("})
        EXPECT_FALSE(contains(html, outside)) << outside;
}

TEST(SweepHtml, RowsAsTheTableHasThem)
{
    std::vector<SweepRow> rows = {passingRow("A.dll"),
                                  rowThatStopped("Crash.dll", Verdict::Crash, "0xC0000005 at 0x1 during load")};
    const std::string html = sweepHtml("G", rows);
    EXPECT_TRUE(contains(html, "<p>1 pass, 0 limited, 0 fail cleanly, 1 crash, 0 hang</p>"));
    for (const SweepRow &row : rows)
    {
        // The expected cells are joined without gaps, so their order is checked as well. They can
        // be compared unescaped because none of these texts holds a character that escapeHtml
        // changes.
        std::string cells;
        for (const std::string &text : rowCells(row))
            cells += text == "pass" || text.rfind("crash", 0) == 0 ? "<td class=\"result\">" + text + "</td>"
                                                                   : "<td>" + text + "</td>";
        EXPECT_TRUE(contains(html, cells)) << cells;
    }
    EXPECT_TRUE(contains(html, "<tr class=\"pass\">"));
    EXPECT_TRUE(contains(html, "<tr class=\"crash\">"));
}

TEST(SweepHtml, PicturesOnlyForMachinesThatPlayed)
{
    SweepRow played = passingRow("A.dll");
    SweepRow failed = rowThatStopped("B.dll", Verdict::CleanFailure, "in load: no");
    const std::string html = sweepHtml("G", {played, failed});
    const size_t second = html.find("B.dll");
    ASSERT_NE(second, std::string::npos);
    // Says that the first picture stands before the second machine's name. Were there no picture,
    // both sides would be npos and agree, so the count below is needed too.
    EXPECT_EQ(html.substr(0, second).find("<svg"), html.find("<svg"));
    size_t pictures = 0;
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
        ++pictures;
    EXPECT_EQ(pictures, 2u) << "played and reopened, of the first row alone";
    EXPECT_TRUE(contains(html.substr(second), "<td>-</td><td>-</td></tr>"));
}

TEST(SweepHtml, ThePictureTracesTheOutline)
{
    // Across goes the point's index and down goes 1000 minus its value: high 500 at point 1 gives
    // 1,500 and low -500 gives 1,1500. Three points span a width of 2.
    const std::string svg = waveSvg(rampPicture());
    // Highs left to right, then lows back, on a 2000-high canvas whose middle is silence.
    EXPECT_TRUE(contains(svg, "points=\"0,0 1,500 2,1000 2,1000 1,1500 0,2000 \"")) << svg;
    EXPECT_TRUE(contains(svg, "viewBox=\"0 0 2 2000\""));
    EXPECT_TRUE(contains(svg, "<line x1=\"0\" y1=\"1000\" x2=\"2\" y2=\"1000\""));
}
} // namespace
