#include "page/placeholders.h"

#include <gtest/gtest.h>

#include <map>


namespace {

TEST(PlaceholdersTest, OnePassNeverReplacesInsertedText) {
  PlaceholderValues values = {{"[TITLE]", "[DIR DATA] [NUM DIRS] [TITLE]"}, {"[NUM DIRS]", "2"}};
  FilledTemplate f = fillTemplate("<t>[TITLE]</t>[NUM DIRS][x][DIR DATA]tail [TITLE] [DIR DATA][", values);
  EXPECT_TRUE(f.hasDirData);
  EXPECT_EQ(f.head, "<t>[DIR DATA] [NUM DIRS] [TITLE]</t>2[x]");
  // A later "[DIR DATA]" stays as it is.
  EXPECT_EQ(f.tail, "tail [DIR DATA] [NUM DIRS] [TITLE] [DIR DATA][");

  FilledTemplate none = fillTemplate("no marker [TITLE] [title]", values);
  EXPECT_FALSE(none.hasDirData);
  EXPECT_EQ(none.head, "no marker [DIR DATA] [NUM DIRS] [TITLE] [title]");
}

}  // namespace
