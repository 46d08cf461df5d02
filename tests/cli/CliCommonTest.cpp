/*
 * Checks the JSON output and the argument parsing shared by the command line tools. Taking an
 * option removes it from the list, so the order of the calls in a test matters, and what is left
 * over is either a plain word or an unknown option.
 */
#include "cli/CliCommon.h"

#include <gtest/gtest.h>
#include <sstream>

namespace gm::cli {
namespace {

TEST(CliCommonTest, JsonWriterSeparatesAndEscapes) {
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("a").Value(1);
    json.Key("list")
        .BeginArray()
        .Value("x\"y\\z\n")
        .Value(true)
        .BeginObject()
        .EndObject()
        .EndArray();
    json.Key("text").Value(std::u16string(u"中\x01"));
    json.EndObject().Finish();
    EXPECT_EQ(out.str(),
              "{\"a\":1,\"list\":[\"x\\\"y\\\\z\\n\",true,{}],\"text\":\"中\\u0001\"}\n");
}

TEST(CliCommonTest, ArgListTakesOptionsInEitherForm) {
    ArgList args({"dump", "--profile=3", "file", "--json", "--out", "x"});
    EXPECT_EQ(args.TakeValue("--profile"), "3");
    EXPECT_EQ(args.TakeValue("--out"), "x");
    EXPECT_TRUE(args.TakeFlag("--json"));
    EXPECT_FALSE(args.TakeFlag("--json"));
    EXPECT_EQ(args.Positional(), (std::vector<std::string>{"dump", "file"}));
    EXPECT_FALSE(args.UnknownOption());

    ArgList dangling({"--profile"});
    bool missing = false;
    // The profile option was already taken from this list above, so a second request finds
    // nothing.
    EXPECT_FALSE(args.TakeValue("--profile"));
    EXPECT_FALSE(dangling.TakeValue("--profile", &missing));
    EXPECT_TRUE(missing);
}

TEST(CliCommonTest, ArgListStopsLookingForOptionsAtTheDoubleDash) {
    ArgList args({"check", "-v", "--out", "--json", "--", "--out", "-x.psf", "-"});
    bool missing = false;
    // "--json" is the next option, not the value of --out.
    EXPECT_FALSE(args.TakeValue("--out", &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(args.UnknownOption(), "-v");
    EXPECT_TRUE(args.TakeFlag("--json"));
    // The "--out" before the dashes went with the failed request above; the one after them stays a
    // word.
    EXPECT_FALSE(args.TakeFlag("--out")); // after "--": a word
    EXPECT_EQ(args.Positional(), (std::vector<std::string>{"check", "--out", "-x.psf", "-"}));

    EXPECT_EQ(ArgList({"--out=-x"}).TakeValue("--out"), "-x");
    EXPECT_EQ(ArgList({"-", "a"}).Positional(), (std::vector<std::string>{"-", "a"}));
    // A lone "-" is a word and does not end the options; "--" does, which makes "-y" a word too.
    EXPECT_FALSE(ArgList({"-", "--", "-y"}).UnknownOption());
}

} // namespace
} // namespace gm::cli
