/*
 * Checks which program opens the desktop's mouse settings and which file serves as documentation.
 * The settings choice takes the desktop's name and a function that tells whether a program is
 * installed, so no desktop needs to be present. The documentation search runs on a real temporary
 * folder tree that grows and shrinks step by step.
 */
#include "app/platform/DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gm {
namespace {

// The name is a list separated by colons. Entries match whole and in any letter case:
// "ubuntu:GNOME" and "gnome" both find GNOME, while "KDEx:GNOMEish" finds nothing.
TEST(DesktopIntegrationTest, CurrentDesktopChoosesItsMouseSettings) {
    struct Case {
        const char* desktop;
        QString program; // empty: none
        QStringList arguments;
    };
    const Case cases[] = {
        {"KDE", "kcmshell6", {"kcm_mouse"}},
        {"GNOME", "gnome-control-center", {"mouse"}},
        {"ubuntu:GNOME", "gnome-control-center", {"mouse"}},
        {"gnome", "gnome-control-center", {"mouse"}},
        {"XFCE", "xfce4-mouse-settings", {}},
        {"X-Cinnamon", "cinnamon-settings", {"mouse"}},
        {"MATE", "mate-mouse-properties", {}},
        {"Budgie:GNOME", "gnome-control-center", {"mouse"}},
        {"Hyprland", {}, {}},
        {"", {}, {}},
        {"KDEx:GNOMEish", {}, {}},
    };
    // With every program installed, the name alone decides. KDE then gives kcmshell6, ahead of the
    // kcmshell5 of the next test.
    const auto everything = [](const QString&) { return true; };
    for (const Case& c : cases) {
        const auto chosen = ChooseMouseSettingsCommand(QString::fromLatin1(c.desktop), everything);
        if (c.program.isEmpty()) {
            EXPECT_FALSE(chosen) << c.desktop;
        } else {
            // Guards the dereference on the next line.
            ASSERT_TRUE(chosen) << c.desktop;
            EXPECT_EQ(*chosen, (DesktopCommand{c.program, c.arguments})) << c.desktop;
        }
    }
}

TEST(DesktopIntegrationTest, OnlyAnInstalledProgramIsChosen) {
    const auto onlyPlasma5 = [](const QString& program) {
        return program == QStringLiteral("kcmshell5");
    };
    const auto plasma5 = ChooseMouseSettingsCommand(u"KDE", onlyPlasma5);
    ASSERT_TRUE(plasma5);
    EXPECT_EQ(plasma5->program, QStringLiteral("kcmshell5"));

    const auto nothing = [](const QString&) { return false; };
    EXPECT_FALSE(ChooseMouseSettingsCommand(u"GNOME", nothing));
    // A known desktop named later in the list still counts when the first is unknown.
    EXPECT_FALSE(ChooseMouseSettingsCommand(u"Pantheon:XFCE", onlyPlasma5));
    // Pantheon is passed over and KDE is reached. XFCE was reached in the same way above, but its
    // program is not installed.
    EXPECT_TRUE(ChooseMouseSettingsCommand(u"Pantheon:KDE", onlyPlasma5));
}

TEST(DesktopIntegrationTest, DocumentationIsTheGuideElseTheReadmeBesideTheProgram) {
    QTemporaryDir root;
    const QString bin = root.path() + QStringLiteral("/bin");
    const QString doc = root.path() + QStringLiteral("/share/doc/gaming-mouse");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(doc));
    // The folders exist but hold no document yet: the answer is an empty string, not a guessed
    // path.
    EXPECT_EQ(FindDocumentation(bin), QString());

    // Leaves an empty file behind; the file closes as the QFile goes out of scope. The search
    // needs no content.
    const auto touch = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(touch(doc + QStringLiteral("/README.md")));
    EXPECT_EQ(FindDocumentation(bin), doc + QStringLiteral("/README.md"));
    ASSERT_TRUE(touch(doc + QStringLiteral("/user-guide.html")));
    EXPECT_EQ(FindDocumentation(bin), doc + QStringLiteral("/user-guide.html"));
    // The copy beside the program's data wins, and is enough without share/doc.
    const QString data = root.path() + QStringLiteral("/share/gaming-mouse");
    ASSERT_TRUE(QDir().mkpath(data) && touch(data + QStringLiteral("/user-guide.html")));
    EXPECT_EQ(FindDocumentation(bin), data + QStringLiteral("/user-guide.html"));
    ASSERT_TRUE(QDir(doc).removeRecursively());
    EXPECT_EQ(FindDocumentation(bin), data + QStringLiteral("/user-guide.html"));
}

} // namespace
} // namespace gm
