#include "report/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace foncal {
namespace {

TEST(HtmlText, EveryCharacterThatMarkupGivesMeaningIsEscaped) {
  EXPECT_EQ(HtmlText("<script>alert(1)</script>"), "&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_EQ(HtmlText("&quot; \"it's\""), "&amp;quot; &quot;it&#39;s&quot;");
  EXPECT_EQ(HtmlText("Caf\x82 Ol\x82 BBS"), "Caf\x82 Ol\x82 BBS");  // code page 437 bytes, for the writer
}

// A page holds no script and loads nothing, whatever the names; a name is text wherever it stands.
TEST(HtmlPage, AHostileNameIsText) {
  BbsState bbs;
  bbs.BbsCount = 2;
  bbs.BbsTable[2].Name.Assign("<script>alert(1)</script>");
  bbs.BbsTable[2].TimesCalled = 1;
  bbs.BbsTable[2].Units = 3;
  bbs.BbsTable[2].Cost = 0.5;
  bbs.BbsTable[2].UnitsPerCharge = 1;
  std::string page;
  Output out;
  out.Capture = &page;
  PrintHtmlPage(out, ReportSettings{}, PeriodSeen{}, bbs, SpeedTally{}, MonthTally{});
  Flush(out);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\""),
            std::string::npos);
  EXPECT_EQ(page.find("http"), page.find("http-equiv"));  // no address anywhere
  EXPECT_EQ(page.find("src=\""), std::string::npos);
  EXPECT_EQ(page.substr(0, 17), "<!DOCTYPE html>\r\n");
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
}

// A table of 14 boards of costs 1 to 14, with calls at three speeds, in two months.
struct Figures {
  BbsState Bbs;
  SpeedTally Speeds;
  MonthTally Months;
};

Figures FourteenBoards() {
  Figures figures;
  figures.Bbs.BbsCount = 15;
  for (std::uint8_t slot = 2; slot <= 15; ++slot) {
    BbsRecord& record = figures.Bbs.BbsTable[slot];
    record.Name.Assign("BBS " + std::to_string(slot));
    record.TimesCalled = 1;
    record.Seconds = 60;
    record.Units = slot - 1u;  // costs 1 to 14
    record.Cost = 1;
    record.UnitsPerCharge = 1;
    record.Slot = slot;
    figures.Months.Figures[{MonthOf(PackDate(1, slot % 2 == 0 ? 1 : 2, 1994)), slot}] = {{1, 60, slot - 1u}};
  }
  figures.Speeds.SpeedCounts = {0, 0, 4, 10, 0, 0, 0, 0};
  return figures;
}

std::string PageOf(const Figures& figures, ReportSettings settings = {}) {
  std::string page;
  Output out;
  out.Capture = &page;
  PrintHtmlPage(out, settings, PeriodSeen{}, figures.Bbs, figures.Speeds, figures.Months);
  Flush(out);
  return page;
}

// The bars of a chart: each rect's width and the value it draws.
std::vector<std::pair<double, double>> BarsOf(const std::string& page, const std::string& chart) {
  std::vector<std::pair<double, double>> bars;
  const std::size_t start = page.find("<svg id=\"" + chart + "\"");
  const std::size_t end = page.find("</svg>", start);
  for (std::size_t at = page.find("<rect ", start); at < end; at = page.find("<rect ", at + 1)) {
    const auto attribute = [&](const std::string& name) {
      const std::size_t value = page.find(name + "=\"", at) + name.size() + 2;
      return std::stod(page.substr(value, page.find('"', value) - value));
    };
    bars.emplace_back(attribute("width"), attribute("data-value"));
  }
  return bars;
}

// The page's geometry by proportions: every bar's length to the longest as its value to the largest; past a
// dozen boards the last bar the rest's, named by how many they are; the months and the speeds each a bar.
TEST(HtmlPage, TheBarsAreInProportionAndTheFoldedBarNamesTheRest) {
  const std::string page = PageOf(FourteenBoards(), {.Monthly = true});
  const auto costs = BarsOf(page, "costs-chart");
  ASSERT_EQ(costs.size(), 12u);
  for (const auto& [width, value] : costs) {
    EXPECT_NEAR(width / costs.front().first, value / 14.0, 0.01) << value;
  }
  EXPECT_DOUBLE_EQ(costs.back().second, 1 + 2 + 3.0);  // the three cheapest together
  EXPECT_NE(page.find(">3 more boards</text>"), std::string::npos);
  EXPECT_EQ(page.find("others<"), std::string::npos);

  const auto months = BarsOf(page, "months-chart");
  ASSERT_EQ(months.size(), 2u);
  EXPECT_DOUBLE_EQ(months[0].second, 2 + 4 + 6 + 8 + 10 + 12 + 14 - 7.0);  // the even slots, in January
  EXPECT_NEAR(months[1].first / months[0].first, months[1].second / months[0].second, 0.01);

  const auto speeds = BarsOf(page, "speeds-chart");
  ASSERT_EQ(speeds.size(), 2u);
  EXPECT_NEAR(speeds[0].first / speeds[1].first, 0.4, 0.01);
  EXPECT_NE(page.find(">1200 bps</text>"), std::string::npos);
  EXPECT_NE(page.find(">4 (28%)</text>"), std::string::npos);
}

// Every element the page opens it closes, its style in it.
TEST(HtmlPage, TheMarkupIsWhole) {
  const std::string page = PageOf(FourteenBoards(), {.Monthly = true});
  const auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) {
      ++n;
    }
    return n;
  };
  for (const std::string element :
       {"table", "tbody", "thead", "tfoot", "svg", "figure", "div", "g", "style"}) {
    EXPECT_EQ(count("<" + element + ">") + count("<" + element + " "), count("</" + element + ">"))
        << element;
  }
  EXPECT_EQ(count("<style>"), 1u);
  EXPECT_NE(page.find("svg text { fill: var(--ink); font: 13px sans-serif; }"), std::string::npos);
}

}  // namespace
}  // namespace foncal
