#include "report/html_page.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace foncal
