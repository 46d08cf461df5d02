// Draws every skin image into a folder at build time; optionally renders a
// contact sheet of all of them for review.
//
//   gm-skin-images OUTDIR [--sheet FILE] [--mockup FILE] [--sheet-scale S] [--only NAME,...]

#include "SkinImageTable.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

// Exits with 2 for a bad command line, 1 when an output can't be written and 0 on success. The
// whole command line is parsed before the first write, so a usage error leaves no partial output.
int main(int argc, char** argv) {
    // Fonts need a GUI application; the build runs this on the offscreen platform.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);

    QString outDir;
    QString sheetPath;
    double sheetScale = 1.0;
    QStringList only;
    QString mockupPath;
    for (int i = 0; i < args.size(); ++i) {
        // A value option matches only when another argument follows it. A trailing "--sheet" falls
        // through to the usage error, because the OUTDIR branch refuses names that start with
        // "--".
        if (args[i] == QStringLiteral("--sheet") && i + 1 < args.size()) {
            sheetPath = args[++i];
        } else if (args[i] == QStringLiteral("--sheet-scale") && i + 1 < args.size()) {
            bool ok = false;
            // The mockups use this scale too, not just the contact sheet.
            sheetScale = args[++i].toDouble(&ok);
            if (!ok || sheetScale <= 0 || sheetScale > 8) {
                std::fprintf(stderr, "gm-skin-images: --sheet-scale wants a number in (0, 8]\n");
                return 2;
            }
        } else if (args[i] == QStringLiteral("--mockup") && i + 1 < args.size()) {
            mockupPath = args[++i];
        } else if (args[i] == QStringLiteral("--only") && i + 1 < args.size()) {
            // Empty names are dropped, so "a,,b" gives two entries. The filter reaches only the
            // contact sheet; OUTDIR still gets its full write.
            only = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (outDir.isEmpty() && !args[i].startsWith(QStringLiteral("--"))) {
            // A second positional argument ends in the usage error, since outDir is already set.
            outDir = args[i];
        } else {
            std::fprintf(stderr, "usage: gm-skin-images OUTDIR [--sheet FILE] [--mockup FILE] "
                                 "[--sheet-scale S] [--only NAME,...]\n");
            return 2;
        }
    }
    if (outDir.isEmpty() && sheetPath.isEmpty() && mockupPath.isEmpty()) {
        std::fprintf(stderr, "usage: gm-skin-images OUTDIR [--sheet FILE] [--mockup FILE] "
                             "[--sheet-scale S] [--only NAME,...]\n");
        return 2;
    }

    if (!outDir.isEmpty()) {
        std::string error;
        if (!gm::skinimages::WriteSkinImages(outDir.toStdString(), &error)) {
            std::fprintf(stderr, "gm-skin-images: %s\n", error.c_str());
            return 1;
        }
    }
    if (!sheetPath.isEmpty()) {
        const QImage sheet = gm::skinimages::RenderContactSheet(sheetScale, only);
        // The explicit format keeps the output PNG whatever the extension. A null image also makes
        // save() return false.
        if (!sheet.save(sheetPath, "PNG")) {
            std::fprintf(stderr, "gm-skin-images: cannot write %s\n", qPrintable(sheetPath));
            return 1;
        }
    }
    if (!mockupPath.isEmpty()) {
        // One picture per variant: NAME.png and NAME-2.png.
        for (int variant = 0; variant < 2; ++variant) {
            QString path = mockupPath;
            if (variant > 0) {
                // The suffix goes before the extension: "look.png" has 8 characters, so "-2" is
                // inserted at 4, giving "look-2.png". The match is case-sensitive; other names get
                // the suffix at the end.
                path.insert(path.endsWith(QStringLiteral(".png")) ? path.size() - 4 : path.size(),
                            QStringLiteral("-%1").arg(variant + 1));
            }
            if (!gm::skinimages::RenderMainWindowMockup(sheetScale, variant).save(path, "PNG")) {
                std::fprintf(stderr, "gm-skin-images: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
