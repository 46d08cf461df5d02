#include "cli/CliCommon.h"

#include <gtest/gtest.h>
#include <sstream>

namespace gm::cli {
namespace {

TEST(CliCommonTest, JsonWriterSeparatesAndEscapes) {
    std::ostringstream out;
    JsonWriter json(out);
    json.beginObject();
    json.key("a").value(1);
    json.key("list")
        .beginArray()
        .value("x\"y\\z\n")
        .value(true)
        .beginObject()
        .endObject()
        .endArray();
    json.key("text").value(std::u16string(u"中\x01"));
    json.endObject().finish();
    EXPECT_EQ(out.str(),
              "{\"a\":1,\"list\":[\"x\\\"y\\\\z\\n\",true,{}],\"text\":\"中\\u0001\"}\n");
}

TEST(CliCommonTest, ArgListTakesOptionsInEitherForm) {
    ArgList args({"dump", "--profile=3", "file", "--json", "--out", "x"});
    EXPECT_EQ(args.takeValue("--profile"), "3");
    EXPECT_EQ(args.takeValue("--out"), "x");
    EXPECT_TRUE(args.takeFlag("--json"));
    EXPECT_FALSE(args.takeFlag("--json"));
    EXPECT_EQ(args.positional(), (std::vector<std::string>{"dump", "file"}));
    EXPECT_FALSE(args.unknownOption());

    ArgList dangling({"--profile"});
    bool missing = false;
    EXPECT_FALSE(args.takeValue("--profile"));
    EXPECT_FALSE(dangling.takeValue("--profile", &missing));
    EXPECT_TRUE(missing);
}

TEST(CliCommonTest, ArgListStopsLookingForOptionsAtTheDoubleDash) {
    ArgList args({"check", "-v", "--out", "--json", "--", "--out", "-x.psf", "-"});
    bool missing = false;
    // "--json" is the next option, not the value of --out.
    EXPECT_FALSE(args.takeValue("--out", &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(args.unknownOption(), "-v");
    EXPECT_TRUE(args.takeFlag("--json"));
    EXPECT_FALSE(args.takeFlag("--out")); // after "--": a word
    EXPECT_EQ(args.positional(), (std::vector<std::string>{"check", "--out", "-x.psf", "-"}));

    EXPECT_EQ(ArgList({"--out=-x"}).takeValue("--out"), "-x");
    EXPECT_EQ(ArgList({"-", "a"}).positional(), (std::vector<std::string>{"-", "a"}));
    EXPECT_FALSE(ArgList({"-", "--", "-y"}).unknownOption());
}

} // namespace
} // namespace gm::cli
