/*
 * Exercises the option parser through its public reading calls, which neither list the names nor
 * give out a list of values. Each table row is parsed and handed to a helper that picks the
 * fitting question for each expected name. Names that a wrong cut would produce are listed apart
 * and must be absent. Further tests cover the error texts, building options by hand and the
 * cutting of a whole line.
 */
#include "app/cli/command_line_arguments.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using Map = std::map<std::string, std::vector<std::string>>;

namespace {

// Checks the options through the reading calls alone: a single value reads
// back (a flag reads true), two values make the name fail to read as single.
void expectOptions(const CommandLineArguments& a, const Map& expected) {
  // For a repeated name this proves that there is more than one value, not which ones: "path" with
  // "true" and "C:\x" passes through the same check as "link" with "a" and "b".
  for (const auto& [name, values] : expected) {
    SCOPED_TRACE(name);
    // ASSERT leaves this helper at the first missing name, but the test that called it goes on.
    ASSERT_TRUE(a.exists(name));
    if (values.size() > 1) {
      EXPECT_THROW(a.assertSingle(name), std::invalid_argument);
    } else if (values.front() == "true") {
      EXPECT_TRUE(a.isTrue(name));
    } else {
      EXPECT_EQ(a.single(name), values.front());
    }
  }
}

struct ParseCase {
  std::vector<std::string> tokens;
  Map expected;
  // The default lets a row leave this out when it has no misreading to rule out.
  std::vector<std::string> absent = {};  // names the tokens might be misread as
};

TEST(CommandLineArgumentsTest, WorkedResults) {
  // "-title", "My", "Title" gives "My" to the waiting name, which then no longer waits, so "Title"
  // is dropped and neither word becomes a name. "-hidden", a tab and "-system" are one token here,
  // since a dash separates only at the start of a token.
  const std::vector<ParseCase> cases = {
      {{"-path:C:\\Photos", "-outfile:D:\\out\\snap.html"},
       {{"path", {"C:\\Photos"}}, {"outfile", {"D:\\out\\snap.html"}}}},
      {{"-path", "C:\\Photos"}, {{"path", {"true"}}, {"\\Photos", {"true"}}}, {"C"}},
      {{"-path", "\\\\nas\\photos"}, {{"path", {"\\\\nas\\photos"}}}},
      {{"--path=C:\\My Photos", "-hidden", "-silent"},
       {{"path", {"C:\\My Photos"}}, {"hidden", {"true"}}, {"silent", {"true"}}}},
      {{"-a=b:c"}, {{"a", {"b:c"}}}},
      {{"a=b:c:d"}, {{"b", {"c:d"}}}},
      {{"---x"}, {{"-x", {"true"}}}},
      {{"-title", "My", "Title"}, {{"title", {"My"}}}, {"Title", "My"}},
      {{"-title:", "x"}, {{"title", {""}}}, {"x"}},
      {{"-path", "-path:C:\\x"}, {{"path", {"true", "C:\\x"}}}},
      {{"-link:a", "-link:b"}, {{"link", {"a", "b"}}}},
      {{"/outfile:\"D:\\o u t.html\""}, {{"outfile", {"D:\\o u t.html"}}}},
      {{"-title", "\"A B\""}, {{"title", {"A B"}}}},
      {{"-hidden\t-system"}, {{"hidden\t-system", {"true"}}}, {"hidden", "system"}},
      {{"/usr/bin/lumenfold", "-path:/data"}, {{"usr/bin/lumenfold", {"true"}}, {"path", {"/data"}}}},
  };
  for (const ParseCase& c : cases) {
    CommandLineArguments a(c.tokens);
    SCOPED_TRACE(c.tokens.front());
    expectOptions(a, c.expected);
    for (const std::string& name : c.absent) EXPECT_FALSE(a.exists(name)) << name;
  }
}

TEST(CommandLineArgumentsTest, RepeatedFlagFailsWhileParsing) {
  try {
    // The second "-hidden" first stores the waiting one as a flag and then waits itself, so the
    // error comes at the end of the tokens.
    CommandLineArguments a({"-hidden", "-hidden"});
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Argument hidden has already been defined");
  }
  // A value stored earlier blocks a later flag of the same name; the reverse order is allowed and
  // gives two values.
  EXPECT_THROW(CommandLineArguments({"-path:x", "-path"}), std::invalid_argument);
}

TEST(CommandLineArgumentsTest, ReadingValues) {
  CommandLineArguments a({"-flag", "-upper:TRUE", "-value:abc", "-two:a", "-two:b", "-empty:"});
  EXPECT_TRUE(a.exists("flag"));
  EXPECT_FALSE(a.exists("Flag"));
  EXPECT_TRUE(a.isTrue("flag"));
  EXPECT_TRUE(a.isTrue("upper"));
  EXPECT_FALSE(a.isTrue("value"));
  EXPECT_FALSE(a.isTrue("missing"));
  EXPECT_EQ(a.single("flag"), std::nullopt);
  EXPECT_EQ(a.single("upper"), std::nullopt);
  // single gives the same answer for a flag and for a missing name, so telling them apart takes
  // exists or isTrue.
  EXPECT_EQ(a.single("missing"), std::nullopt);
  EXPECT_EQ(a.single("value"), "abc");
  EXPECT_EQ(a.single("empty"), "");
  try {
    a.single("two");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "two has been specified more than once, expecting single value");
  }
  EXPECT_THROW(a.isTrue("two"), std::invalid_argument);
  // exists is the one reading call here that accepts a repeated name.
  EXPECT_NO_THROW(a.exists("two"));
}

