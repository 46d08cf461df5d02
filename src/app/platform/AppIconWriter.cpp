// Writes the desktop icon at the sizes of the hicolor theme:
// gm-app-icons OUTDIR writes OUTDIR/<n>x<n>/apps/gaming-mouse.png.
#include "AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

// The theme's name of the icon, as the desktop entry's Icon= gives it. Not a
// skin image: the name is kept apart from the skins' complete file names.
static const QString kIconName = QStringLiteral("gaming-mouse");

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gm-app-icons OUTDIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) ||
            !gm::PaintAppIcon(size).save(folder + QLatin1Char('/') + kIconName +
                                         QStringLiteral(".png"))) {
            std::fprintf(stderr, "gm-app-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
