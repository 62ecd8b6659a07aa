/*
 * Checks the parser from both ends: tokens in and stored values out, and whole command lines into
 * tokens. Most parsing examples are rows of a table that run through one loop, while errors, the
 * reading calls and the editing calls have tests of their own. The stored lists are read through
 * operator[], so the order and number of repeated values are checked too.
 */
#include "app/cli/arguments.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using CommandLine::Utility::Arguments;
using Map = std::map<std::string, std::vector<std::string>>;

namespace {

// Looks up just the expected names, since Arguments offers no way to list its own. A name missing
// from the options is left out of the result, which makes the comparison fail.
Map AsMap(const Arguments& a, const Map& expectedKeys) {
  Map seen;
  for (const auto& [name, values] : expectedKeys) {
    if (const auto* v = a[name]) seen[name] = *v;
  }
  return seen;
}

struct ParseCase {
  std::vector<std::string> tokens;
  Map expected;
};

TEST(ArgumentsTest, WorkedResults) {
  // In "-path", "C:\Photos" the second token holds a colon, so it is cut into "C" and "\Photos".
  // "path" therefore ends as a flag, and "\Photos" waits and becomes one at the end. In "-title:",
  // "x" the value is attached but empty, so nothing waits for "x" and it is dropped.
  const std::vector<ParseCase> cases = {
      {{"-path:C:\\Photos", "-outfile:D:\\out\\snap.html"},
       {{"path", {"C:\\Photos"}}, {"outfile", {"D:\\out\\snap.html"}}}},
      {{"-path", "C:\\Photos"}, {{"path", {"true"}}, {"\\Photos", {"true"}}}},
      {{"-path", "\\\\nas\\photos"}, {{"path", {"\\\\nas\\photos"}}}},
      {{"--path=C:\\My Photos", "-hidden", "-silent"},
       {{"path", {"C:\\My Photos"}}, {"hidden", {"true"}}, {"silent", {"true"}}}},
      {{"-a=b:c"}, {{"a", {"b:c"}}}},
      {{"a=b:c:d"}, {{"b", {"c:d"}}}},
      {{"---x"}, {{"-x", {"true"}}}},
      {{"-title", "My", "Title"}, {{"title", {"My"}}}},
      {{"-title:", "x"}, {{"title", {""}}}},
      {{"-path", "-path:C:\\x"}, {{"path", {"true", "C:\\x"}}}},
      {{"-link:a", "-link:b"}, {{"link", {"a", "b"}}}},
      {{"/outfile:\"D:\\o u t.html\""}, {{"outfile", {"D:\\o u t.html"}}}},
      {{"-title", "\"A B\""}, {{"title", {"A B"}}}},
      {{"-hidden\t-system"}, {{"hidden\t-system", {"true"}}}},
      {{"/usr/bin/lumenfold", "-path:/data"}, {{"usr/bin/lumenfold", {"true"}}, {"path", {"/data"}}}},
  };
  for (const ParseCase& c : cases) {
    Arguments a(c.tokens);
    SCOPED_TRACE(c.tokens.front());
    EXPECT_EQ(AsMap(a, c.expected), c.expected);
    // Finds names beyond the expected ones, which AsMap cannot see.
    EXPECT_EQ(a.Count(), c.expected.size());
  }
}

TEST(ArgumentsTest, RepeatedFlagFailsWhileParsing) {
  try {
    Arguments a({"-hidden", "-hidden"});
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Argument hidden has already been defined");
  }
  // The second token only makes "path" wait; the error comes from the last step of the
  // constructor, which records it as a flag.
  EXPECT_THROW(Arguments({"-path:x", "-path"}), std::invalid_argument);
}

TEST(ArgumentsTest, ReadingValues) {
  Arguments a({"-flag", "-upper:TRUE", "-value:abc", "-two:a", "-two:b", "-empty:"});
  EXPECT_TRUE(a.Exists("flag"));
  EXPECT_FALSE(a.Exists("Flag"));
  EXPECT_TRUE(a.IsTrue("flag"));
  EXPECT_TRUE(a.IsTrue("upper"));
  EXPECT_FALSE(a.IsTrue("value"));
  EXPECT_FALSE(a.IsTrue("missing"));
  EXPECT_EQ(a.Single("flag"), std::nullopt);
  EXPECT_EQ(a.Single("upper"), std::nullopt);
  EXPECT_EQ(a.Single("missing"), std::nullopt);
  EXPECT_EQ(a.Single("value"), "abc");
  // An empty value given with "-empty:" is still a value, unlike a missing name.
  EXPECT_EQ(a.Single("empty"), "");
  EXPECT_EQ(a["missing"], nullptr);
  try {
    a.Single("two");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "two has been specified more than once, expecting single value");
  }
  EXPECT_THROW(a.IsTrue("two"), std::invalid_argument);
  EXPECT_NO_THROW(a.Exists("two"));
}

TEST(ArgumentsTest, EditingOperations) {
  Arguments a;
  a.Add("x", "1");
  a.AddListValues("x", {"2", "3"});
  EXPECT_EQ(*a["x"], (std::vector<std::string>{"1", "2", "3"}));
  a.AddSingle("y", "v");
  EXPECT_THROW(a.AddSingle("y", "w"), std::invalid_argument);
  EXPECT_EQ(a.Count(), 2u);
  a.Remove("x");
  // Removing a name that is not there has no effect and raises no error.
  a.Remove("never-there");
  EXPECT_FALSE(a.Exists("x"));
  EXPECT_EQ(a.Count(), 1u);

  // A value with nothing waiting is ignored; a waiting name becomes a flag.
  a.AddValueToWaitingArgument("ignored");
  a.AddWaitingArgumentAsFlag();
  EXPECT_EQ(a.Count(), 1u);
}

TEST(ArgumentsTest, SplitAndQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> tokens;
  };
  // In the last row the three quotes before A open a quoted stretch, the two after B close and
  // reopen it, and the last one closes it. No space cuts, and the six quotes go in three pairs.
  // The row before it shows that a backslash does not escape a quote.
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
    EXPECT_EQ(Arguments::SplitCommandLine(c.line), c.tokens) << c.line;
  }
  // One pair goes, the first and third quote; the middle one is left alone and stays.
  EXPECT_EQ(Arguments::RemoveMatchingQuotes("a\"b\"c\"d"), "ab\"cd");
  EXPECT_EQ(Arguments::RemoveMatchingQuotes("\"\"\"\"\"\""), "");
  EXPECT_EQ(Arguments::RemoveMatchingQuotes("\""), "\"");
  EXPECT_EQ(Arguments::RemoveMatchingQuotes("plain"), "plain");
}

}  // namespace
