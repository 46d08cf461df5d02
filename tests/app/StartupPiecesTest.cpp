/*
 * Checks what is decided before a window opens: the scale for a screen area, the window's place in
 * it, and how the command-line words become options or an error text. Most tests call the deciding
 * function directly with a table of cases. The last one runs the built program at GM_APP_PATH and
 * compares exit status, stdout and stderr. The parser's error texts return there behind the prefix
 * "gaming-mouse: ", so changing the wording of one affects both places.
 */
#include "../cli/CliRun.h"
#include "app/AppOptions.h"
#include "app/WindowPlacement.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace gm {
namespace {

// Width and height must both pass a limit. 2401x1601 gives 2.0, while 2400x1601 and 3840x1600 each
// miss on one side and drop to 1.5. In the same way 1920x1201 gives 1.5, but 1920x1200 and
// 1800x1500 stay at 1.0.
TEST(UiScale, ChosenFromTheAvailableArea) {
    struct Case {
        QSize area;
        double scale;
    };
    for (const Case& c : {Case{{2401, 1601}, 2.0}, Case{{2400, 1601}, 1.5}, Case{{1920, 1201}, 1.5},
                          Case{{1920, 1200}, 1.0}, Case{{1801, 1200}, 1.0}, Case{{1800, 1500}, 1.0},
                          Case{{3840, 1600}, 1.5}}) {
        // Exact comparison of doubles is fine here: 1.0, 1.5 and 2.0 have exact binary forms.
        EXPECT_EQ(ChooseUiScale(c.area), c.scale) << c.area.width() << "x" << c.area.height();
    }
}

TEST(WindowPlacement, CentredInTheAreaOrAtItsEdge) {
    // At 1.0 the window is 1127 x 740. At 1.5 that is 1690.5 x 1110, and the half pixel is
    // dropped, not rounded up to 1691.
    EXPECT_EQ(MainWindowSize(1.5), QSize(1690, 1110));
    // (1920 - 1127) / 2 = 396.5 and (1040 - 740) / 2 = 150, after the area's origin.
    EXPECT_EQ(MainWindowPosition(QRect(0, 40, 1920, 1040), 1.0), QPoint(396, 190));
    // 1690.5 x 1110 at 1.5 does not fit 1600 x 1000: both edges.
    EXPECT_EQ(MainWindowPosition(QRect(10, 20, 1600, 1000), 1.5), QPoint(10, 20));
    // Centred on the unrounded width: (1692 - 1690.5) / 2 truncates to 0, not 1.
    EXPECT_EQ(MainWindowPosition(QRect(0, 0, 1692, 2000), 1.5), QPoint(0, 445));
}

TEST(AppOptions, SpeltAsTheCommandLineToolSpellsThem) {
    // A value may follow as the next word or after "=". "offscreen" has to be consumed as the
    // value of -platform, or it would count as an unexpected argument.
    AppOptionsResult r =
        ParseAppOptions({"--data-dir", "/tmp/d", "--simulate=products=both,battery=5", "--trace",
                         "--autostart", "-platform", "offscreen"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    // Stops the test on an empty optional, which the next two lines dereference.
    ASSERT_TRUE(r.options.simulate.has_value());
    EXPECT_TRUE(r.options.simulate->secondaryPresent);
    EXPECT_EQ(r.options.simulate->batteryLevel, 5);
    EXPECT_TRUE(r.options.trace);
    EXPECT_TRUE(r.options.autostart);

    r = ParseAppOptions({"--data-dir=/x", "--simulate"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.dataDir, "/x");
    EXPECT_TRUE(r.options.simulate->primaryPresent);
    // An empty optional means the emulated mouse was not asked for; a bare --simulate fills it
    // with the default options.
    EXPECT_FALSE(ParseAppOptions({}).options.simulate.has_value());

    // Qt's documented options pass with their values, in both spellings.
    r = ParseAppOptions({"-platform", "offscreen", "-style=fusion", "-stylesheet", "a.qss",
                         "-reverse", "-qwindowtitle", "Mouse", "--version"});
    ASSERT_EQ(r.error, "");
    // Seeing --version at the very end shows that each Qt option took its own value and no more.
    // If -reverse had swallowed -qwindowtitle, "Mouse" would have been left over as an error.
    EXPECT_TRUE(r.options.version);
}

TEST(AppOptions, EachMistakeIsNamed) {
    struct Case {
        std::vector<std::string> words;
        const char* error;
    };
    // A following word that starts with a dash is not taken as a value, so "--data-dir --trace"
    // lacks its folder and "-style -reverse" lacks its value. A flag given a value, as in
    // "-reverse=1", is unknown as a whole. A control character is reported by its code in two hex
    // digits: newline is \x0A, tab is \x09.
    for (const Case& c : {
             Case{{"--simulate=charge=3"}, "bad --simulate option: charge=3"},
             Case{{"--simulate=,"}, "bad --simulate option: an empty item in ','"},
             Case{{"--data-dir"}, "option '--data-dir' needs a folder"},
             Case{{"--data-dir", "--trace"}, "option '--data-dir' needs a folder"},
             Case{{"--data-dir="}, "option '--data-dir' needs a folder"},
             Case{{"--data-dir", "/tmp/a\nb"},
                  "option '--data-dir': the folder name holds a control character (\\x0A), "
                  "which config.ini cannot store"},
             Case{{"--data-dir=/tmp/a\tb"},
                  "option '--data-dir': the folder name holds a control character (\\x09), "
                  "which config.ini cannot store"},
             Case{{"--verbose"}, "unknown option '--verbose'"},
             Case{{"-v"}, "unknown option '-v'"},
             Case{{"-platformx", "xcb"}, "unknown option '-platformx'"},
             Case{{"-platform"}, "option '-platform' needs a value"},
             Case{{"-style", "-reverse"}, "option '-style' needs a value"},
             Case{{"-reverse=1"}, "unknown option '-reverse=1'"},
             Case{{"offscreen"}, "unexpected argument 'offscreen'"},
             Case{{"--", "x"}, "unexpected argument 'x'"},
         }) {
        EXPECT_EQ(ParseAppOptions(c.words).error, c.error) << c.words.front();
    }
    // "--" only ends the options. Alone it is no mistake; a word after it is, as in the last row
    // above.
    EXPECT_EQ(ParseAppOptions({"--"}).error, "");
}

TEST(AppOptions, HelpFitsTheTerminalAndNamesEveryOption) {
    const std::string help = AppUsage();
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        // The newline itself is not counted, so a line of 80 bytes passes and one of 81 fails.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
    for (const char* option :
         {"--data-dir DIR", "--simulate[=OPTIONS]", "--trace", "--autostart", "--help", "--version",
          "products=", "sensor=", "battery=", "charge=", "presence=", "access=", "refuse="}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

// The window program as a user starts it: the outcome and the first line it
// says, before or instead of a window.
TEST(AppCommandLine, EndsWithOneLineAndItsStatus) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("gm-app-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    // Only named here, not created, so that its absence at the end proves the program made
    // nothing.
    const std::string data = (scratch / "data").string();
    // Written in the syntax of the env command, where -u removes a variable. QT_QPA_PLATFORM goes
    // too, since a platform such as offscreen would need no display.
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    struct Case {
        std::vector<std::string> args;
        std::string environment;
        // 0 for --help and --version, 2 for a bad command line, 1 when no window can be opened.
        int exitCode;
        std::string firstLine; // of stderr, or of stdout when the status is 0
    };
    const Case cases[] = {
        {{"--version"}, "", 0, "gaming-mouse " GM_VERSION},
        {{"-platform", "offscreen", "-reverse", "--version"}, "", 0, "gaming-mouse " GM_VERSION},
        {{"--help"}, "", 0, "Usage: gaming-mouse [OPTION]... [QT-OPTION]..."},
        {{"--verbose"}, "", 2, "gaming-mouse: unknown option '--verbose'"},
        {{"-nograbx"}, "", 2, "gaming-mouse: unknown option '-nograbx'"},
        {{"--data-dir", "--trace"}, "", 2, "gaming-mouse: option '--data-dir' needs a folder"},
        {{"--data-dir"}, "", 2, "gaming-mouse: option '--data-dir' needs a folder"},
        {{"stray"}, "", 2, "gaming-mouse: unexpected argument 'stray'"},
        {{"--simulate", "--data-dir", data},
         noDisplay,
         1,
         "gaming-mouse: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY "
         "is set)"},
        {{"--simulate", "--data-dir", data},
         "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711",
         1,
         "gaming-mouse: cannot open a window: could not connect to display :4711"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const test::CliResult result =
            test::RunProgram(GM_APP_PATH, c.args, scratch, c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(test::FirstLine(result.out), c.firstLine);
            EXPECT_EQ(result.err, "");
        } else {
            // One line, then at most the pointer to --help.
            EXPECT_EQ(test::FirstLine(result.err), c.firstLine);
            // Only a bad command line earns the pointer to --help. It would not help a user whose
            // display is missing.
            EXPECT_EQ(result.err, c.exitCode == 2
                                      ? c.firstLine + "\nTry 'gaming-mouse --help' for more "
                                                      "information.\n"
                                      : c.firstLine + "\n");
            EXPECT_EQ(result.out, "");
        }
    }
    // Nothing started, so nothing was written.
    EXPECT_FALSE(std::filesystem::exists(data));
    std::filesystem::remove_all(scratch);
}

} // namespace
} // namespace gm