TEST(CommandLineArgumentsTest, BuildingOptions) {
  CommandLineArguments a;
  a.add("x", "1");
  a.add("x", "2");
  EXPECT_THROW(a.assertSingle("x"), std::invalid_argument);
  a.addSingle("y", "v");
  EXPECT_THROW(a.addSingle("y", "w"), std::invalid_argument);
  // The refused second value must leave the first one in place.
  EXPECT_EQ(a.single("y"), "v");

  // A value with nothing waiting is ignored; a waiting name becomes a flag.
  a.addValueToWaitingArgument("ignored");
  a.addWaitingArgumentAsFlag();
  EXPECT_FALSE(a.exists("ignored"));
}

TEST(CommandLineArgumentsTest, SplitAndQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> tokens;
  };
  // Spaces at the ends and in runs make no tokens, while a quoted nothing makes an empty one.
  // Quotes may open in the middle of a token, as after "--path=", and the spaces up to the closing
  // quote stay in it.
  const std::vector<Case> cases = {
      {"  prog   -a  -b ", {"prog", "-a", "-b"}},
      {"prog \"C:\\My Photos\" x", {"prog", "C:\\My Photos", "x"}},
      {"--path=\"C:\\My Photos\" /outfile:\"D:\\o u t.html\"",
       {"--path=C:\\My Photos", "/outfile:D:\\o u t.html"}},
      {"a \"\" b", {"a", "", "b"}},
      {"-hidden\t-system", {"-hidden\t-system"}},
      {"a\\\" b\"", {"a\\ b"}},
      {"-title:\"\"\"A B\"\" C\"", {"-title:A B C"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineArguments::splitCommandLine(c.line), c.tokens) << c.line;
  }
  EXPECT_EQ(CommandLineArguments::removeMatchingQuotes("a\"b\"c\"d"), "ab\"cd");
  EXPECT_EQ(CommandLineArguments::removeMatchingQuotes("\"\"\"\"\"\""), "");
  // A quote without a partner is kept.
  EXPECT_EQ(CommandLineArguments::removeMatchingQuotes("\""), "\"");
  EXPECT_EQ(CommandLineArguments::removeMatchingQuotes("plain"), "plain");
}

}  // namespace
